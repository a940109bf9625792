// The row tables under atom sets and the grounder's indexes: membership,
// erase, atom order, and the epoch rule that keeps an index's enumeration
// stable while new rows arrive.
#include <gtest/gtest.h>

#include <sstream>

#include "core/atomset.h"
#include "grounding/tuple_index.h"

namespace {

// Small tables are filled by hand and read back through each layer: TUPLESET for rows, TUPLEINDEX
// for buckets of rows sharing a key, VATOMSET for atoms by predicate. Rows are inserted out of
// order on purpose, so that a sorted result cannot come from insertion order. Pointers taken from
// the temporary rows built here last only until the end of the full expression.
TERMS row(std::initializer_list<TERM> t) { return TERMS(t); }

// Reads just the settled part of the bucket, in index order; the second argument of each row must
// be an integer.
std::vector<int64_t> secondArguments(const TUPLESET& set, const TUPLEINDEX& index, uint32_t bucket)
{
    std::vector<int64_t> out;
    for (uint32_t i = 0; i < index.settledSize(bucket); ++i) out.push_back(set.row(index.rowAt(bucket, i))[1].getInt());
    return out;
}

TEST(GroundStore, RowsEraseAndOrder)
{
    TUPLESET set(2);
    // Declarators are evaluated left to right, so gs_a is interned first; the order expected below
    // depends on it.
    TERM a = TERM::constant("gs_a"), b = TERM::constant("gs_b");
    for (int v : {5, 1, 3}) set.insert(row({b, TERM::integer(v)}).data());
    set.insert(row({a, TERM::integer(10)}).data());
    EXPECT_FALSE(set.insert(row({b, TERM::integer(1)}).data()).second);
    EXPECT_TRUE(set.erase(row({b, TERM::integer(5)}).data()));
    EXPECT_FALSE(set.contains(row({b, TERM::integer(5)}).data()));
    EXPECT_TRUE(set.contains(row({a, TERM::integer(10)}).data()));  // moved into the hole
    std::vector<std::string> order;
    for (uint32_t r : set.sorted()) {
        std::ostringstream s;
        s << set.row(r)[0] << ',' << set.row(r)[1];
        order.push_back(s.str());
    }
    // Constants by first interning (gs_a came first), integers by value.
    EXPECT_EQ(order, (std::vector<std::string>{"gs_a,10", "gs_b,1", "gs_b,3"}));
}

TEST(GroundStore, IndexEnumeratesInAtomOrderAndNotRowsOfTheCurrentEpoch)
{
    TUPLESET set(2);
    TERM k = TERM::constant("gs_k");
    for (int v : {7, 2}) set.insert(row({k, TERM::integer(v)}).data());
    std::vector<uint32_t> all{0, 1};
    sortRows(set, all.data(), all.data() + all.size());
    TUPLEINDEX index(set, 1, all);
    uint32_t epoch = 1;
    // The second argument is no part of the key: no row (gs_k, 0) exists, yet the bucket is found.
    uint32_t b = index.lookup(row({k, TERM::integer(0)}).data(), epoch);
    ASSERT_NE(b, TUPLEINDEX::NONE);
    EXPECT_EQ(secondArguments(set, index, b), (std::vector<int64_t>{2, 7}));
    // Added while a cursor may be open: not enumerated in this epoch.
    index.add(set.insert(row({k, TERM::integer(4)}).data()).first, epoch);
    EXPECT_EQ(secondArguments(set, index, index.lookup(row({k, TERM::integer(0)}).data(), epoch)),
              (std::vector<int64_t>{2, 7}));
    ++epoch;
    // At epoch 2 the row with 4, added in epoch 1, becomes visible, while the 1 added now must
    // wait for epoch 3, although both were added before the next lookup.
    index.add(set.insert(row({k, TERM::integer(1)}).data()).first, epoch);
    EXPECT_EQ(secondArguments(set, index, index.lookup(row({k, TERM::integer(0)}).data(), epoch)),
              (std::vector<int64_t>{2, 4, 7}));
    ++epoch;
    EXPECT_EQ(secondArguments(set, index, index.lookup(row({k, TERM::integer(0)}).data(), epoch)),
              (std::vector<int64_t>{1, 2, 4, 7}));
    EXPECT_EQ(index.lookup(row({TERM::constant("gs_other"), TERM::integer(0)}).data(), epoch), TUPLEINDEX::NONE);
}

TEST(GroundStore, AtomSetViewsWriteBack)
{
    registerBuiltins();
    TERMS one{TERM::integer(1)}, two{TERM::integer(2)};
    ATOM p1("gs_p", &one, PREDICATE_NAMES::UNDEF), p2("gs_p", &two, PREDICATE_NAMES::UNDEF);
    VATOMSET set;
    set.add(p2);
    // p1 and p2 share name and arity and so one slot. The insert must reach the set itself, not a
    // copy, for the checks below to hold.
    set.slotForWrite(p2.getIndex()).insert(p1);
    EXPECT_TRUE(set.contains(p1));
    EXPECT_EQ(set.size(), 2u);
    std::ostringstream out;
    set.printCensored(out, false);
    // Sorted by value, although gs_p(2) was added first.
    EXPECT_EQ(out.str(), "gs_p(1), gs_p(2)");
    EXPECT_EQ(set.slot(p1.getIndex()).size(), 2u);
    set.clearSlot(p1.getIndex());
    EXPECT_TRUE(set.empty());
}

}  // namespace
