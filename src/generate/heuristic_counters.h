// What one propagation did, counted as a side record for the branching
// heuristic: must-be-true atoms introduced and eliminated, rules satisfied
// or shortened, atoms derived, and weak-constraint weight per level.
#pragma once

#include <cstdint>
#include <vector>

struct HeuristicCounters {
    int mbtEliminated = 0, mbt2Eliminated = 0, mbt3Eliminated = 0;
    int mbtIntroduced = 0, mbt2Introduced = 0, mbt3Introduced = 0;
    int rulesSatisfied = 0, criticalRulesSatisfied = 0, rulesReduced = 0, atomsDerived = 0;
    unsigned nonHcfRulesTrueBodyTrueHead = 0, trueInNonHcfComponents = 0;
    std::vector<uint64_t> costAfterLookahead;     // per weak-constraint level; empty without levels
    std::vector<uint64_t> weakSatisfiedPerLevel;  // per weak-constraint level; empty without levels

    explicit HeuristicCounters(unsigned levels = 0) : costAfterLookahead(levels, 0), weakSatisfiedPerLevel(levels, 0) {}

    // Zeroes every field; the per-level arrays keep their length.
    void reset()
    {
        mbtEliminated = mbt2Eliminated = mbt3Eliminated = 0;
        mbtIntroduced = mbt2Introduced = mbt3Introduced = 0;
        rulesSatisfied = criticalRulesSatisfied = rulesReduced = atomsDerived = 0;
        nonHcfRulesTrueBodyTrueHead = trueInNonHcfComponents = 0;
        std::fill(costAfterLookahead.begin(), costAfterLookahead.end(), 0);
        std::fill(weakSatisfiedPerLevel.begin(), weakSatisfiedPerLevel.end(), 0);
    }
};
