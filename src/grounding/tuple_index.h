// A hash index over one relation's rows for one pattern of bound argument
// positions: each key (the values at those positions) maps to the run of
// rows with that key, kept in atom order so that lookups enumerate exactly
// what a scan in atom order would, only faster.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tupleset.h"

class TUPLEINDEX {
public:
    static constexpr uint32_t NONE = ~0u;

    // Indexes the given rows (all rows present now, in atom order).
    TUPLEINDEX(const TUPLESET& rows, uint64_t mask, const std::vector<uint32_t>& inOrder);

    uint64_t getMask() const { return mask; }
    // Epochs: rows added in the current epoch stay in an unsorted tail of
    // their bucket and are not enumerated until a later epoch, so cursors
    // opened in this epoch never see their bucket reordered. The first
    // access to a bucket in a new epoch sorts its tail in.

    // Adds a row created after construction.
    void add(uint32_t row, uint32_t epoch);
    // Bucket of the key given as full argument rows (only the masked
    // positions are read), or NONE.
    uint32_t lookup(const TERM* args, uint32_t epoch);
    uint32_t settledSize(uint32_t bucket) const { return buckets[bucket].sorted; }
    uint32_t rowAt(uint32_t bucket, uint32_t i) const { return data[buckets[bucket].start + i]; }

    size_t memoryBytes() const;
    uint32_t lastUsed = 0;  // epoch of the last lookup

private:
    struct BUCKET {
        uint32_t start, size, capacity, sorted, epoch;  // epoch of the last append
    };
    uint64_t keyHash(const TERM* args) const;
    bool sameKey(const TERM* a, const TERM* b) const;
    // Bucket of the row's key, created (empty, named by the row) if new.
    uint32_t findOrCreate(uint32_t row, uint64_t hash, bool& created);
    // A row with the bucket's key: its first row, or while the index is
    // being built, the row that created it (kept in start until filled).
    uint32_t keyRow(const BUCKET& b) const { return b.size ? data[b.start] : b.start; }
    void rehash(size_t slots);
    void sortBucket(BUCKET& b);
    void refresh(BUCKET& b, uint32_t epoch)
    {
        if (b.sorted != b.size && b.epoch < epoch) sortBucket(b);
    }

    const TUPLESET& rows;
    uint64_t mask;
    std::vector<unsigned> positions;
    std::vector<uint64_t> table;     // (hash high half << 32) | (bucket + 1)
    size_t slotMask = 0;
    std::vector<BUCKET> buckets;
    std::vector<uint32_t> data;      // bucket runs; grown buckets move to the end
    size_t liveRows = 0;
};
