// Subsumption checking: rules that another rule makes redundant are removed
// from the program before grounding. The test is a greedy one-way matching:
// it may miss a subsumption, but every one it reports holds.
#pragma once

#include <utility>
#include <vector>

#include "core/program.h"

// Pairs (variable of the subsuming rule, term of the other rule), in the
// order they were added; a variable has at most one partner.
using SUBSTITUTION = std::vector<std::pair<TERM, TERM>>;

// Removes every rule subsumed by another; of two rules that subsume each
// other the earlier goes. Always returns true.
bool SubsumptionCheckingRewriting(RULES& idb);
// True when some substitution maps every head atom of r1 onto a head atom of
// r2 and every body literal of r1 onto a body literal of r2 of the same sign.
bool subsumes(const RULE& r1, const RULE& r2);
