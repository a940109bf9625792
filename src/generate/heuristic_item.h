// One evaluated possibly-true literal: the atom, whether it is the negated
// body literal `not a` (assumed by making `a` false) or a head atom
// (assumed by making it true), and what the lookahead on it and, when
// complements are considered, on its complement counted.
#pragma once

#include <cstdint>

#include "generate/heuristic_counters.h"

struct HeuristicItem {
    uint32_t atom = 0;
    bool negative = false;       // body PT `not atom`
    bool hasComplement = false;  // `complement` holds the lookahead on the complement
    HeuristicCounters counters;    // lookahead on the literal itself
    HeuristicCounters complement;  // lookahead on its complement, when hasComplement
};
