// Definitions of the solver's process-wide arrays and their sizing. The
// capacities follow from the instance: a variable is on VARIABLE_STACK at
// most once, a clause is satisfied or queued at most once at a time, and a
// clause is shortened at most once per literal occurrence.
#include "check/satz_state.h"

namespace satz {

int NB_VAR = 0;
int NB_CLAUSE = 0;
int T_SEUIL = 0;
int64_t MAX_REDUCED = -1;
int64_t NB_SEARCH = 0;

FLAT_LISTS sat;
std::vector<uint8_t> clause_state;
std::vector<int> clause_length;

std::vector<int8_t> var_current_value;
std::vector<int8_t> var_rest_value;
std::vector<uint8_t> var_state;
FLAT_LISTS pos_in, neg_in;
std::vector<int> saved_clause_stack, saved_managedclause_stack;
std::vector<int> nb_pos_clause_of_length2, nb_pos_clause_of_length3;
std::vector<int> nb_neg_clause_of_length2, nb_neg_clause_of_length3;
std::vector<int64_t> reduce_if_positive_nb, reduce_if_negative_nb;
std::vector<int64_t> test_flag;

INT_STACK VARIABLE_STACK;
INT_STACK CLAUSE_STACK;
INT_STACK MANAGEDCLAUSE_STACK;
INT_STACK UNITCLAUSE_STACK;
INT_STACK TESTED_VAR_STACK;
int UNITCLAUSE_HEAD = 0;

namespace {
template <class T>
void atLeast(std::vector<T>& v, std::size_t n)
{
    if (v.size() < n) v.resize(n);
}
}  // namespace

void sizeArrays(int clauses, std::size_t literals)
{
    std::size_t n = static_cast<std::size_t>(NB_VAR), c = static_cast<std::size_t>(clauses);
    atLeast(clause_state, c);
    atLeast(clause_length, c);
    for (auto* v : {&var_current_value, &var_rest_value})
        atLeast(*v, n);
    atLeast(var_state, n);
    for (auto* v : {&saved_clause_stack, &saved_managedclause_stack, &nb_pos_clause_of_length2,
                    &nb_pos_clause_of_length3, &nb_neg_clause_of_length2, &nb_neg_clause_of_length3})
        atLeast(*v, n);
    for (auto* v : {&reduce_if_positive_nb, &reduce_if_negative_nb, &test_flag})
        atLeast(*v, n);
    VARIABLE_STACK.reserveFor(n);
    TESTED_VAR_STACK.reserveFor(n);
    CLAUSE_STACK.reserveFor(c);
    // One spare slot each: the look-ahead writes one entry above the fill.
    UNITCLAUSE_STACK.reserveFor(c + 1);
    MANAGEDCLAUSE_STACK.reserveFor(literals + 1);
}

}  // namespace satz
