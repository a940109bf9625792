// The clause store: program clauses added before the search, learned
// clauses added by conflict analysis, both in one arena, watched by their
// first two literals; binary clauses live in their own lists.
#include <algorithm>

#include "generate/cdcl/solver.h"

namespace cdcl {

Var Solver::newVar(bool preferTrue)
{
    Var v = varCount();
    values.push_back(0);
    values.push_back(0);
    level.push_back(0);
    trailPos.push_back(0);
    reasonData.push_back(0);
    reasonKind.push_back(REASON_NONE);
    notify.push_back(0);
    savedPhase.push_back(preferTrue ? 0 : 1);
    firstPhase.push_back(preferTrue ? 0 : 1);
    firstPhaseOnly.push_back(0);
    seen.push_back(0);
    watches.emplace_back();
    watches.emplace_back();
    binaries.emplace_back();
    binaries.emplace_back();
    activity.push_back(0.0);
    heapIndex.push_back(-1);
    heapInsert(v);
    return v;
}

void Solver::setPropagators(UnfoundedPropagator* u, AggregatePropagator* a, CostPropagator* c)
{
    unfounded = u;
    aggregates = a;
    cost = c;
}

bool Solver::addClause(std::vector<Lit> lits)
{
    if (inconsistent) return false;
    std::sort(lits.begin(), lits.end());
    size_t kept = 0;
    for (size_t i = 0; i < lits.size(); ++i) {
        Lit l = lits[i];
        if (kept > 0 && lits[kept - 1] == l) continue;
        if (kept > 0 && lits[kept - 1] == negate(l)) return true;  // a tautology
        if (isTrue(l)) return true;
        if (isFalse(l)) continue;  // false at the top: nothing is assigned above it yet
        lits[kept++] = l;
    }
    lits.resize(kept);
    if (lits.empty()) {
        inconsistent = true;
        return false;
    }
    if (lits.size() == 1) {
        assign(lits[0], REASON_NONE, 0);
        return true;
    }
    if (lits.size() == 2) {
        binaries[lits[0]].push_back(lits[1]);
        binaries[lits[1]].push_back(lits[0]);
        return true;
    }
    uint32_t c = allocateClause(lits, false, 0);
    problemClauses.push_back(c);
    attach(c);
    return true;
}

uint32_t Solver::allocateClause(const std::vector<Lit>& lits, bool learnedClause, uint32_t lbd)
{
    uint32_t c = static_cast<uint32_t>(memory.size());
    memory.push_back(static_cast<uint32_t>(lits.size()));
    memory.push_back(lbd << 2 | (learnedClause ? 1u : 0u));
    memory.push_back(0);
    memory.insert(memory.end(), lits.begin(), lits.end());
    activityOf(c) = 0.0f;
    return c;
}

void Solver::attach(uint32_t c)
{
    Lit* lits = literalsOf(c);
    watches[lits[0]].push_back(Watch{c, lits[1]});
    watches[lits[1]].push_back(Watch{c, lits[0]});
}

// A clause that is the reason of its first literal must stay.
bool Solver::locked(uint32_t c)
{
    Var v = varOf(literalsOf(c)[0]);
    return reasonKind[v] == REASON_CLAUSE && reasonData[v] == c && isTrue(literalsOf(c)[0]);
}

uint32_t Solver::storeReason(const std::vector<Lit>& falseLits)
{
    uint32_t at = static_cast<uint32_t>(reasonStore.size());
    reasonStore.push_back(static_cast<Lit>(falseLits.size()));
    reasonStore.insert(reasonStore.end(), falseLits.begin(), falseLits.end());
    return at;
}

}  // namespace cdcl
