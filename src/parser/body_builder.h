// Collects the literals of a body as they are read: positive ones first,
// and a literal equal to one already there (same sign) is dropped. A hash
// of every literal keeps long bodies linear.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/program.h"

class BODY_BUILDER {
public:
    void add(LITERAL literal);
    bool empty() const { return positive.empty() && negative.empty(); }
    CONJUNCTION takeConjunction();           // positive literals, then negative ones
    std::vector<LITERAL> takeLiterals();     // the same as a plain vector

private:
    std::vector<LITERAL> positive, negative;
    std::unordered_set<size_t> hashes;
};
