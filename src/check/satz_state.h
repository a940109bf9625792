// The solver's process-wide arrays: clauses and occurrence lists as flat
// pools, per-variable and per-clause cells, and the undo stacks. Every array
// is sized to the instance when it is built and only ever grows, so no
// instance is too large and nothing is allocated during the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace satz {

// Lists of ints stored back to back in one pool, each terminated by -1.
struct FLAT_LISTS {
    std::vector<int> start;  // start[i]: position of list i in pool
    std::vector<int> pool;

    const int* operator[](int i) const { return pool.data() + start[i]; }
};

// An array with a fill pointer; capacity is set per instance by reserveFor.
struct INT_STACK {
    std::vector<int> items;
    int fill = 0;

    void reserveFor(std::size_t n)
    {
        if (items.size() < n) items.resize(n);
    }
    void push(int x) { items[fill++] = x; }
    int pop() { return items[--fill]; }
    int operator[](int i) const { return items[i]; }
};

// A literal is v for variable v true and v + NB_VAR for v false.
extern int NB_VAR;
extern int NB_CLAUSE;  // clauses active after the initial propagation
extern int T_SEUIL;    // reductions above this trigger second-level tests
extern int64_t MAX_REDUCED;
extern int64_t NB_SEARCH;  // look-ahead propagations, time stamps of test_flag

inline int varOfLiteral(int l) { return l < NB_VAR ? l : l - NB_VAR; }
inline bool isPositive(int l) { return l < NB_VAR; }

// Per clause.
extern FLAT_LISTS sat;                // literals of each clause
extern std::vector<uint8_t> clause_state;  // 1 active, 0 satisfied
extern std::vector<int> clause_length;     // literals not yet made false

// Per variable.
extern std::vector<int8_t> var_current_value;  // 1 true, 0 false
extern std::vector<int8_t> var_rest_value;     // value still to try, -1 none
extern std::vector<uint8_t> var_state;         // 1 free, 0 assigned
extern FLAT_LISTS pos_in, neg_in;              // clauses with v / not v, ascending
extern std::vector<int> saved_clause_stack, saved_managedclause_stack;
extern std::vector<int> nb_pos_clause_of_length2, nb_pos_clause_of_length3;
extern std::vector<int> nb_neg_clause_of_length2, nb_neg_clause_of_length3;
extern std::vector<int64_t> reduce_if_positive_nb, reduce_if_negative_nb;
extern std::vector<int64_t> test_flag;

extern INT_STACK VARIABLE_STACK;       // assigned variables, in order
extern INT_STACK CLAUSE_STACK;         // clauses marked satisfied
extern INT_STACK MANAGEDCLAUSE_STACK;  // one entry per shortening of a clause
extern INT_STACK UNITCLAUSE_STACK;     // clauses shortened to one literal: the queue
extern INT_STACK TESTED_VAR_STACK;     // variables whose both trials stayed consistent
extern int UNITCLAUSE_HEAD;            // where branch() starts walking the queue

// Sizes every array for NB_VAR variables, clauses clauses holding
// literals literals in all.
void sizeArrays(int clauses, std::size_t literals);

// Search assignment of value to free v (rest: its alternative or -1):
// shortens the active clauses with the opposite literal, queueing those left
// with one literal, and marks those with the literal satisfied. False on a
// contradiction, with v left unpushed and the shortenings already made on
// the stacks.
bool assignInSearch(int v, int value, int rest);

// Look-ahead assignment: as above, but clauses are not marked satisfied and
// a shortening to one literal is only queued, not pushed on
// MANAGEDCLAUSE_STACK.
bool assignInLookahead(int v, int value);

// Undoes a look-ahead begun at the given stack heights, and the whole queue.
void restoreLookahead(int variableHeight, int managedHeight);

// Reactivates and lengthens again the clauses that the search satisfied and
// shortened above the given heights.
void undoSearchTo(int clauseHeight, int managedHeight);

}  // namespace satz
