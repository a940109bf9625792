// The choice cycle and the DPLL loop: pure literals and look-ahead fix what
// they can, the best-scored tested variable becomes a decision (true first),
// and a contradiction backtracks to the latest decision's second value.
#include "check/satz.h"
#include "check/satz_state.h"

namespace satz {

namespace {

// Passes B and C run only when the stricter passes tested this few.
constexpr int FEW_TESTED = 9;

void countOccurrences(const int* clauses, int& length2, int& longer)
{
    int two = 0, more = 0;
    const uint8_t* state = clause_state.data();
    const int* length = clause_length.data();
    for (; *clauses >= 0; ++clauses) {
        int active = state[*clauses], isTwo = length[*clauses] == 2;
        two += active & isTwo;
        more += active & (isTwo ^ 1);
    }
    length2 = two;
    longer = more;
}

// Runs one examine and the propagation of what it fixed. False when the
// node turned out contradictory.
bool examineAndPropagate(int (*examine)(int), int v)
{
    int result = examine(v);
    if (result == -2) return false;
    return result != -1 || unitclause_process() != -1;
}

int64_t score(int v)
{
    int64_t p = reduce_if_positive_nb[v], n = reduce_if_negative_nb[v];
    return p * n * 1024 + p + n + 1;
}

}  // namespace

int choose_and_instantiate_variable_in_clause()
{
    MAX_REDUCED = -1;
    TESTED_VAR_STACK.fill = 0;

    for (int v = 0; v < NB_VAR; ++v) {
        if (!var_state[v]) continue;
        reduce_if_positive_nb[v] = reduce_if_negative_nb[v] = 0;
        countOccurrences(neg_in[v], nb_neg_clause_of_length2[v], nb_neg_clause_of_length3[v]);
        if (nb_neg_clause_of_length2[v] + nb_neg_clause_of_length3[v] == 0) {
            if (!assignInSearch(v, 1, -1)) return -1;
            continue;
        }
        countOccurrences(pos_in[v], nb_pos_clause_of_length2[v], nb_pos_clause_of_length3[v]);
        if (nb_pos_clause_of_length2[v] + nb_pos_clause_of_length3[v] == 0) {
            if (!assignInSearch(v, 0, -1)) return -1;
            continue;
        }
        int p2 = nb_pos_clause_of_length2[v], n2 = nb_neg_clause_of_length2[v];
        if (p2 >= 1 && n2 >= 1 && p2 + n2 > 3 && !examineAndPropagate(examine3, v)) return -1;
    }

    if (TESTED_VAR_STACK.fill <= FEW_TESTED) {
        TESTED_VAR_STACK.fill = 0;
        for (int v = 0; v < NB_VAR; ++v) {
            if (!var_state[v]) continue;
            int p2 = nb_pos_clause_of_length2[v], n2 = nb_neg_clause_of_length2[v];
            if (p2 >= 1 && n2 >= 1 && (p2 > 1 || n2 > 1) && !examineAndPropagate(examine2, v)) return -1;
        }
    }
    if (TESTED_VAR_STACK.fill <= FEW_TESTED) {
        TESTED_VAR_STACK.fill = 0;
        for (int v = 0; v < NB_VAR; ++v)
            if (var_state[v] && !examineAndPropagate(examine1, v)) return -1;
    }

    int chosen = -1;
    int64_t best = 0;
    for (int i = 0; i < TESTED_VAR_STACK.fill; ++i) {
        int v = TESTED_VAR_STACK[i];
        if (!var_state[v]) continue;
        int64_t s = score(v);
        if (chosen < 0 || s > best) chosen = v, best = s;
    }
    if (chosen < 0) return 0;

    saved_clause_stack[chosen] = CLAUSE_STACK.fill;
    saved_managedclause_stack[chosen] = MANAGEDCLAUSE_STACK.fill;
    if (assignInSearch(chosen, 1, 0)) return 1;
    // Only reachable when true fails at once: then false is forced here.
    UNITCLAUSE_STACK.fill = 0;
    undoSearchTo(saved_clause_stack[chosen], saved_managedclause_stack[chosen]);
    return assignInSearch(chosen, 0, -1) ? 1 : -1;
}

int dpl()
{
    NB_SEARCH = 0;
    for (int i = 0; i < VARIABLE_STACK.fill; ++i)
        var_state[VARIABLE_STACK[i]] = 1;
    undoSearchTo(0, 0);
    VARIABLE_STACK.fill = 0;
    for (int v = 0; v < NB_VAR; ++v)
        test_flag[v] = 0;

    for (;;) {
        if (UNITCLAUSE_STACK.fill == 0) {
            int height = VARIABLE_STACK.fill;
            int choice = choose_and_instantiate_variable_in_clause();
            // A cycle that assigned nothing and found nothing to branch on
            // has no free variable left, yet a clause is open: that is a
            // contradiction, not a reason to go round again.
            bool stuck = choice == 0 && VARIABLE_STACK.fill == height && CLAUSE_STACK.fill < NB_CLAUSE;
            if ((choice == -1 || stuck) && backtracking() == 0) return 0;
        }
        if (unitclause_process() == -1) {
            if (backtracking() == 0) return 0;
        } else if (VARIABLE_STACK.fill == 0) {
            break;
        }
        if (CLAUSE_STACK.fill == NB_CLAUSE) break;
    }
    return CLAUSE_STACK.fill == NB_CLAUSE ? 1 : 0;
}

}  // namespace satz
