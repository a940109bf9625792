// Rewritings of the non-ground program before grounding.
#pragma once

#include "core/program.h"

// Basic rewriting of IDB, Constraints and WConstraints in place: deletes
// rules and constraints that can never fire, drops negative literals that
// are always true and head atoms that the rule's own body negates. Returns
// whether some body uses a built-in predicate (which rules out the
// propositional grounder). A constraint left with an empty body means there
// is no answer set: the run ends (status 0), except under -instantiate,
// where the constraint is kept so that the instantiation shows it.
bool BasicRewriting();
void BasicRewriting(RULES& rules, CONSTRAINTS& constraints, WEAKCONSTRAINTS& weak, bool& hasBuiltins);
