// Consistency of strong negation: p and -p must never hold together.
#pragma once

// For every strongly negated predicate -p whose p is defined as well, adds
// the generated constraint ":- p(_0,...,_k), -p(_0,...,_k)." to Constraints.
// Returns false after reporting p and -p registered with different arities.
bool AddConsistencyConstraints();
