// The search's view of ground atoms: a truth value per ground atom, the
// trail that undoes assignments, and the cost paid per weak-constraint level.
// Model callbacks receive a GINTERPRET.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

enum TruthValue : uint8_t {
    TV_UNDEFINED = 0,
    TV_FALSE = 1,
    TV_MUST_BE_TRUE = 2,   // must be true, no supporting rule known yet
    TV_TRUE_FROM_MBT = 4,  // true, was must-be-true before
    TV_TRUE = 8            // true, supported or chosen
};
// An atom belongs to an answer set exactly when its value exceeds 3.
inline bool isTrueValue(TruthValue v) { return v > 3; }

// Weights paid per weak-constraint level, in thousandths, compared from the
// highest level down. Only the levels that occur are held, so a level such
// as 999999999 costs one entry: `levelNumbers` (ascending) names the level
// of each weight. Without level numbers the weights stand for the levels
// 1, 2, ... in order.
struct COST {
    std::vector<uint64_t> weights;
    std::vector<uint64_t> levelNumbers;  // empty, or one per weight, ascending

    unsigned levels() const { return static_cast<unsigned>(weights.size()); }
    uint64_t levelNumber(unsigned i) const { return levelNumbers.empty() ? uint64_t(i) + 1 : levelNumbers[i]; }
    // Position of a level, or -1 when the cost does not hold it.
    int64_t find(uint64_t level) const;
    // Weight at a level; `absent` when the cost does not hold the level.
    uint64_t weightAt(uint64_t level, uint64_t absent = 0) const;
    // All of the given levels (ascending), each with the same weight.
    static COST atLevels(const std::vector<uint64_t>& levels, uint64_t weight);
};
// <0, 0, >0 from the highest level down; a level one cost does not hold
// counts as 0 there.
int compareCosts(const COST& a, const COST& b);

class GINTERPRET {
public:
    static unsigned SIZE;  // number of ground atoms, fixed when the table is frozen

    std::vector<TruthValue> values;
    int mustBeTrueCount = 0;
    bool recordChanges = false;
    std::vector<std::pair<int, TruthValue>> changes;  // (-1, 0) marks a choice point
    std::vector<std::pair<int, uint64_t>> costChanges;
    COST cost;

    GINTERPRET() : values(SIZE, TV_UNDEFINED) {}
    explicit GINTERPRET(TruthValue initial) : values(SIZE, initial) {}

    TruthValue getTruthValue(unsigned atom) const { return values[atom]; }
    bool isTrue(unsigned atom) const { return values[atom] > 3; }
};

// One flag per ground atom.
class GATOMSET {
public:
    static unsigned SIZE;
    GATOMSET() : flags(SIZE, 0) {}
    bool contains(unsigned a) const { return flags[a] != 0; }
    void add(unsigned a) { flags[a] = 1; }
    void remove(unsigned a) { flags[a] = 0; }
    void clear() { std::fill(flags.begin(), flags.end(), 0); }

private:
    std::vector<uint8_t> flags;
};
