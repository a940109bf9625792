// Hash index buckets over an arena of row ids: built in two passes (count,
// then fill in atom order), grown by moving a full bucket to the arena's
// end, and re-sorted at settle points only, so open cursors stay valid.
#include "grounding/tuple_index.h"

#include <algorithm>

// Gives each distinct key one bucket, found through an open-addressing table with linear probing,
// while the row ids of all buckets share one array. Construction leaves every run fully sorted.
// Afterwards add() appends behind the sorted part of a run, and the first lookup() or add() that
// reaches the bucket in a later epoch merges that tail in, so callers must pass epochs that do not
// go backwards. Runs may move within the array, but bucket numbers stay fixed because buckets are
// never removed or reordered.
TUPLEINDEX::TUPLEINDEX(const TUPLESET& r, uint64_t m, const std::vector<uint32_t>& order) : rows(r), mask(m)
{
    for (unsigned i = 0; i < rows.arity() && i < 64; ++i)
        if (mask >> i & 1) positions.push_back(i);
    // Picks a power of two, so that slotMask can replace a modulo, with room even if every row has
    // its own key. 11 rows fit 16 slots (48 against 48), while 12 rows need 32 (48 < 52).
    size_t slots = 16;
    while (slots * 3 < order.size() * 4 + 4) slots <<= 1;
    table.assign(slots, 0);
    slotMask = slots - 1;
    // Pass 1: one bucket per key, counting its rows.
    std::vector<uint32_t> bucketOf(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        bool created;
        uint32_t b = findOrCreate(order[i], keyHash(rows.row(order[i])), created);
        ++buckets[b].capacity;
        bucketOf[i] = b;
    }
    // Pass 2: exact runs, filled in atom order.
    uint32_t start = 0;
    // Until here start held the row that created the bucket. Once it is an offset, keyRow() is
    // wrong for a bucket without rows, so nothing may probe or rehash before the fill loop ends.
    for (BUCKET& b : buckets) {
        b.start = start;
        start += b.capacity;
    }
    data.resize(start);
    for (size_t i = 0; i < order.size(); ++i) {
        BUCKET& b = buckets[bucketOf[i]];
        data[b.start + b.size++] = order[i];
    }
    // The rows arrived in atom order and each run kept that order, so no run has an unsorted tail.
    for (BUCKET& b : buckets) b.sorted = b.size;
    liveRows = order.size();
}

uint64_t TUPLEINDEX::keyHash(const TERM* args) const
{
    uint64_t h = 0x51ED270B27E5A3C1ull;
    for (unsigned p : positions) {
        const TERM& t = args[p];
        // Type and index take separate halves of the word; a null term counts as index 0, whatever
        // its index field holds.
        uint64_t w = (static_cast<uint64_t>(t.type) << 32) | (t.isNull() ? 0u : t.index);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        // Multiplication carries only upwards, so the high bits are folded down; the slot is
        // chosen from the low bits.
        h ^= h >> 29;
    }
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 32);
}

bool TUPLEINDEX::sameKey(const TERM* a, const TERM* b) const
{
    for (unsigned p : positions)
        if (!(a[p] == b[p])) return false;
    return true;
}

void TUPLEINDEX::rehash(size_t slots)
{
    table.assign(slots, 0);
    slotMask = slots - 1;
    // Buckets hold distinct keys, so a free slot is enough and no keys are compared. The stored
    // number is b + 1 because 0 marks an empty slot.
    for (uint32_t b = 0; b < buckets.size(); ++b) {
        uint64_t h = keyHash(rows.row(keyRow(buckets[b])));
        size_t s = h & slotMask;
        while (table[s]) s = (s + 1) & slotMask;
        table[s] = (h >> 32 << 32) | (b + 1);
    }
}

uint32_t TUPLEINDEX::findOrCreate(uint32_t row, uint64_t h, bool& created)
{
    const TERM* args = rows.row(row);
    uint64_t tag = h >> 32 << 32;
    size_t s = h & slotMask;
    while (table[s]) {
        uint64_t e = table[s];
        // The tag spares most row comparisons, but different keys can share it, so sameKey() has
        // the last word.
        if ((e & 0xFFFFFFFF00000000ull) == tag) {
            uint32_t b = static_cast<uint32_t>(e) - 1;
            if (sameKey(rows.row(keyRow(buckets[b])), args)) {
                created = false;
                return b;
            }
        }
        s = (s + 1) & slotMask;
    }
    created = true;
    uint32_t b = static_cast<uint32_t>(buckets.size());
    // With size 0, keyRow() reads start as a row id, which lets the rehash below hash this bucket
    // before it has a run.
    buckets.push_back({row, 0, 0, 0, 0});
    table[s] = tag | (b + 1);
    // Keeps at least a quarter of the slots empty, so every probe loop ends. With 16 slots the
    // 12th bucket doubles the table (52 > 48).
    if ((buckets.size() + 1) * 4 > table.size() * 3) rehash(table.size() * 2);
    return b;
}

uint32_t TUPLEINDEX::lookup(const TERM* args, uint32_t epoch)
{
    lastUsed = epoch;
    uint64_t h = keyHash(args), tag = h >> 32 << 32;
    size_t s = h & slotMask;
    while (table[s]) {
        uint64_t e = table[s];
        if ((e & 0xFFFFFFFF00000000ull) == tag) {
            uint32_t b = static_cast<uint32_t>(e) - 1;
            if (sameKey(rows.row(data[buckets[b].start]), args)) {
                // Merges rows from earlier epochs before the bucket is handed out, so
                // settledSize() counts them.
                refresh(buckets[b], epoch);
                return b;
            }
        }
        s = (s + 1) & slotMask;
    }
    return NONE;
}

void TUPLEINDEX::add(uint32_t row, uint32_t epoch)
{
    bool created;
    uint32_t b = findOrCreate(row, keyHash(rows.row(row)), created);
    // Taken only after findOrCreate(), which may reallocate buckets.
    BUCKET* bk = &buckets[b];
    if (created) {
        // Replaces the row id in start by a real offset. sorted stays 0, which hides the row until
        // a later epoch.
        bk->start = static_cast<uint32_t>(data.size());
        bk->capacity = 1;
        data.push_back(row);
        bk->size = 1;
        bk->epoch = epoch;
        ++liveRows;
        return;
    }
    // Must come before the epoch is stamped below, or older tail rows would pass for current ones
    // and stay hidden longer.
    refresh(*bk, epoch);
    if (bk->size == bk->capacity) {
        // Move the run to the arena's end with room to grow; compact the
        // arena when the abandoned runs outweigh the live ones.
        if (data.size() > 4 * liveRows + 64) {
            // With 100 live rows this happens above 464 entries. Copying just the used part keeps
            // each run's order, so sorted stays valid, and leaves every bucket full, including
            // this one, which then grows as usual.
            std::vector<uint32_t> packed;
            packed.reserve(liveRows * 2);
            for (BUCKET& other : buckets) {
                uint32_t s = static_cast<uint32_t>(packed.size());
                packed.insert(packed.end(), data.begin() + other.start, data.begin() + other.start + other.size);
                other.start = s;
                other.capacity = other.size;
            }
            data.swap(packed);
            bk = &buckets[b];
        }
        uint32_t newCapacity = bk->capacity * 2;
        uint32_t s = static_cast<uint32_t>(data.size());
        data.resize(data.size() + newCapacity);
        std::copy(data.begin() + bk->start, data.begin() + bk->start + bk->size, data.begin() + s);
        bk->start = s;
        bk->capacity = newCapacity;
    }
    bk->epoch = epoch;
    data[bk->start + bk->size++] = row;
    ++liveRows;
}

void TUPLEINDEX::sortBucket(BUCKET& b)
{
    unsigned k = rows.arity();
    auto less = [&](uint32_t x, uint32_t y) { return compareRows(rows.row(x), rows.row(y), k) < 0; };
    auto first = data.begin() + b.start, mid = first + b.sorted, last = first + b.size;
    bool inOrder = true;
    // Starts at the seam between sorted part and tail, so a tail that simply continues the run
    // costs one pass and no sort. The tail must not be empty, which refresh() ensures.
    for (auto it = (b.sorted ? mid : mid + 1); it < last && inOrder; ++it) inOrder = less(*(it - 1), *it);
    if (!inOrder) {
        // Only the tail is sorted, then merged: 3 7 | 9 5 becomes 3 7 | 5 9 and then 3 5 7 9.
        sortRows(rows, &*mid, &*mid + (last - mid));
        if (mid != first) std::inplace_merge(first, mid, last, less);
    }
    b.sorted = b.size;
}

size_t TUPLEINDEX::memoryBytes() const
{
    return table.capacity() * 8 + buckets.capacity() * sizeof(BUCKET) + data.capacity() * 4;
}
