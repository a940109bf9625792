// The stability check of answer-set candidates: is there an unfounded set
// among the true and must-be-true atoms? Head-cycle-free cases are settled
// by a linear reduction; head cycles go to the satisfiability solver.
// Consider `a v b. a :- b. b :- a.`: {a, b} is stable, although neither
// atom can be derived without the other.
#pragma once

#include <ostream>
#include <vector>

#include "check/check_graph.h"
#include "core/ginterpret.h"
#include "core/program.h"

// True when I is unfounded-free. Checks the true and must-be-true atoms
// that are not aggregate atoms; I may be partial. The algorithm follows
// OptionModelCheckMode (0 default, 1 per component, 5 reduct-based, 9
// without reduction); any other value is an internal error.
//   programIsHCF: the program is known to be head-cycle-free; then the
//     graph is not consulted in mode 0.
//   depgraph: the ground dependency graph over rules (no constraints); may
//     be null, and is then built for this call where a mode needs it.
//   checkAtoms: atoms made true without proven support. Only unfounded sets
//     that contain one of them or a must-be-true atom are looked for.
// On false, when the unfounded set found is known, it is written to
// *unfoundedSetOut (whole atom range: exactly its members, all true or
// must-be-true in I) and *unfoundedSetKnownOut is set; otherwise the flag
// stays false. Either pointer may be null. Not re-entrant.
bool IsStable(const GINTERPRET& I, const GRULES& rules, bool programIsHCF, CHECK_GRAPH* depgraph,
              const GATOMSET& checkAtoms, GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut);

// IsStable shaped as the search's stability hook. programIsHCF must be
// false whenever the ground program has a head cycle (a cyclic component in
// which a rule has two head atoms); it then also stands for the ground
// graph's answer, so mode 0 builds no graph. Modes 1 and 5 build what they
// need per call.
bool IsStableHook(const GINTERPRET& I, const GRULES& rules, bool programIsHCF, const GATOMSET& checkAtoms,
                  GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut);

// Quick re-check while backtracking: true when X is still unfounded for I,
// i.e. every rule with a head atom in X either has a true or must-be-true
// head atom outside X, or a positive body atom in X or false, or a negated
// body atom true or must-be-true. The first form appends the rules with a
// head atom in X to *relevantRules (when given; complete only when the
// answer is true); the second tests only those rules.
bool IsUnfoundedSet(const GATOMSET& X, const GINTERPRET& I, const GRULES& rules,
                    std::vector<const GRULE*>* relevantRules);
bool IsUnfoundedSet(const GATOMSET& X, const GINTERPRET& I, const std::vector<const GRULE*>& relevantRules);

// Largest single check, largest single inner (satisfiability) check, in
// seconds, and the largest candidate set handed to an inner check.
extern long double global_worst_time;
extern long double global_worst_inner_time;
extern unsigned global_max_rwiplus;

// The three statistics lines, to the error stream (or to out).
void ModelCheckerStats();
void ModelCheckerStats(std::ostream& out);
