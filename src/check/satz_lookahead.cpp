// The failed-literal look-ahead: each trial value of a variable is propagated
// and undone; a value that fails fixes the variable to the other one, and the
// clauses the trials shorten score the variable for branching. Large
// reductions also get a second-level test of the variables they touch.
#include "check/satz.h"
#include "check/satz_state.h"

namespace satz {

namespace {

// Sum over the clauses shortened since height start that now have two
// literals: for each free literal, how many binary clauses its value would
// shorten (its opposite's binary occurrences); with weighted, five times
// that plus its opposite's longer occurrences.
template <bool weighted>
int64_t shortClauseWeight(int start)
{
    int64_t weight = 0;
    const int* length = clause_length.data();
    const uint8_t* free = var_state.data();
    const int* negativeTwo = nb_neg_clause_of_length2.data();
    const int* negativeMore = nb_neg_clause_of_length3.data();
    const int* positiveTwo = nb_pos_clause_of_length2.data();
    const int* positiveMore = nb_pos_clause_of_length3.data();
    const int* managed = MANAGEDCLAUSE_STACK.items.data();
    int variables = NB_VAR;
    for (int i = start, end = MANAGEDCLAUSE_STACK.fill; i < end; ++i) {
        int c = managed[i];
        if (length[c] != 2) continue;
        for (const int* l = sat[c]; *l >= 0; ++l) {
            int literal = *l;
            bool positive = literal < variables;
            int v = positive ? literal : literal - variables;
            // Free or not is as good as random: multiply instead of branching.
            int w = positive ? (weighted ? 5 * negativeTwo[v] + negativeMore[v] : negativeTwo[v])
                             : (weighted ? 5 * positiveTwo[v] + positiveMore[v] : positiveTwo[v]);
            weight += free[v] * w;
        }
    }
    return weight;
}

// Propagates x := value as a look-ahead, records its weight for the given
// examine level and undoes it. True when no contradiction was found.
bool trial(int x, int value, int level, int64_t& weight)
{
    int variableHeight = VARIABLE_STACK.fill, start = MANAGEDCLAUSE_STACK.fill;
    UNITCLAUSE_HEAD = UNITCLAUSE_STACK.fill;
    bool consistent = assignInLookahead(x, value) && branch() >= 0;
    if (level == 3) {
        int64_t reduced = MANAGEDCLAUSE_STACK.fill - start;
        weight = reduced;
        if (consistent && reduced > T_SEUIL && reduced > MAX_REDUCED) {
            MAX_REDUCED = reduced;
            if (further_examin(start) == -1) consistent = false;
        }
    } else if (consistent) {
        weight = level == 1 ? shortClauseWeight<true>(start) : shortClauseWeight<false>(start);
    }
    restoreLookahead(variableHeight, start);
    return consistent;
}

int examine(int x, int level)
{
    if (!trial(x, 1, level, reduce_if_positive_nb[x])) return assignInSearch(x, 0, -1) ? -1 : -2;
    if (!trial(x, 0, level, reduce_if_negative_nb[x])) return assignInSearch(x, 1, -1) ? -1 : -2;
    TESTED_VAR_STACK.push(x);
    return 1;
}

// Second-level trial of v := value inside a first-level trial. On failure
// the opposite value stays assigned until the enclosing trial is undone.
int furtherExaminVar(int v, int value)
{
    int variableHeight = VARIABLE_STACK.fill, start = MANAGEDCLAUSE_STACK.fill;
    UNITCLAUSE_HEAD = UNITCLAUSE_STACK.fill;
    bool consistent = assignInLookahead(v, value) && branch() >= 0;
    restoreLookahead(variableHeight, start);
    if (consistent) {
        --NB_SEARCH;
        return 1;
    }
    if (!assignInLookahead(v, 1 - value)) return -1;
    return branch() >= 0 ? 1 : -1;
}

}  // namespace

int examine1(int x) { return examine(x, 1); }
int examine2(int x) { return examine(x, 2); }
int examine3(int x) { return examine(x, 3); }

int further_examin_var_if_positive(int v) { return furtherExaminVar(v, 1); }
int further_examin_var_if_negative(int v) { return furtherExaminVar(v, 0); }

int further_examin(int start)
{
    // The bound is re-read: what a failed second-level test fixes is visited too.
    for (int i = start; i < MANAGEDCLAUSE_STACK.fill; ++i) {
        int c = MANAGEDCLAUSE_STACK[i];
        if (clause_length[c] != 2) continue;
        for (const int* l = sat[c]; *l >= 0; ++l) {
            int v = varOfLiteral(*l);
            if (!var_state[v] || test_flag[v] >= NB_SEARCH) continue;
            test_flag[v] = NB_SEARCH;
            int result = 1;
            if (isPositive(*l)) {
                if (nb_neg_clause_of_length2[v]) result = further_examin_var_if_positive(v);
            } else if (nb_pos_clause_of_length2[v]) {
                result = further_examin_var_if_negative(v);
            }
            if (result == -1) {
                MAX_REDUCED = -1;
                return -1;
            }
        }
    }
    return 1;
}

}  // namespace satz
