// Incremental use of the solver core: solving again and again under
// different assumptions with the learned clauses kept, as the minimality
// check does, and clauses added part-way through a search when a check of
// a total assignment finds a nogood that the assignment violates.
#include <algorithm>

#include "generate/cdcl/solver.h"

namespace cdcl {

// The leading levels of the last call whose assumptions lead this call's
// too. What they implied holds still, at a propagation fixpoint: checks
// along one branch of the search share most of their assumptions, and
// would propagate them again.
uint32_t Solver::keptAssumptionLevels(const std::vector<Lit>& assumptions)
{
    uint32_t kept = 0;
    uint32_t limit = std::min(reusable, decisionLevel());
    size_t i = 0;
    while (kept < limit) {
        while (i < assumptions.size() && isTrue(assumptions[i]) && level[varOf(assumptions[i])] <= kept) ++i;
        if (i == assumptions.size() || trail[levelStart[kept]] != assumptions[i]) break;
        ++kept;
        ++i;
    }
    return kept;
}

Solver::Status Solver::solve(const std::vector<Lit>& assumptions)
{
    if (inconsistent) return EXHAUSTED;
    uint32_t kept = learnedUnits.empty() ? keptAssumptionLevels(assumptions) : 0;
    backjump(kept);
    backtrackLevel = kept;
    reusable = 0;
    reuseLimit = UINT32_MAX;
    assuming = true;
    if (kept == 0) {
        // Units learned under earlier assumptions follow from the clauses.
        for (Lit l : learnedUnits) {
            if (isTrue(l)) continue;
            if (isFalse(l)) inconsistent = true;
            else assign(l, REASON_NONE, 0);
        }
        learnedUnits.clear();
        if (inconsistent || !propagate()) {
            inconsistent = true;
            return EXHAUSTED;
        }
    }
    // One level per assumption, each propagated before the next: what an
    // assumption implies sits at its level, so conflict analysis sees which
    // assumptions a learned clause rests on (on ∃∀ formulas by saturation
    // a fifth less time, and fewer conflicts, than all of them at one level).
    for (Lit l : assumptions) {
        if (isTrue(l)) continue;
        if (isFalse(l)) {
            reusable = decisionLevel();
            return EXHAUSTED;  // false at level 0, or implied false by the others
        }
        newLevel(l);
        backtrackLevel = decisionLevel();
        if (!propagate()) {
            reusable = decisionLevel() - 1;
            return EXHAUSTED;
        }
    }
    conflictsAtSolve = counters.conflicts;
    Status status = search();
    reusable = std::min(backtrackLevel, reuseLimit);
    return status;
}

void Solver::addFalsifiedClause(std::vector<Lit> lits)
{
    // Literals false at level 0 stay false: on saturation programs they
    // are most of a loop nogood, and propagation would step over them on
    // every visit.
    std::erase_if(lits, [&](Lit l) { return isFalse(l) && level[varOf(l)] == 0; });
    std::sort(lits.begin(), lits.end());
    lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
    if (lits.size() < 2) return;  // a unit is learned by resolving the conflict
    // The two literals assigned last are watched: undoing either one makes
    // the clause visible to propagation again.
    for (size_t k = 0; k < 2; ++k)
        for (size_t i = k + 1; i < lits.size(); ++i)
            if (trailPos[varOf(lits[i])] > trailPos[varOf(lits[k])]) std::swap(lits[i], lits[k]);
    if (lits.size() == 2) {
        binaries[lits[0]].push_back(lits[1]);
        binaries[lits[1]].push_back(lits[0]);
        return;
    }
    // Scored and deleted like the clauses that conflicts teach: a check
    // finds again what a deleted one said, and kept for good they make up
    // most of the memory and the propagation of long runs (on a 30-second
    // ∃∀ formula 23 MB, now 19; over 1,120 fresh ones no more conflicts).
    uint32_t c = allocateClause(lits, true, literalBlockDistance(lits));
    learnedClauses.push_back(c);
    attach(c);
}

}  // namespace cdcl
