// Conflict analysis: resolution along the trail back to the first unique
// implication point, then removal of literals implied by the rest of the
// learned clause (recursive minimisation), and the handling of a conflict:
// learn and jump back, or, below the enumeration's backtrack level, flip
// the last decision as plain backtracking does.
#include <algorithm>

#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/cost_propagator.h"
#include "generate/cdcl/solver.h"
#include "generate/cdcl/unfounded_propagator.h"

namespace cdcl {

// Appends the false literals of a reason to out, leaving out the implied literal itself. The
// meaning of data depends on kind: for a binary clause it is the other literal, for a clause or
// loop a position in its store. limit is a trail position and is passed only to the aggregate and
// cost propagators.
void Solver::explainReason(ReasonKind kind, uint32_t data, uint32_t limit, std::vector<Lit>& out)
{
    switch (kind) {
    case REASON_BINARY: out.push_back(data); break;
    case REASON_CLAUSE: {
        Lit* lits = literalsOf(data);
        out.insert(out.end(), lits + 1, lits + memory[data]);
        break;
    }
    case REASON_LOOP: {
        const Lit* lits = reasonStore.data() + data;
        // A stored reason begins with its length, so two literals x, y lie as 2, x, y. In a
        // clause, position 0 is skipped because it is the implied literal.
        out.insert(out.end(), lits + 1, lits + 1 + lits[0]);
        break;
    }
    case REASON_AGGREGATE: aggregates->explain(*this, data, limit, out); break;
    case REASON_BOUND: cost->explain(*this, data, limit, out); break;
    case REASON_NONE: break;
    }
}

// Gives the literals of explainReason as a range, filling buffer only for the kinds that have to
// be computed. Otherwise the range points into the solver's own arrays, so it must be read before
// they grow or buffer is reused. A variable without a reason gets an empty range.
const Lit* Solver::explain(Var v, std::vector<Lit>& buffer, const Lit*& end)
{
    switch (reasonKind[v]) {
    case REASON_BINARY:
        end = &reasonData[v] + 1;
        return &reasonData[v];
    case REASON_CLAUSE: {
        Lit* lits = literalsOf(reasonData[v]);
        end = lits + memory[reasonData[v]];
        return lits + 1;
    }
    case REASON_LOOP: {
        const Lit* lits = reasonStore.data() + reasonData[v];
        end = lits + 1 + lits[0];
        return lits + 1;
    }
    default:
        buffer.clear();
        explainReason(reasonKind[v], reasonData[v], trailPos[v], buffer);
        end = buffer.data() + buffer.size();
        return buffer.data();
    }
}

uint32_t Solver::literalBlockDistance(const std::vector<Lit>& lits)
{
    // Distinct levels, counted with a stamp per level.
    static std::vector<uint64_t> stamps;
    // The stamp is new in each call and starts at 1, so neither older marks nor the zeros of a
    // resize match it and nothing needs clearing. Literals at levels 3, 3 and 5 give 2.
    static uint64_t stamp = 0;
    ++stamp;
    uint32_t n = 0;
    for (Lit l : lits) {
        uint32_t at = level[varOf(l)];
        if (stamps.size() <= at) stamps.resize(at + 1, 0);
        if (stamps[at] != stamp) {
            stamps[at] = stamp;
            ++n;
        }
    }
    return n;
}

// Expects the literals of conflict to be false and the highest of their levels to be the current
// one, which handleConflict ensures by jumping back first. Leaves the clause in learned and
// returns the level to jump to, 0 for a unit.
uint32_t Solver::analyze()
{
    learned.assign(1, NO_LIT);
    uint32_t current = decisionLevel();
    uint32_t open = 0;
    uint32_t index = static_cast<uint32_t>(trail.size());
    Lit p = NO_LIT;
    const Lit* begin = conflict.data();
    const Lit* end = begin + conflict.size();
    for (;;) {
        for (const Lit* it = begin; it != end; ++it) {
            Var v = varOf(*it);
            if (seen[v] || level[v] == 0) continue;
            seen[v] = 1;
            bumpVar(v);
            if (level[v] >= current) ++open;
            else learned.push_back(*it);
        }
        // Going from the newest assignment back, whatever p helped to imply is resolved before p,
        // so p is not marked again later.
        while (!seen[varOf(trail[--index])]) {
        }
        p = trail[index];
        seen[varOf(p)] = 0;
        // When no other marked variable of the current level is left, p alone stands for that
        // level in the clause. Otherwise its reason takes its place.
        if (--open == 0) break;
        if (reasonKind[varOf(p)] == REASON_CLAUSE) bumpClause(reasonData[varOf(p)]);
        begin = explain(varOf(p), reasonBuffer, end);
    }
    learned[0] = negate(p);
    minimize();
    // The marks had to outlast minimize, which reads them. toClear holds the dropped literals and
    // the variables proved redundant; the next loop clears those that stayed in the clause.
    for (Var v : toClear) seen[v] = 0;
    toClear.clear();
    for (size_t i = 1; i < learned.size(); ++i) seen[varOf(learned[i])] = 0;

    uint32_t jump = 0;
    if (learned.size() > 1) {
        size_t best = 1;
        for (size_t i = 2; i < learned.size(); ++i)
            if (level[varOf(learned[i])] > level[varOf(learned[best])]) best = i;
        // The first two literals are watched, so the highest level after learned[0] belongs at
        // position 1. With levels 7, 2, 5, 3 the literal of level 5 moves there and the jump goes
        // to 5, where only learned[0] is unassigned.
        std::swap(learned[1], learned[best]);
        jump = level[varOf(learned[1])];
    }
    return jump;
}

void Solver::minimize()
{
    uint32_t levels = 0;
    // One bit per level modulo 32. Levels 1 and 33 share a bit, which can cost a vain search in
    // redundant but no wrong removal.
    for (size_t i = 1; i < learned.size(); ++i) levels |= 1u << (level[varOf(learned[i])] & 31);
    size_t kept = 1;
    for (size_t i = 1; i < learned.size(); ++i) {
        Var v = varOf(learned[i]);
        if (reasonKind[v] == REASON_NONE || !redundant(learned[i], levels)) learned[kept++] = learned[i];
        else toClear.push_back(v);  // still marked: cleared with the others
    }
    learned.resize(kept);
}

// True when p follows from the other literals of the learned clause
// (those marked seen) through reasons alone. Variables proved redundant on
// the way stay marked, so that later queries stop at them.
bool Solver::redundant(Lit p, uint32_t levels)
{
    struct Frame {
        const Lit* it;
        const Lit* end;
    };
    static std::vector<Frame> stack;
    size_t undoFrom = toClear.size();
    stack.clear();
    if (explainPool.empty()) explainPool.emplace_back();
    const Lit* end;
    const Lit* begin = explain(varOf(p), explainPool[0], end);
    stack.push_back(Frame{begin, end});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.it == f.end) {
            stack.pop_back();
            continue;
        }
        // The iterator advances before the push below, which may move the frames and invalidate f.
        Lit q = *f.it++;
        Var v = varOf(q);
        if (seen[v] || level[v] == 0) continue;
        // A decision has no reason to follow, and at a level without a literal in the clause the
        // reasons would lead back to such a decision. Only the marks of this call are withdrawn,
        // as they may rest on the failed branch.
        if (reasonKind[v] == REASON_NONE || !((1u << (level[v] & 31)) & levels)) {
            for (size_t i = undoFrom; i < toClear.size(); ++i) seen[toClear[i]] = 0;
            toClear.resize(undoFrom);
            return false;
        }
        seen[v] = 1;
        toClear.push_back(v);
        size_t depth = stack.size();
        // Each depth has its own buffer because the frames beneath are still reading theirs.
        if (explainPool.size() <= depth) explainPool.emplace_back();
        const Lit* e;
        const Lit* b = explain(v, explainPool[depth], e);
        stack.push_back(Frame{b, e});
    }
    return true;
}

bool Solver::resolveConflict(std::vector<Lit>& external)
{
    conflict = external;
    return handleConflict();
}

// Returns true once propagation ends without a conflict, false when the search cannot go on.
bool Solver::handleConflict()
{
    for (;;) {
        ++counters.conflicts;
        // A conflict handed in from outside may lie entirely below the current level, so the level
        // comes from its literals. An empty conflict also gives 0.
        uint32_t top = 0;
        for (Lit l : conflict) top = std::max(top, level[varOf(l)]);
        if (top == 0) {
            inconsistent = true;
            return false;
        }
        if (top <= backtrackLevel) {
            // The assumptions alone conflict: no model extends them.
            if (assuming) {
                reuseLimit = std::min(reuseLimit, top - 1);
                return false;
            }
            // Only decisions the enumeration keeps: this subtree is done.
            backjump(top);
            if (!flipLastDecision()) return false;
        } else {
            backjump(top);
            uint32_t natural = analyze();
            // The clause already implies its first literal at level natural, but the assignment is
            // made at jump. Levels from natural up are then no fixpoint to reuse: natural 2 with
            // backtrackLevel 5 leaves one level.
            if (assuming && natural < backtrackLevel) reuseLimit = std::min(reuseLimit, natural > 0 ? natural - 1 : 0);
            uint32_t jump = std::max(natural, backtrackLevel);
            backjump(jump);
            decayActivities();
            ++counters.learned;
            if (learnedLog) learnedLog->push_back(learned);
            if (learned.size() == 1) {
                assign(learned[0], REASON_NONE, 0);
                // Above level 0 the unit is undone with its level, so it is kept for solve to
                // assign again at level 0.
                if (assuming && jump > 0) learnedUnits.push_back(learned[0]);
            } else {
                uint32_t c = allocateClause(learned, true, literalBlockDistance(learned));
                learnedClauses.push_back(c);
                attach(c);
                bumpClause(c);
                assign(learned[0], REASON_CLAUSE, c);
            }
        }
        if (propagate()) return true;
    }
}

}  // namespace cdcl
