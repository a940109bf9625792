// Flat argument rows with an open-addressing membership table (linear
// probing, backward-shift deletion) and a lazily merged atom order.
#include "core/tupleset.h"

#include <algorithm>

int compareRows(const TERM* a, const TERM* b, unsigned count)
{
    // Positions equal in both type and index are settled without calling compare(). The first
    // nonzero result decides, and a count of 0 yields 0.
    for (unsigned i = 0; i < count; ++i) {
        if (a[i].type == b[i].type && a[i].index == b[i].index) continue;
        if (int c = compare(a[i], b[i])) return c;
    }
    return 0;
}

namespace {

// An order-preserving key of a term (kind in the top two bits); false for
// an integer too large to encode, which the caller then sorts the slow way.
inline bool termKey(const TERM& t, uint64_t& key)
{
    switch (t.type) {
    case TERM::VARIABLE: key = t.index; return true;
    case TERM::CONSTANT: key = (1ull << 62) | t.index; return true;
    case TERM::INTEGER: {
        int64_t v = t.getInt();
        const int64_t limit = int64_t(1) << 61;
        if (v >= limit || v < -limit) return false;
        // Adding 2^61 maps [-2^61, 2^61) onto [0, 2^62), so negative values sort below positive
        // ones as unsigned keys and never spill into the kind bits: -1 becomes 2^61 - 1 and 0
        // becomes 2^61.
        key = (2ull << 62) | static_cast<uint64_t>(v + limit);
        return true;
    }
    default: key = 3ull << 62; return true;
    }
}

struct SORT_ENTRY {
    uint64_t k0, k1;
    uint32_t row;
};

}  // namespace

// Sorting by precomputed keys of the first two arguments keeps the
// comparisons in one contiguous array; rows are read only to break ties
// beyond the second argument.
void sortRows(const TUPLESET& set, uint32_t* first, uint32_t* last)
{
    unsigned k = set.arity();
    size_t n = static_cast<size_t>(last - first);
    auto slow = [&]() {
        std::sort(first, last, [&](uint32_t a, uint32_t b) { return compareRows(set.row(a), set.row(b), k) < 0; });
    };
    // Arity 0 has to leave here, because the key loop below reads r[0].
    if (n < 64 || k == 0) {
        slow();
        return;
    }
    static thread_local std::vector<SORT_ENTRY> entries;
    entries.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const TERM* r = set.row(first[i]);
        SORT_ENTRY& e = entries[i];
        e.row = first[i];
        // The reused buffer may hold keys of an earlier call, so k1 needs a fixed value when the
        // arity is 1.
        e.k1 = 0;
        // One integer without a key sends the whole range to the slow path; the ids in first are
        // still unchanged at this point.
        if (!termKey(r[0], e.k0) || (k > 1 && !termKey(r[1], e.k1))) {
            slow();
            return;
        }
    }
    unsigned rest = k > 2 ? k - 2 : 0;
    std::sort(entries.begin(), entries.end(), [&](const SORT_ENTRY& a, const SORT_ENTRY& b) {
        if (a.k0 != b.k0) return a.k0 < b.k0;
        if (a.k1 != b.k1) return a.k1 < b.k1;
        return rest && compareRows(set.row(a.row) + 2, set.row(b.row) + 2, rest) < 0;
    });
    for (size_t i = 0; i < n; ++i) first[i] = entries[i].row;
    if (entries.capacity() > (1u << 20)) std::vector<SORT_ENTRY>().swap(entries);
}

static inline uint64_t tagOf(uint64_t hash) { return hash >> 32 << 32; }

size_t TUPLESET::slotOf(const TERM* args, uint64_t hash) const
{
    // The start slot comes from the low hash bits and the tag from the high half, so rows are
    // compared only when the tags match. The loop ends because insert() leaves at least a quarter
    // of the slots empty; the table itself must not be empty.
    uint64_t tag = tagOf(hash);
    size_t s = hash & slotMask;
    while (true) {
        uint64_t e = table[s];
        if (e == 0) return s;
        if ((e & 0xFFFFFFFF00000000ull) == tag && sameTerms(row(static_cast<uint32_t>(e) - 1), args, k)) return s;
        s = (s + 1) & slotMask;
    }
}

void TUPLESET::rehash(size_t slots)
{
    std::vector<uint64_t> old;
    old.swap(table);
    table.assign(slots, 0);
    // Masking stands in for a modulo, so slots must be a power of two.
    slotMask = slots - 1;
    for (uint32_t r = 0; r < count; ++r) {
        // Entries keep only the high half of the hash, so the slot bits are recomputed from the
        // row. Rows are distinct, hence the first empty slot is taken without comparing.
        uint64_t h = hashTerms(row(r), k);
        size_t s = h & slotMask;
        while (table[s]) s = (s + 1) & slotMask;
        table[s] = tagOf(h) | (r + 1);
    }
}

void TUPLESET::reserve(uint32_t rows)
{
    terms.reserve(static_cast<size_t>(rows) * k);
    size_t want = 16;
    while (want < static_cast<size_t>(rows) * 4 / 3 + 1) want <<= 1;
    if (want > table.size()) rehash(want);
}

std::pair<uint32_t, bool> TUPLESET::insert(const TERM* args)
{
    // Growth comes before the lookup, since a rehash would invalidate the slot found. With 16
    // slots the 13th row doubles the table (52 > 48).
    if ((static_cast<size_t>(count) + 1) * 4 > table.size() * 3) rehash(table.empty() ? 16 : table.size() * 2);
    uint64_t h = hashTerms(args, k);
    size_t s = slotOf(args, h);
    if (table[s]) return {static_cast<uint32_t>(table[s]) - 1, false};
    uint32_t r = count++;
    table[s] = tagOf(h) | (r + 1);
    // order is left alone: sorted() notices that it is shorter than count and adds the new ids.
    terms.insert(terms.end(), args, args + k);
    return {r, true};
}

uint32_t TUPLESET::find(const TERM* args) const
{
    // A set that was never filled may have no table to probe.
    if (count == 0) return NONE;
    uint64_t e = table[slotOf(args, hashTerms(args, k))];
    return e ? static_cast<uint32_t>(e) - 1 : NONE;
}

bool TUPLESET::erase(const TERM* args)
{
    if (count == 0) return false;
    size_t s = slotOf(args, hashTerms(args, k));
    if (!table[s]) return false;
    uint32_t r = static_cast<uint32_t>(table[s]) - 1;
    // Backward-shift deletion keeps every probe sequence unbroken.
    size_t hole = s, next = (s + 1) & slotMask;
    table[hole] = 0;
    while (table[next]) {
        uint32_t moved = static_cast<uint32_t>(table[next]) - 1;
        size_t home = hashTerms(row(moved), k) & slotMask;
        // An entry may fill the hole only if its home is not after the hole, measured cyclically.
        // With the hole at 5 and next at 7, home 4 moves (3 >= 2) but home 6 stays (1 < 2), as a
        // probe from 6 would miss slot 5.
        if (((next - home) & slotMask) >= ((next - hole) & slotMask)) {
            table[hole] = table[next];
            table[next] = 0;
            hole = next;
        }
        next = (next + 1) & slotMask;
    }
    uint32_t last = count - 1;
    if (r != last) {
        std::copy(row(last), row(last) + k, terms.begin() + static_cast<size_t>(r) * k);
        // The table entry still names the old id, so it is looked up by content. This works only
        // while the last row is still in terms, so the resize must follow.
        size_t ls = slotOf(row(r), hashTerms(row(r), k));
        table[ls] = (table[ls] & 0xFFFFFFFF00000000ull) | (r + 1);
    }
    terms.resize(static_cast<size_t>(last) * k);
    count = last;
    orderBroken = true;
    return true;
}

void TUPLESET::clear()
{
    count = 0;
    terms.clear();
    std::fill(table.begin(), table.end(), 0);
    order.clear();
    orderBroken = false;
}

const std::vector<uint32_t>& TUPLESET::sorted() const
{
    auto less = [this](uint32_t a, uint32_t b) { return compareRows(row(a), row(b), k) < 0; };
    // Ids may have changed owners, so no part of the old order can be reused.
    if (orderBroken) {
        order.clear();
        orderBroken = false;
    }
    size_t done = order.size();
    if (done == count) return order;
    for (uint32_t r = static_cast<uint32_t>(done); r < count; ++r) order.push_back(r);
    // Rows are usually added in order (facts are often sorted); check first.
    bool inOrder = true;
    // Starting at done also checks the seam between the old prefix and the new ids: with done = 3
    // and count = 5 the pairs (2,3) and (3,4) are compared.
    for (size_t i = std::max<size_t>(done, 1); i < order.size() && inOrder; ++i) inOrder = less(order[i - 1], order[i]);
    if (!inOrder) {
        sortRows(*this, order.data() + done, order.data() + order.size());
        // Only the new tail was sorted; merging it in spares sorting the prefix again.
        if (done) std::inplace_merge(order.begin(), order.begin() + done, order.end(), less);
    }
    return order;
}

size_t TUPLESET::memoryBytes() const
{
    return terms.capacity() * sizeof(TERM) + table.capacity() * sizeof(uint64_t) + order.capacity() * sizeof(uint32_t);
}
