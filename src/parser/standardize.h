// Normalisation of bodies as statements are read: aggregate guards become
// inclusive integers or variables, the conjunction of every aggregate is
// replaced by one auxiliary atom defined by an auxiliary rule, and
// equalities X == c are propagated into the statement.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "core/program.h"

using GUARD = std::pair<TERM, bool>;  // term, inclusive

// Checks a guard and makes strict integer guards inclusive: 2 < #count{...}
// becomes the lower guard 3. A malformed guard is reported and replaced by
// the constant "#invalid_guard#".
GUARD standardizeGuard(const TERM& guard, bool inclusive, bool isLower);

// The atom of an aggregate literal. It is an assignment (X = #f{...}) when
// both guards are the same variable with the same inclusiveness.
ATOM newAggregate(const GUARD& lower, const GUARD& upper, int type, TERMS locals,
                  std::vector<LITERAL> conjunction);

// Replaces the conjunction of every aggregate in the body by one auxiliary
// atom (adding its defining rule the first time) after checking the
// aggregated variables.
void standardizeBody(CONJUNCTION& body);

// The body of the auxiliary rule of an aggregate with this conjunction;
// false (after a message where due) when none can be built.
bool buildAuxRuleBody(const CONJUNCTION& body, const std::vector<LITERAL>& conjunction, CONJUNCTION& out);
// The auxiliary atom; true when its predicate is new.
bool buildAuxAtom(const ATOM& aggregate, const CONJUNCTION& body, const CONJUNCTION& auxBody, ATOM& out);
// Forgets the auxiliary predicates made so far (with the program).
void forgetAuxiliaryPredicates();
// Every variable of the literal occurs in a binding literal of the body or,
// failing that, of the conjunction.
bool checkBinding(const LITERAL& literal, const CONJUNCTION& body, const std::vector<LITERAL>& conjunction);

// For every X == c in the body, replaces X by c in the head (if any) and the
// body. Variables in `keep` are left alone (a weak constraint's weight and
// level, which the equality binds).
void bindTermOfBuiltinEquality(DISJUNCTION* head, CONJUNCTION& body, const std::set<unsigned>& keep = {});
// Replaces the term `what` by `by` in every literal of the body.
void substitute(CONJUNCTION& body, const TERM& by, const TERM& what);
