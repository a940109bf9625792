// Propagation: literals go on the trail with their reasons; each is taken
// off once, visiting the clauses that watch its complement and the
// propagators that asked for it, and the unfounded-set and cost checks run
// when the clauses reach a fixpoint. Backjumping undoes it all in reverse.
#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/cost_propagator.h"
#include "generate/cdcl/solver.h"
#include "generate/cdcl/unfounded_propagator.h"

namespace cdcl {

// Requires l to be open: nothing here checks, so callers test the value first, as imply does. The
// literal is only queued on the trail, and its consequences follow when propagate takes it off.
void Solver::assign(Lit l, ReasonKind kind, uint32_t data)
{
    Var v = varOf(l);
    values[l] = 1;
    values[negate(l)] = -1;
    level[v] = decisionLevel();
    trailPos[v] = static_cast<uint32_t>(trail.size());
    reasonKind[v] = kind;
    reasonData[v] = data;
    trail.push_back(l);
}

bool Solver::imply(Lit l, ReasonKind kind, uint32_t data)
{
    if (isTrue(l)) return true;
    if (isFalse(l)) {
        // Everything assigned may take part: the reason's literals and l.
        conflict.clear();
        failedImplication = l;
        explainReason(kind, data, static_cast<uint32_t>(trail.size()), conflict);
        conflict.push_back(l);
        return false;
    }
    assign(l, kind, data);
    return true;
}

// Both marks are taken before the decision is pushed, so the decision belongs to the level it
// opens. With 5 literals on the trail at level 0, levelStart[0] becomes 5, the decision sits at
// index 5, and backjump(0) cuts the trail back to 5 and removes it too.
void Solver::newLevel(Lit decision)
{
    levelStart.push_back(static_cast<uint32_t>(trail.size()));
    reasonMarks.push_back(static_cast<uint32_t>(reasonStore.size()));
    assign(decision, REASON_NONE, 0);
}

void Solver::backjump(uint32_t target)
{
    if (decisionLevel() <= target) return;
    uint32_t from = levelStart[target];
    // Applies only to a solve under assumptions that has passed its conflict limit; from then on
    // undone variables return to their first phase instead of keeping their last value.
    bool forget = assuming && counters.conflicts - conflictsAtSolve > phaseForgetLimit;
    for (uint32_t i = static_cast<uint32_t>(trail.size()); i-- > from;) {
        Lit p = trail[i];
        Var v = varOf(p);
        // Literals still queued were never shown to the propagators, so they must not be undone
        // there. With 10 literals on the trail and propagated at 7, those at 7 to 9 only lose
        // their values.
        if (i < propagated && notify[v]) {
            if ((notify[v] & NOTIFY_AGGREGATE) && aggregates) aggregates->undo(p);
            if ((notify[v] & NOTIFY_COST) && cost) cost->undo(p);
        }
        values[p] = 0;
        values[negate(p)] = 0;
        savedPhase[v] = firstPhaseOnly[v] || forget ? firstPhase[v] : static_cast<uint8_t>(isNegative(p));
        // A variable assigned by propagation may still be in the heap; the test keeps it from
        // being entered twice.
        if (heapIndex[v] < 0) heapInsert(v);
        if (unfounded) unfounded->unassigned(v);
    }
    trail.resize(from);
    // When propagated is already below the cut, the literals between the two stay queued and must
    // still be visited.
    if (propagated > from) propagated = from;
    reasonStore.resize(reasonMarks[target]);
    levelStart.resize(target);
    reasonMarks.resize(target);
    if (unfounded) unfounded->backtracked();
    if (cost) cost->backtracked();
    if (aggregates) aggregates->backtracked();
}

// p became true: visit the clauses that watch its complement.
bool Solver::propagateClauses(Lit p)
{
    Lit f = negate(p);
    for (Lit other : binaries[f]) {
        if (isTrue(other)) continue;
        if (isFalse(other)) {
            conflict.assign({f, other});
            return false;
        }
        assign(other, REASON_BINARY, f);
    }
    // The list is compacted in place, with out never ahead of in. Pushing a moved watch cannot
    // disturb it: the new watched literal is not false while f is, so it goes to another list.
    std::vector<Watch>& list = watches[f];
    Watch* in = list.data();
    Watch* out = in;
    Watch* end = in + list.size();
    bool ok = true;
    while (in != end) {
        Watch w = *in++;
        if (isTrue(w.blocker)) {
            *out++ = w;
            continue;
        }
        uint32_t c = w.clause;
        Lit* lits = literalsOf(c);
        uint32_t size = memory[c];
        // Puts f in slot 1, so that slot 0 holds the other watched literal, the one the clause
        // implies if no replacement is found.
        if (lits[0] == f) {
            lits[0] = lits[1];
            lits[1] = f;
        }
        Lit first = lits[0];
        if (first != w.blocker && isTrue(first)) {
            *out++ = Watch{c, first};
            continue;
        }
        bool moved = false;
        for (uint32_t k = 2; k < size; ++k) {
            if (!isFalse(lits[k])) {
                lits[1] = lits[k];
                lits[k] = f;
                watches[lits[1]].push_back(Watch{c, first});
                moved = true;
                break;
            }
        }
        if (moved) continue;
        *out++ = Watch{c, first};
        if (isFalse(first)) {
            conflict.assign(lits, lits + size);
            ok = false;
            while (in != end) *out++ = *in++;
            break;
        }
        assign(first, REASON_CLAUSE, c);
    }
    list.resize(static_cast<size_t>(out - list.data()));
    return ok;
}

bool Solver::propagate()
{
    for (;;) {
        while (propagated < trail.size()) {
            // Propagators see p before its clauses, so that everything
            // below `propagated` has updated their state once (backjump
            // relies on it).
            Lit p = trail[propagated++];
            ++counters.propagations;
            uint8_t n = notify[varOf(p)];
            if (n) {
                if ((n & NOTIFY_SOURCE) && unfounded) unfounded->assigned(p);
                if ((n & NOTIFY_AGGREGATE) && aggregates) aggregates->assigned(*this, p);
                if ((n & NOTIFY_COST) && cost && !cost->assigned(*this, p)) return false;
            }
            if (!propagateClauses(p)) return false;
        }
        if (aggregates && !aggregates->propagate(*this)) return false;
        // New literals go through the clauses again before the next check runs, so the
        // unfounded-set check and the cost check each start from a fixpoint of everything before
        // them.
        if (propagated < trail.size()) continue;
        if (unfounded && !unfounded->propagate(*this)) return false;
        if (propagated < trail.size()) continue;
        if (cost && !cost->propagate(*this)) return false;
        if (propagated < trail.size()) continue;
        return true;
    }
}

}  // namespace cdcl
