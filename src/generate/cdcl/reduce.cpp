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

void Solver::collectGarbage()
{
    // Sized to what is kept: the old store, whose capacity may be twice its
    // size, and the new one coexist here at the peak of the memory used.
    size_t live = 0;
    for (uint32_t c : problemClauses) live += 3 + memory[c];
    for (uint32_t c : learnedClauses) live += 3 + memory[c];
    std::vector<uint32_t> fresh;
    fresh.reserve(live);
    // The old header's activity slot takes the new position.
    auto move = [&](uint32_t& c) {
        uint32_t at = static_cast<uint32_t>(fresh.size());
        fresh.insert(fresh.end(), memory.begin() + c, memory.begin() + c + 3 + memory[c]);
        memory[c + 2] = at;
        c = at;
    };
    for (uint32_t& c : problemClauses) move(c);
    for (uint32_t& c : learnedClauses) move(c);
    for (Lit p : trail) {
        Var v = varOf(p);
        if (reasonKind[v] == REASON_CLAUSE) reasonData[v] = memory[reasonData[v] + 2];
    }
    memory.swap(fresh);
    for (std::vector<Watch>& list : watches) list.clear();
    for (uint32_t c : problemClauses) attach(c);
    for (uint32_t c : learnedClauses) attach(c);
}

}  // namespace cdcl
