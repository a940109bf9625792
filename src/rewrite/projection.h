// Projection rewriting: a body literal whose variable is needed nowhere else
// is replaced by an auxiliary atom over its other arguments, and comparisons
// that only read one literal move into that literal's auxiliary rule, so the
// grounder works on the smaller relations.
#pragma once

#include <string>
#include <vector>

#include "core/program.h"

// Set once some rule or constraint had two or more positive non-built-in
// body literals, whether or not anything was replaced.
extern bool ProjectionsExist;

void ProjectionRewriting(RULES& idb);                            // rules present now
void ProjectionRewriting(CONSTRAINTS& constraints, RULES& idb);  // auxiliary rules go to idb
void Project(size_t index, bool isRule);                         // IDB[index] or Constraints[index]

// Key fragments of argument `argument` (from 1) of `atom`: a projected
// variable ("k", or "k=q" when it was seen before at position q), and a
// constant ("k=text", or "k=int[value]" for an integer).
void addInfoAboutPar(std::string& key, const ATOM& atom, unsigned argument, const std::vector<unsigned>& seen);
void addInfoAboutInstantiatedPar(std::string& key, const ATOM& atom, unsigned argument);
