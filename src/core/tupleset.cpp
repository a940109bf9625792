// Flat argument rows with an open-addressing membership table (linear
// probing, backward-shift deletion) and a lazily merged atom order.
#include "core/tupleset.h"

#include <algorithm>

int compareRows(const TERM* a, const TERM* b, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        if (a[i].type == b[i].type && a[i].index == b[i].index) continue;
        if (int c = compare(a[i], b[i])) return c;
    }
    return 0;
}

static inline uint64_t tagOf(uint64_t hash) { return hash >> 32 << 32; }

size_t TUPLESET::slotOf(const TERM* args, uint64_t hash) const
{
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
    slotMask = slots - 1;
    for (uint32_t r = 0; r < count; ++r) {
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
    if ((static_cast<size_t>(count) + 1) * 4 > table.size() * 3) rehash(table.empty() ? 16 : table.size() * 2);
    uint64_t h = hashTerms(args, k);
    size_t s = slotOf(args, h);
    if (table[s]) return {static_cast<uint32_t>(table[s]) - 1, false};
    uint32_t r = count++;
    table[s] = tagOf(h) | (r + 1);
    terms.insert(terms.end(), args, args + k);
    return {r, true};
}

uint32_t TUPLESET::find(const TERM* args) const
{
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
    if (orderBroken) {
        order.clear();
        orderBroken = false;
    }
    size_t done = order.size();
    if (done == count) return order;
    for (uint32_t r = static_cast<uint32_t>(done); r < count; ++r) order.push_back(r);
    // Rows are usually added in order (facts are often sorted); check first.
    bool inOrder = true;
    for (size_t i = std::max<size_t>(done, 1); i < order.size() && inOrder; ++i) inOrder = less(order[i - 1], order[i]);
    if (!inOrder) {
        std::sort(order.begin() + done, order.end(), less);
        if (done) std::inplace_merge(order.begin(), order.begin() + done, order.end(), less);
    }
    return order;
}

size_t TUPLESET::memoryBytes() const
{
    return terms.capacity() * sizeof(TERM) + table.capacity() * sizeof(uint64_t) + order.capacity() * sizeof(uint32_t);
}
