// The grounder for programs without variables: every statement is
// translated directly, evaluating only the literals over facts; nothing is
// derived and no interpretation is computed.
#pragma once

#include "core/program.h"

// False when a constraint is violated by the facts (no answer set).
bool GroundPropositionalInput(const RULES& rules, const CONSTRAINTS& constraints, const WEAKCONSTRAINTS& weak,
                              const VATOMSET& facts, GRULES& groundRules, GCONSTRAINTS& groundConstraints,
                              GWEAKCONSTRAINTS& groundWeak, GWEAKCONSTRAINTS& violatedWeak, bool instantiateOnly);

// The body without its literals over facts; false if one of them is false.
bool transformConjunction(const CONJUNCTION& body, const VATOMSET& facts, GCONJUNCTION& out);
