// The search loop: propagate, resolve conflicts, restart, delete learned
// clauses, decide; a total assignment that the total checks accept is a
// model. Enumeration goes on from a model by flipping its last decision,
// so that no answer set is found twice and no clause blocks it.
#include "base/interrupts.h"
#include "generate/cdcl/solver.h"
#include "generate/cdcl/head_cycle_check.h"
#include "generate/cdcl/unfounded_propagator.h"

namespace cdcl {

bool Solver::start()
{
    if (inconsistent) return false;
    initialOrder();
    scheduleRestart();
    if (!propagate()) inconsistent = true;
    return !inconsistent;
}

Solver::Status Solver::search()
{
    if (inconsistent) return EXHAUSTED;
    for (;;) {
        if (SearchAttention && AttendToSearch()) return EXHAUSTED;  // stopped: the caller sees the search as ended
        if (!propagate()) {
            if (!handleConflict()) return EXHAUSTED;
            continue;
        }
        if (restartDue()) {
            if (decisionLevel() > backtrackLevel) {
                backjump(backtrackLevel);
                ++counters.restarts;
            }
            scheduleRestart();
            continue;
        }
        if (counters.conflicts >= nextReduce) {
            nextReduce = counters.conflicts + 2000 + reduceStep * ++reductions;
            reduceLearned();
        }
        if (headCycles && !headCycles->checkPartial(*this)) {
            if (!handleConflict()) return EXHAUSTED;
            continue;
        }
        Lit d = pickBranch();
        if (d == NO_LIT) {
            if (unfounded && !unfounded->checkTotal(*this)) {
                if (!handleConflict()) return EXHAUSTED;
                continue;
            }
            // The partial check above has seen this assignment already.
            if (headCycles && !headCycles->checkTotal(*this)) {
                if (!handleConflict()) return EXHAUSTED;
                continue;
            }
            ++counters.models;
            return MODEL;
        }
        ++counters.decisions;
        newLevel(d);
    }
}

bool Solver::flipLastDecision()
{
    uint32_t at = decisionLevel();
    if (at == 0) return false;
    Lit d = trail[levelStart.back()];
    backjump(at - 1);
    backtrackLevel = at - 1;
    assign(negate(d), REASON_NONE, 0);
    return true;
}

bool Solver::nextModel()
{
    if (inconsistent || !flipLastDecision()) return false;
    return propagate() || handleConflict();
}

bool Solver::restartWithClause(std::vector<Lit> lits)
{
    if (inconsistent) return false;
    backtrackLevel = 0;
    backjump(0);
    if (!addClause(std::move(lits))) return false;
    return propagate() || handleConflict();
}

bool Solver::restartAfterBound()
{
    if (inconsistent) return false;
    backtrackLevel = 0;
    backjump(0);
    return propagate() || handleConflict();
}

}  // namespace cdcl
