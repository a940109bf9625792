// Sizes of ground interpretations and the cost order.
#include "core/ginterpret.h"

#include <algorithm>

unsigned GINTERPRET::SIZE = 0;
unsigned GATOMSET::SIZE = 0;

int compareCosts(const COST& a, const COST& b)
{
    size_t n = std::max(a.weights.size(), b.weights.size());
    for (size_t i = n; i-- > 0;) {
        uint64_t x = i < a.weights.size() ? a.weights[i] : 0;
        uint64_t y = i < b.weights.size() ? b.weights[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}
