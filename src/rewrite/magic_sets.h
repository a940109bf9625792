// Magic-set rewriting for a ground query: every rule the query can reach is
// specialised by which arguments are bound when it is called ("adornment"),
// magic predicates collect the bound values actually needed, and each
// specialised rule fires only for them. Rules the query cannot reach go.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/program.h"

// A rule while it is adorned: one head atom and the body in the order the
// bindings were passed (negative literals may precede positive ones).
struct ADORNED_RULE {
    ATOM head;
    std::vector<LITERAL> body;
    ORIGIN_INDEX origin = NO_ORIGIN;  // the rule it adorns
};
using ADORNED_RULES = std::vector<ADORNED_RULE>;

using MAGIC_NAMES = std::set<std::string>;     // adorned names already met
using MAGIC_STACK = std::vector<std::string>;  // adorned names still to process
using BOUND_VARIABLES = std::set<unsigned>;    // variable indices bound so far

// Rewrites IDB for the query, or writes to the error stream why it cannot
// and leaves every store unchanged. The run goes on in both cases.
void MagicRewriting();

// The steps, in the order MagicRewriting runs them.
ADORNED_RULES adorn(CONJUNCTION& adornedQuery);
void adornSubprogram(const std::string& name, MAGIC_STACK& stack, ADORNED_RULES& rules, MAGIC_NAMES& seen);
ADORNED_RULE adornRule(const RULE& rule, const std::string& name, MAGIC_STACK& stack, MAGIC_NAMES& seen);
void adornAndAddLiteralToBody(const LITERAL& literal, std::vector<LITERAL>& body, MAGIC_NAMES& seen, MAGIC_STACK& stack,
                              const BOUND_VARIABLES& bound);
RULES generate(const ADORNED_RULES& adornedRules);
RULES modify(const ADORNED_RULES& adornedRules);
RULES buildQueryRules(const CONJUNCTION& adornedQuery);

// Helpers.
ATOM buildAdornedAtom(const ATOM& atom, const std::string& adornment);  // p(..) -> p#bf(..)
ATOM magic(const ATOM& adornedAtom);                                    // p#bf(X,Y) -> _p#bf(X)
std::string getUnadornedName(const std::string& name);                  // p#bf -> p
std::string getAdornment(const ATOM& atom);                            // "" when not adorned
void getBoundVars(const ATOM& adornedAtom, BOUND_VARIABLES& bound);     // variables at b positions
bool hasBoundTerms(const ATOM& atom, const BOUND_VARIABLES& bound);     // a constant or bound variable
unsigned getNumberBoundTerms(const ATOM& atom, const BOUND_VARIABLES& bound);
bool isPermissible(const LITERAL& literal, const BOUND_VARIABLES& bound);
bool isPreferable(const LITERAL& best, const LITERAL& candidate, const BOUND_VARIABLES& bound);
