// One evaluated possibly-true literal: the atom, whether it is the negated
// body literal `not a` (assumed by making `a` false) or a head atom
// (assumed by making it true), and what the lookahead on it and, when
// complements are considered, on its complement counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/heuristic_counters.h"

// The counters of a literal combined with those of its complement. Products
// of counts do not fit the counters' own int fields, so every field is 64
// bits wide and the arithmetic saturates.
struct WIDE_COUNTERS {
    int64_t mbtEliminated = 0, mbt2Eliminated = 0, mbt3Eliminated = 0;
    int64_t mbtIntroduced = 0, mbt2Introduced = 0, mbt3Introduced = 0;
    int64_t rulesSatisfied = 0, criticalRulesSatisfied = 0, rulesReduced = 0, atomsDerived = 0;
    int64_t nonHcfRulesTrueBodyTrueHead = 0, trueInNonHcfComponents = 0;
    std::vector<int64_t> costAfterLookahead, weakSatisfiedPerLevel;  // empty without levels
    // The net eliminations (plain, by two supports, by three) of the two
    // records combined as numbers: not the net of the combined fields.
    int64_t combinedNet[3] = {0, 0, 0};
};

struct HeuristicItem {
    uint32_t atom = 0;
    bool negative = false;       // body PT `not atom`
    bool hasComplement = false;  // `complement` holds the lookahead on the complement
    HeuristicCounters counters;    // lookahead on the literal itself
    HeuristicCounters complement;  // lookahead on its complement, when hasComplement

    // The last combination of the two records, kept because an item is
    // compared many times while the list is built; -1 when none is kept.
    mutable int64_t combinedWith = -1;
    mutable WIDE_COUNTERS combined;

    // Per criterion of the sequence, the one number that decides it
    // (GreaterEqualHeuristic::computeKeys): kinds[i] says whether keys[i]
    // holds it, whether the criterion compares as equal for this item, or
    // whether it needs both items at once. Filled lazily, front to back, as
    // far as comparisons have looked: keys[0, keyCount) are known.
    mutable std::vector<int64_t> keys;
    mutable std::vector<uint8_t> kinds;
    mutable size_t keyCount = 0;
    bool keyed = false;
    bool keyedCombined = false;  // the keys combine the complement's counters
};
