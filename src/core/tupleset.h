// The atoms of one predicate as a flat table of argument rows: one hash
// table for membership, rows addressed by dense ids, and the atom order
// produced lazily. Facts, derived atoms and the grounder's relations all
// live in this form, so millions of atoms cost a few words each.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/term.h"

// Hash of an argument row; depends on term kinds and values only.
inline uint64_t hashTerms(const TERM* args, unsigned count)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ count;
    for (unsigned i = 0; i < count; ++i) {
        uint64_t w = (static_cast<uint64_t>(args[i].type) << 32) | (args[i].isNull() ? 0u : args[i].index);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

inline bool sameTerms(const TERM* a, const TERM* b, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Lexicographic atom order of two argument rows (the term order of compare()).
int compareRows(const TERM* a, const TERM* b, unsigned count);

class TUPLESET;
// Sorts row ids of `rows` into atom order.
void sortRows(const TUPLESET& rows, uint32_t* first, uint32_t* last);

class TUPLESET {
public:
    static constexpr uint32_t NONE = ~0u;

    explicit TUPLESET(unsigned arity = 0) : k(arity) {}

    unsigned arity() const { return k; }
    uint32_t size() const { return count; }          // number of rows
    bool empty() const { return count == 0; }
    const TERM* row(uint32_t r) const { return terms.data() + static_cast<size_t>(r) * k; }

    // Adds the row unless present; returns its id and whether it is new.
    // Ids are dense, in insertion order, stable until erase() or clear().
    std::pair<uint32_t, bool> insert(const TERM* args);
    uint32_t find(const TERM* args) const;           // row id or NONE
    bool contains(const TERM* args) const { return find(args) != NONE; }
    // Removes the row; the last row takes over its id.
    bool erase(const TERM* args);
    void clear();
    void reserve(uint32_t rows);

    // Row ids in atom order; valid until the next insert, erase or clear.
    const std::vector<uint32_t>& sorted() const;
    // The order as of the last sorted() call, without rows added since
    // (invalid after an erase).
    const std::vector<uint32_t>& sortedPrefix() const { return order; }

    size_t memoryBytes() const;

private:
    void rehash(size_t slots);
    size_t slotOf(const TERM* args, uint64_t hash) const;  // slot holding the row, or the empty slot

    unsigned k;
    uint32_t count = 0;
    std::vector<TERM> terms;        // count * k arguments
    std::vector<uint64_t> table;    // (hash high half << 32) | (row + 1); 0 = empty
    size_t slotMask = 0;
    mutable std::vector<uint32_t> order;  // sorted prefix of the rows
    mutable bool orderBroken = false;     // an erase reshuffled ids
};
