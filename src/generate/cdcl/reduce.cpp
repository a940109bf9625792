// Deletion of learned clauses by quality: from time to time the half of
// the learned clauses with the largest literal-block distance (ties: the
// least active) goes, except clauses of distance two or less ("glue",
// unless the solver lets them go too) and
// clauses that are the reason of an assigned literal. The arena is then
// compacted and the watches rebuilt.
#include <algorithm>

#include "generate/cdcl/solver.h"

namespace cdcl {

void Solver::reduceLearned()
{
    auto lbdOf = [&](uint32_t c) { return memory[c + 1] >> 2; };
    std::sort(learnedClauses.begin(), learnedClauses.end(), [&](uint32_t a, uint32_t b) {
        if (lbdOf(a) != lbdOf(b)) return lbdOf(a) > lbdOf(b);
        return activityOf(a) < activityOf(b);
    });
    size_t target = learnedClauses.size() / 2, removed = 0;
    std::vector<uint32_t> kept;
    kept.reserve(learnedClauses.size());
    for (uint32_t c : learnedClauses) {
        if (removed < target && (lbdOf(c) > 2 || !glueKept) && !locked(c)) {
            memory[c + 1] |= 2;
            ++removed;
        } else {
            kept.push_back(c);
        }
    }
    learnedClauses.swap(kept);
    counters.deleted += removed;
    collectGarbage();
}

// In place, in the order of the arena: no second arena at the peak, and
// no block of megabytes freed and taken again at every reduction, which the
// allocator keeps as fragments (a fifth of the memory of long runs).
void Solver::collectGarbage()
{
    std::vector<uint32_t> live(problemClauses), moved;
    live.insert(live.end(), learnedClauses.begin(), learnedClauses.end());
    std::sort(live.begin(), live.end());
    moved.reserve(live.size());
    uint32_t at = 0;
    for (uint32_t c : live) {
        uint32_t length = 3 + memory[c];
        if (at != c) std::copy(memory.begin() + c, memory.begin() + c + length, memory.begin() + at);
        moved.push_back(at);
        at += length;
    }
    memory.resize(at);
    auto relocate = [&](uint32_t& c) { c = moved[std::lower_bound(live.begin(), live.end(), c) - live.begin()]; };
    for (uint32_t& c : problemClauses) relocate(c);
    for (uint32_t& c : learnedClauses) relocate(c);
    // Clauses that are reasons are never deleted.
    for (Lit p : trail)
        if (reasonKind[varOf(p)] == REASON_CLAUSE) relocate(reasonData[varOf(p)]);
    for (std::vector<Watch>& list : watches) list.clear();
    for (uint32_t c : problemClauses) attach(c);
    for (uint32_t c : learnedClauses) attach(c);
}

}  // namespace cdcl
