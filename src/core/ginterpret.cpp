// Sizes of ground interpretations and the cost order.
#include "core/ginterpret.h"

#include <algorithm>

// Defines the shared table sizes, which start at zero, and looks up and compares costs whose
// weights are indexed by position rather than by level.
unsigned GINTERPRET::SIZE = 0;
unsigned GATOMSET::SIZE = 0;

int64_t COST::find(uint64_t level) const
{
    // Without level numbers, level 3 is at position 2, and level 0 is never held.
    if (levelNumbers.empty()) return level >= 1 && level <= weights.size() ? int64_t(level - 1) : -1;
    auto at = std::lower_bound(levelNumbers.begin(), levelNumbers.end(), level);
    return at != levelNumbers.end() && *at == level ? at - levelNumbers.begin() : -1;
}

uint64_t COST::weightAt(uint64_t level, uint64_t absent) const
{
    int64_t i = find(level);
    return i < 0 ? absent : weights[i];
}

COST COST::atLevels(const std::vector<uint64_t>& levels, uint64_t weight)
{
    COST cost;
    cost.weights.assign(levels.size(), weight);
    cost.levelNumbers = levels;
    return cost;
}

// Walks both costs from their highest level down, in step by level number.
int compareCosts(const COST& a, const COST& b)
{
    size_t i = a.weights.size(), j = b.weights.size();
    while (i > 0 || j > 0) {
        uint64_t la = i > 0 ? a.levelNumber(unsigned(i - 1)) : 0;
        uint64_t lb = j > 0 ? b.levelNumber(unsigned(j - 1)) : 0;
        uint64_t x = 0, y = 0;
        // The side with the higher level advances alone and the other counts as 0. With a = 2 at
        // level 1 and b = 1 at level 2, x is 0 and y is 1, so a is smaller.
        if (la >= lb) x = a.weights[--i];
        if (lb >= la) y = b.weights[--j];
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
