// Pieces shared by the files that build the diagnosis program: the
// auxiliary atoms and the minimality check.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"
#include "frontends/diag_input.h"

// Hypothesis positions are symbolic constants "0", "1", ... (not integers),
// so they never meet the integers of the theory.
TERM positionTerm(size_t position);
// An atom of a generated predicate; its names begin with "_" or "=", which
// no user identifier can, so they never clash with the theory's.
ATOM auxAtom(const std::string& name, TERMS args);
ATOM auxAtom(const std::string& name, const TERM& t1);
ATOM auxAtom(const std::string& name, const TERM& t1, const TERM& t2);
// One plus the highest variable number of the rule (0 without variables).
unsigned variablesUsed(const TDISJUNCTION<ATOM>& head, const CONJUNCTION& body);

// The world copies of the theory and the check that no chosen hypothesis
// can be dropped; nRules and nConstraints count the theory's own rules and
// constraints (the first ones of idb and Constraints).
void AddMinimalityCheck(RULES& idb, size_t nRules, size_t nConstraints, const std::vector<WEIGHTEDATOM>& hypotheses,
                        const std::vector<LITERAL>& observations, bool reiter);
