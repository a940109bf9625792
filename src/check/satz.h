// The satisfiability solver behind the minimality check: a complete DPLL
// search with unit propagation, pure literals and a failed-literal look-ahead
// that also scores the branching variable. One instance at a time; the state
// is process-wide and the solver is not re-entrant.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ginterpret.h"
#include "core/program.h"

// Solves the instance with one variable per atom of U (ascending atom order)
// and one clause per rule (head atoms positive, body atoms negated) and per
// constraint (body atoms negated). Atoms outside U count as false.
// Returns true when the instance is satisfiable; then, when out is given,
// out holds exactly the atoms of U whose variable is assigned true (a subset
// of U). On an unsatisfiable instance out is left untouched.
bool run_satz(const GRULES& rules, const GCONSTRAINTS& constraints, const GATOMSET& U, GATOMSET* out);

// The same solver on clauses given directly: variables 0 .. variables-1,
// each clause a run of literals (v + 1 for v true, -(v + 1) for v false)
// ended by 0. On satisfiable, model[v] is 1 exactly for the variables
// assigned true (one left free may take either value).
bool run_satz_clauses(int variables, const std::vector<int>& clauses, std::vector<uint8_t>& model);

namespace satz {

// Builds the instance and runs the initial unit propagation. varOf (one entry
// per ground atom) receives each atom's 1-based variable number, 0 outside U.
// 1, or -1 when the instance is already contradictory (an empty clause, or a
// failing initial propagation).
int build_simple_sat_instance(const GRULES& rules, const GCONSTRAINTS& constraints, const GATOMSET& U,
                              unsigned* varOf);

// Builds an instance from clauses as run_satz_clauses takes them; 1, or -1
// as above.
int build_clause_instance(int variables, const std::vector<int>& clauses);
// What both builders share once the clauses are in place: occurrence lists,
// cell initialisation and the initial unit propagation.
int finishInstance(bool emptyClause);

// The search on a built instance. Returns 1 when every clause is satisfied.
int dpl();

// One choice cycle: -1 when the look-ahead proved the node contradictory, 1
// when a decision was made, 0 when nothing was left to branch on.
int choose_and_instantiate_variable_in_clause();

// Look-ahead on free variable x with increasingly cheap weights (3: clauses
// shortened, 2: new binary clauses, 1: weighted new short clauses). 1 when
// both values stay consistent (x pushed on TESTED_VAR_STACK); -1 when one
// failed and x was fixed to the other value, its unit clauses queued; -2
// when fixing x contradicted at once.
int examine1(int x);
int examine2(int x);
int examine3(int x);

// Second-level look-ahead inside a first-level trial, over the binary
// clauses shortened since MANAGEDCLAUSE_STACK height start. -1 on
// contradiction.
int further_examin(int start);
int further_examin_var_if_positive(int v);
int further_examin_var_if_negative(int v);

// Look-ahead propagation of the unit queue (clauses are shortened but never
// marked satisfied). -1 on contradiction, else the height of
// MANAGEDCLAUSE_STACK.
int branch();

// Search propagation of the unit queue. 1, or -1 on contradiction (the queue
// is then left as it stands).
int unitclause_process();

// Undoes the search back to the latest decision that still has its second
// value and applies that value. 1 when the search resumes, 0 when no
// decision is left.
int backtracking();

}  // namespace satz
