// Comparison of possibly-true literals by what their lookaheads counted: a
// user-selectable sequence of criteria (`--heuristic=`), each an index into
// a fixed table, and, when complements are looked ahead too, a combination
// of the literal's value with its complement's (`--combineheuristic=`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "generate/heuristic_counters.h"
#include "generate/heuristic_item.h"

class GreaterEqualHeuristic {
public:
    // Both sequences are read through references; `combination` may be
    // shorter than `sequence` when complements are not looked ahead.
    GreaterEqualHeuristic(const std::vector<unsigned>& sequence, const std::vector<unsigned>& combination)
        : sequence(sequence), combination(combination)
    {
    }

    // An index the comparison table knows (index + 1000 reverses one).
    static bool validIndex(unsigned index);
    // Writes "<index>: Invalid heuristic comparison index." and ends the run
    // with status 1 at the first unknown index of the sequence (an index
    // of 1000 or more shows as the index it reverses).
    static void checkSequence(const std::vector<unsigned>& sequence);

    // One criterion on two counter records: positive when x is better,
    // negative when worse, 0 when equal under it.
    int compareByIndex(unsigned index, const HeuristicCounters& x, const HeuristicCounters& y) const;
    // One criterion on two items whose complements were looked ahead, each
    // item's value combined with its complement's by `combination`.
    int compareByIndex(unsigned index, unsigned combination, const HeuristicItem& x, const HeuristicItem& y) const;

    static int64_t CombineHeuristics(unsigned combination, int64_t a, int64_t b);
    // Field by field (per-level arrays level by level) into `out`.
    static void CombineHeuristics(unsigned combination, const HeuristicItem& item, WIDE_COUNTERS& out);
    // The same, kept in the item until another combination is asked for.
    static const WIDE_COUNTERS& combined(unsigned combination, const HeuristicItem& item);
    bool exactlyOneHCHasNoMBTEliminated(unsigned combination, const HeuristicItem& x, const HeuristicItem& y) const;

    // The whole sequence: the first criterion that tells x and y apart
    // decides; positive when x is better, 0 when no criterion does.
    int compare(const HeuristicItem& x, const HeuristicItem& y) const;
    // Prepares the item's keys for the sequence (computed when first
    // needed), so that compareKeyed needs no recomputation for most
    // criteria.
    void computeKeys(HeuristicItem& item) const;
    // The same result as compare() for items whose keys were computed.
    int compareKeyed(const HeuristicItem& x, const HeuristicItem& y) const;

    // The item's own counters against its complement's under the sequence:
    // negative when the complement looks better.
    int compareWithComplement(const HeuristicItem& item) const;

private:
    // Computes the item's keys up to position `last` of the sequence.
    void fillKeys(const HeuristicItem& item, size_t last) const;

    const std::vector<unsigned>& sequence;
    const std::vector<unsigned>& combination;
};
