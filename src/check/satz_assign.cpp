// Assignments and their undoing: the search's unit propagation and
// backtracking, and the look-ahead's propagation and restore. Everything is
// a counter change recorded on a stack; nothing is copied or allocated.
#include "check/satz.h"
#include "check/satz_state.h"

namespace satz {

bool assignInSearch(int v, int value, int rest)
{
    var_current_value[v] = static_cast<int8_t>(value);
    var_rest_value[v] = static_cast<int8_t>(rest);
    for (const int* c = value ? neg_in[v] : pos_in[v]; *c >= 0; ++c) {
        if (!clause_state[*c]) continue;
        int length = clause_length[*c];
        if (length == 1) return false;
        clause_length[*c] = length - 1;
        if (length == 2) UNITCLAUSE_STACK.push(*c);
        MANAGEDCLAUSE_STACK.push(*c);
    }
    var_state[v] = 0;
    VARIABLE_STACK.push(v);
    for (const int* c = value ? pos_in[v] : neg_in[v]; *c >= 0; ++c) {
        if (!clause_state[*c]) continue;
        clause_state[*c] = 0;
        CLAUSE_STACK.push(*c);
    }
    return true;
}

bool assignInLookahead(int v, int value)
{
    // The stacks' fills and the arrays are kept in locals: every store
    // into an int array could otherwise alias a fill and force reloads.
    var_current_value[v] = static_cast<int8_t>(value);
    const uint8_t* state = clause_state.data();
    int* length = clause_length.data();
    int* unit = UNITCLAUSE_STACK.items.data();
    int* managed = MANAGEDCLAUSE_STACK.items.data();
    int unitFill = UNITCLAUSE_STACK.fill, managedFill = MANAGEDCLAUSE_STACK.fill;
    bool consistent = true;
    // Whether a clause is still active is as good as random: instead of
    // branching on it, an inactive clause is written back unchanged and
    // pushed into the slot above the fill, which the next push overwrites
    // (both stacks have a spare slot for this).
    for (const int* c = value ? neg_in[v] : pos_in[v]; *c >= 0; ++c) {
        int clause = *c;
        int active = state[clause];
        int l = length[clause];
        if (active && l == 1) {
            consistent = false;
            break;
        }
        length[clause] = l - active;
        int two = l == 2;
        unit[unitFill] = clause;
        unitFill += active & two;
        managed[managedFill] = clause;
        managedFill += active & (two ^ 1);
    }
    UNITCLAUSE_STACK.fill = unitFill;
    MANAGEDCLAUSE_STACK.fill = managedFill;
    if (!consistent) return false;
    var_state[v] = 0;
    VARIABLE_STACK.push(v);
    return true;
}

namespace {

// The first literal of clause c whose variable is free, or -1. In a clause
// shortened to one literal that is its only literal not yet false.
int firstFreeLiteral(int c)
{
    for (const int* l = sat[c]; *l >= 0; ++l)
        if (var_state[varOfLiteral(*l)]) return *l;
    return -1;
}

}  // namespace

int unitclause_process()
{
    for (int i = 0; i < UNITCLAUSE_STACK.fill; ++i) {
        int c = UNITCLAUSE_STACK[i];
        if (!clause_state[c]) continue;
        int l = firstFreeLiteral(c);
        if (l < 0) continue;
        if (!assignInSearch(varOfLiteral(l), isPositive(l) ? 1 : 0, -1)) return -1;
    }
    UNITCLAUSE_STACK.fill = 0;
    return 1;
}

int branch()
{
    ++NB_SEARCH;
    const uint8_t* state = clause_state.data();
    const uint8_t* free = var_state.data();
    for (int i = UNITCLAUSE_HEAD; i < UNITCLAUSE_STACK.fill; ++i) {
        int c = UNITCLAUSE_STACK[i];
        if (!state[c]) continue;
        // All literals but one are false, so at most one has a free
        // variable: sum instead of searching with a branch per literal.
        int l = -1;
        for (const int* p = sat[c]; *p >= 0; ++p) l += free[varOfLiteral(*p)] * (*p + 1);
        if (l < 0) continue;
        if (!assignInLookahead(varOfLiteral(l), isPositive(l) ? 1 : 0)) return -1;
    }
    return MANAGEDCLAUSE_STACK.fill;
}

void restoreLookahead(int variableHeight, int managedHeight)
{
    // The queue holds only look-ahead shortenings here (the search empties
    // it before every trial), so it is undone as a whole.
    int* length = clause_length.data();
    const int* unit = UNITCLAUSE_STACK.items.data();
    for (int i = 0, n = UNITCLAUSE_STACK.fill; i < n; ++i) ++length[unit[i]];
    UNITCLAUSE_STACK.fill = 0;
    UNITCLAUSE_HEAD = 0;
    uint8_t* free = var_state.data();
    const int* variables = VARIABLE_STACK.items.data();
    for (int i = VARIABLE_STACK.fill; i > variableHeight; --i) free[variables[i - 1]] = 1;
    if (VARIABLE_STACK.fill > variableHeight) VARIABLE_STACK.fill = variableHeight;
    const int* managed = MANAGEDCLAUSE_STACK.items.data();
    for (int i = MANAGEDCLAUSE_STACK.fill; i > managedHeight; --i) ++length[managed[i - 1]];
    if (MANAGEDCLAUSE_STACK.fill > managedHeight) MANAGEDCLAUSE_STACK.fill = managedHeight;
}

void undoSearchTo(int clauseHeight, int managedHeight)
{
    while (CLAUSE_STACK.fill > clauseHeight)
        clause_state[CLAUSE_STACK.pop()] = 1;
    while (MANAGEDCLAUSE_STACK.fill > managedHeight)
        ++clause_length[MANAGEDCLAUSE_STACK.pop()];
}

int backtracking()
{
    UNITCLAUSE_STACK.fill = 0;
    while (VARIABLE_STACK.fill > 0) {
        int v = VARIABLE_STACK.pop();
        var_state[v] = 1;
        if (var_rest_value[v] == -1) continue;
        undoSearchTo(saved_clause_stack[v], saved_managedclause_stack[v]);
        if (assignInSearch(v, var_rest_value[v], -1)) return 1;
        // The second value fails at once as well: this node is exhausted.
        UNITCLAUSE_STACK.fill = 0;
    }
    return 0;
}

}  // namespace satz
