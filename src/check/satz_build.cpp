// Turns a transformed ground program into the solver's clauses and runs the
// solver: one variable per atom of U, a clause per rule and per constraint,
// and the answer read back as the set of atoms whose variable is true.
#include <algorithm>

#include "check/satz.h"
#include "check/satz_state.h"

namespace satz {

namespace {

std::vector<unsigned> AtomVariable;  // run_satz's atom-to-variable map
std::vector<int> LiteralMark;        // last clause (from 1) holding the literal
std::vector<int> Cursor;             // scratch for filling occurrence lists

// Appends the literal over atom (positive: the atom is in the set) to the
// clause being built, numbered from 1. Atoms outside U are false; duplicate literals are
// dropped. False when the literal makes the clause always true.
bool addLiteral(const unsigned* varOf, unsigned atom, bool positive, int clause)
{
    unsigned v = varOf[atom];
    if (v == 0) return positive;
    int l = positive ? static_cast<int>(v - 1) : static_cast<int>(v - 1) + NB_VAR;
    int opposite = positive ? l + NB_VAR : l - NB_VAR;
    if (LiteralMark[opposite] == clause) return false;
    if (LiteralMark[l] == clause) return true;
    LiteralMark[l] = clause;
    sat.pool.push_back(l);
    return true;
}

// Closes the clause begun at pool position begin; a clause that turned out
// always true is dropped again.
void closeClause(size_t begin, bool keep)
{
    if (!keep) {
        sat.pool.resize(begin);
        return;
    }
    sat.start.push_back(static_cast<int>(begin));
    sat.pool.push_back(-1);
}

void buildOccurrences(int clauses)
{
    int literals = 2 * NB_VAR;
    Cursor.assign(literals, 0);
    for (int l : sat.pool)
        if (l >= 0) ++Cursor[l];
    // Positive lists are pos_in, negative ones neg_in; both share one
    // layout so a single pass fills them.
    for (FLAT_LISTS* lists : {&pos_in, &neg_in}) {
        lists->start.resize(NB_VAR);
        lists->pool.clear();
    }
    int posFill = 0, negFill = 0;
    for (int v = 0; v < NB_VAR; ++v) {
        pos_in.start[v] = posFill;
        posFill += Cursor[v] + 1;
        neg_in.start[v] = negFill;
        negFill += Cursor[v + NB_VAR] + 1;
    }
    pos_in.pool.assign(posFill, -1);
    neg_in.pool.assign(negFill, -1);
    for (int v = 0; v < NB_VAR; ++v) {
        Cursor[v] = pos_in.start[v];
        Cursor[v + NB_VAR] = neg_in.start[v];
    }
    for (int c = 0; c < clauses; ++c)
        for (const int* l = sat[c]; *l >= 0; ++l) {
            std::vector<int>& pool = isPositive(*l) ? pos_in.pool : neg_in.pool;
            pool[Cursor[*l]++] = c;
        }
}

}  // namespace

int build_simple_sat_instance(const GRULES& rules, const GCONSTRAINTS& constraints, const GATOMSET& U,
                              unsigned* varOf)
{
    NB_VAR = 0;
    for (unsigned a = 0; a < GATOMSET::SIZE; ++a)
        varOf[a] = U.contains(a) ? static_cast<unsigned>(++NB_VAR) : 0;

    sat.start.clear();
    sat.pool.clear();
    LiteralMark.assign(2 * static_cast<size_t>(NB_VAR), 0);
    bool emptyClause = false;
    int clause = 0;  // counts dropped clauses too, so their marks never leak
    for (const GRULE& rule : rules) {
        ++clause;
        size_t begin = sat.pool.size();
        bool keep = true;
        for (const GATOM& h : rule.head)
            keep = keep && addLiteral(varOf, h.getIndex(), true, clause);
        for (const GLITERAL& b : rule.body)
            keep = keep && addLiteral(varOf, b.atom.getIndex(), b.negative, clause);
        closeClause(begin, keep);
        emptyClause = emptyClause || (keep && sat.pool.size() == begin + 1);
    }
    for (const GCONSTRAINT& constraint : constraints) {
        ++clause;
        size_t begin = sat.pool.size();
        bool keep = true;
        for (const GLITERAL& b : constraint.body)
            keep = keep && addLiteral(varOf, b.atom.getIndex(), b.negative, clause);
        closeClause(begin, keep);
        emptyClause = emptyClause || (keep && sat.pool.size() == begin + 1);
    }
    return finishInstance(emptyClause);
}

int finishInstance(bool emptyClause)
{
    // A clause without literals can never be satisfied.
    if (emptyClause) return -1;

    int clauses = static_cast<int>(sat.start.size());
    sizeArrays(clauses, sat.pool.size());
    buildOccurrences(clauses);
    for (int v = 0; v < NB_VAR; ++v) {
        var_state[v] = 1;
        var_rest_value[v] = -1;
        nb_pos_clause_of_length2[v] = nb_pos_clause_of_length3[v] = 0;
        nb_neg_clause_of_length2[v] = nb_neg_clause_of_length3[v] = 0;
        reduce_if_positive_nb[v] = reduce_if_negative_nb[v] = 0;
    }
    VARIABLE_STACK.fill = CLAUSE_STACK.fill = MANAGEDCLAUSE_STACK.fill = 0;
    UNITCLAUSE_STACK.fill = TESTED_VAR_STACK.fill = 0;
    UNITCLAUSE_HEAD = 0;
    for (int c = 0; c < clauses; ++c) {
        const int* l = sat[c];
        int length = 0;
        while (l[length] >= 0) ++length;
        clause_state[c] = 1;
        clause_length[c] = length;
        if (length == 1) UNITCLAUSE_STACK.push(c);
    }
    if (unitclause_process() == -1) return -1;
    NB_CLAUSE = clauses - CLAUSE_STACK.fill;
    return 1;
}

int build_clause_instance(int variables, const std::vector<int>& clauses)
{
    NB_VAR = variables;
    sat.start.clear();
    sat.pool.clear();
    LiteralMark.assign(2 * static_cast<size_t>(NB_VAR), 0);
    bool emptyClause = false;
    int clause = 1;
    size_t begin = 0;
    bool keep = true;
    for (int literal : clauses) {
        if (literal == 0) {
            closeClause(begin, keep);
            emptyClause = emptyClause || (keep && sat.pool.size() == begin + 1);
            ++clause;
            begin = sat.pool.size();
            keep = true;
            continue;
        }
        int v = literal > 0 ? literal - 1 : -literal - 1;
        int l = literal > 0 ? v : v + NB_VAR;
        int opposite = literal > 0 ? v + NB_VAR : v;
        if (!keep || LiteralMark[l] == clause) continue;
        if (LiteralMark[opposite] == clause) {
            keep = false;
            continue;
        }
        LiteralMark[l] = clause;
        sat.pool.push_back(l);
    }
    return finishInstance(emptyClause);
}

namespace {

// Runs the search on a built instance; true when every clause is satisfied.
bool solveBuilt()
{
    // What the initial propagation fixed is never undone.
    VARIABLE_STACK.fill = CLAUSE_STACK.fill = MANAGEDCLAUSE_STACK.fill = 0;
    T_SEUIL = NB_VAR / 6;
    dpl();
    return CLAUSE_STACK.fill == NB_CLAUSE;
}

}  // namespace

}  // namespace satz

bool run_satz_clauses(int variables, const std::vector<int>& clauses, std::vector<uint8_t>& model)
{
    using namespace satz;
    if (build_clause_instance(variables, clauses) == -1 || !solveBuilt()) return false;
    model.assign(static_cast<size_t>(variables), 0);
    for (int v = 0; v < variables; ++v) model[v] = var_state[v] == 0 && var_current_value[v] == 1;
    return true;
}

bool run_satz(const GRULES& rules, const GCONSTRAINTS& constraints, const GATOMSET& U, GATOMSET* out)
{
    using namespace satz;
    if (AtomVariable.size() < GATOMSET::SIZE) AtomVariable.resize(GATOMSET::SIZE);
    unsigned* varOf = AtomVariable.data();
    if (build_simple_sat_instance(rules, constraints, U, varOf) == -1 || !solveBuilt()) return false;

    // A variable left free is not in the set: its value cell may hold what a
    // look-ahead, or an earlier instance, wrote there.
    if (out)
        for (unsigned a = 0; a < GATOMSET::SIZE; ++a) {
            unsigned v = varOf[a];
            if (v != 0 && var_state[v - 1] == 0 && var_current_value[v - 1] == 1)
                out->add(a);
            else
                out->remove(a);
        }
    return true;
}
