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

// Weights paid per weak-constraint level (index = level - 1), in
// thousandths; compared from the highest level down.
struct COST {
    std::vector<uint64_t> weights;
    unsigned levels() const { return static_cast<unsigned>(weights.size()); }
};
int compareCosts(const COST& a, const COST& b);  // <0, 0, >0 from the highest level down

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
