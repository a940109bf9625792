// Aggregate functions and atoms: the bounds each function keeps as elements
// are added and decided, saturation, the order of aggregate atoms, the
// sharing of functions between ground atoms, and the monotone parts.
#include <gtest/gtest.h>

#include <memory>

#include "core/aggregate.h"
#include "core/atom.h"

namespace {

// Builds aggregate functions and ground aggregate atoms by hand and checks their bounds, order,
// sharing and truth. The bounds tests get a bare function from this helper and feed it through
// updateBounds, where a call with one argument adds an undefined element and a call with two
// decides it. The atom tests use groundAggregate instead, which writes guards, elements and bounds
// straight into the object, so they do not depend on how bounds are computed.
std::unique_ptr<AGGREGATEFUNCTION> function(int type)
{
    registerBuiltins();
    return std::unique_ptr<AGGREGATEFUNCTION>(makeAggregateFunction(type, TERMS{TERM::variable(0)}, {}));
}

// One step on a function: add an undefined element, or decide one.
struct STEP {
    enum { ADD, TRUE, FALSE } kind;
    int64_t value;
};

// The steps run in order, and lo and hi are the bounds expected after the last one. Each TRUE or
// FALSE step names a value that an earlier step of the same case has added.
struct BOUNDS_CASE {
    const char* what;
    int type;
    std::vector<STEP> steps;
    AGGVALUE lo, hi;
};

// lo and hi enclose the values still possible when undefined elements may go either way. For the
// count case, three additions allow 0 to 3, the true element lifts lo to 1 and the false one
// brings hi down to 2. For the sum of 3 and -2 with 3 true, the result is 1 if -2 becomes true and
// 3 if not.
TEST(AggregateBounds, FollowTheElementsOfEachFunction)
{
    // A minimum over no elements is the largest value and a maximum over none the smallest, so the
    // first element taken in replaces it. This is why the two empty cases expect INF and NINF for
    // both bounds.
    const AGGVALUE INF = AGG_MAX_VALUE, NINF = AGG_MIN_VALUE;
    using S = STEP;
    const BOUNDS_CASE cases[] = {
        {"count: three undefined, one true, one false", AGGREGATEFUNCTION::COUNT,
         {{S::ADD, 1}, {S::ADD, 2}, {S::ADD, 3}, {S::TRUE, 1}, {S::FALSE, 2}}, 1, 2},
        {"sum: a negative undefined value lowers lo only", AGGREGATEFUNCTION::SUM,
         {{S::ADD, 3}, {S::ADD, -2}, {S::TRUE, 3}}, 1, 3},
        {"sum: the negative value decided false", AGGREGATEFUNCTION::SUM,
         {{S::ADD, 3}, {S::ADD, -2}, {S::TRUE, 3}, {S::FALSE, -2}}, 3, 3},
        {"times: an undefined zero lets the product drop to 0", AGGREGATEFUNCTION::TIMES,
         {{S::ADD, 2}, {S::ADD, 0}, {S::ADD, 3}, {S::TRUE, 2}}, 0, 6},
        {"times: the zero false, the 3 false", AGGREGATEFUNCTION::TIMES,
         {{S::ADD, 2}, {S::ADD, 0}, {S::ADD, 3}, {S::TRUE, 2}, {S::FALSE, 0}, {S::FALSE, 3}}, 2, 2},
        {"times: a true zero makes it 0", AGGREGATEFUNCTION::TIMES, {{S::ADD, 5}, {S::ADD, 0}, {S::TRUE, 0}}, 0, 0},
        {"min: nothing true, nothing undefined", AGGREGATEFUNCTION::MIN, {}, INF, INF},
        {"min: undefined 2 and true 5", AGGREGATEFUNCTION::MIN, {{S::ADD, 5}, {S::ADD, 2}, {S::TRUE, 5}}, 2, 5},
        {"max: nothing at all", AGGREGATEFUNCTION::MAX, {}, NINF, NINF},
        {"max: true 2, undefined 7", AGGREGATEFUNCTION::MAX, {{S::ADD, 2}, {S::ADD, 7}, {S::TRUE, 2}}, 2, 7},
        {"sum: large values saturate", AGGREGATEFUNCTION::SUM,
         {{S::ADD, AGG_MAX_VALUE}, {S::ADD, AGG_MAX_VALUE}, {S::TRUE, AGG_MAX_VALUE}}, AGG_MAX_VALUE, AGG_MAX_VALUE},
    };
    for (const BOUNDS_CASE& c : cases) {
        auto f = function(c.type);
        for (const STEP& s : c.steps) {
            TERM v = TERM::integer(s.value);
            if (s.kind == STEP::ADD) f->updateBounds(v);
            else f->updateBounds(v, s.kind == STEP::TRUE);
        }
        f->finishBounds();
        EXPECT_EQ(f->lo, c.lo) << c.what;
        EXPECT_EQ(f->hi, c.hi) << c.what;
    }
}

// Symbolic constants have no numeric value, so only their number can matter: two undefined
// elements allow 0 to 2, and deciding red true leaves 1 to 2.
TEST(AggregateBounds, CountTakesElementsWhateverTheirValues)
{
    auto f = function(AGGREGATEFUNCTION::COUNT);
    f->updateBounds(TERM::constant("red"));
    f->updateBounds(TERM::constant("blue"));
    f->updateBounds(TERM::constant("red"), true);
    EXPECT_EQ(f->lo, 1);
    EXPECT_EQ(f->hi, 2);
}

TEST(AggregateBounds, SaturatingArithmeticClamps)
{
    EXPECT_EQ(saturatingAdd(AGG_MAX_VALUE, 1), AGG_MAX_VALUE);
    EXPECT_EQ(saturatingAdd(AGG_MIN_VALUE, -1), AGG_MIN_VALUE);
    // The exact product is 2 to the power 80, which does not fit in int64_t, so the clamp has to
    // replace the product rather than correct a wrapped result. The next check does the same with
    // a negative sign.
    EXPECT_EQ(saturatingMul(int64_t(1) << 40, int64_t(1) << 40), AGG_MAX_VALUE);
    EXPECT_EQ(saturatingMul(-(int64_t(1) << 40), int64_t(1) << 40), AGG_MIN_VALUE);
    EXPECT_EQ(saturatingMul(6, 7), 42);
}

// Each pair in set is an element value and the index of its ground atom. lo and hi are stored as
// given and not checked against set, so a caller can describe a part that is already certain by
// shifting both bounds.
AGGREGATEATOM groundAggregate(int type, int64_t lower, int64_t upper, std::vector<std::pair<int64_t, unsigned>> set,
                              AGGVALUE lo, AGGVALUE hi)
{
    AGGREGATEATOM a;
    a.function.reset(makeAggregateFunction(type, TERMS{TERM::variable(0)}, {}));
    a.lowerGuard = TERM::integer(lower);
    a.upperGuard = TERM::integer(upper);
    // An empty list leaves the function's set as makeAggregateFunction made it; the tests that
    // look only at guards and bounds rely on this.
    if (!set.empty()) {
        a.function->set = std::make_unique<AGGREGATESET>();
        for (auto [v, g] : set) a.function->set->emplace(TERM::integer(v), GATOM::fromIndex(g));
    }
    a.function->lo = lo;
    a.function->hi = hi;
    return a;
}

TEST(AggregateAtoms, DifferentAggregatesNeverCompareEqual)
{
    // Each entry of others departs from base in the respect named beside it, so a comparison that
    // skips that field would return 0. The entry with fewer elements also has a lower hi, since
    // one count element can reach only 1.
    const AGGREGATEATOM base = groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}, {2, 1}}, 0, 2);
    const AGGREGATEATOM others[] = {
        groundAggregate(AGGREGATEFUNCTION::SUM, 1, 5, {{1, 0}, {2, 1}}, 0, 2),    // function
        groundAggregate(AGGREGATEFUNCTION::COUNT, 2, 5, {{1, 0}, {2, 1}}, 0, 2),  // lower guard
        groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 4, {{1, 0}, {2, 1}}, 0, 2),  // upper guard
        groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}, {3, 1}}, 0, 2),  // element value
        groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}, {2, 2}}, 0, 2),  // element atom
        groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}}, 0, 1),          // fewer elements
        groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}, {2, 1}}, 1, 3),  // certain part
    };
    // The second operand is built separately, so equality has to come from the contents and not
    // from the address of the function or its set.
    EXPECT_EQ(compareAggregates(base, groundAggregate(AGGREGATEFUNCTION::COUNT, 1, 5, {{1, 0}, {2, 1}}, 0, 2)), 0);
    for (const AGGREGATEATOM& o : others) {
        int forth = compareAggregates(base, o), back = compareAggregates(o, base);
        EXPECT_NE(forth, 0);
        // Swapping the operands must turn the sign around, as a consistent order requires.
        EXPECT_EQ(forth < 0, back > 0);
    }
}

// a and b differ only in their guards, which belong to the atom, so they end up with one function
// index. c has the same elements but a certain part of 2, which moves the bounds from 0 and 13 to
// 2 and 15; it needs its own function yet still shares the set.
TEST(AggregateAtoms, EqualSetsAndBoundsShareOneFunction)
{
    AGGREGATEATOM a = groundAggregate(AGGREGATEFUNCTION::SUM, 1, 5, {{4, 7}, {9, 8}}, 0, 13);
    AGGREGATEATOM b = groundAggregate(AGGREGATEFUNCTION::SUM, 3, 9, {{4, 7}, {9, 8}}, 0, 13);
    AGGREGATEATOM c = groundAggregate(AGGREGATEFUNCTION::SUM, 1, 5, {{4, 7}, {9, 8}}, 2, 15);
    a.moveToHashes();
    b.moveToHashes();
    c.moveToHashes();
    EXPECT_EQ(a.functionIndex, b.functionIndex);
    EXPECT_NE(a.functionIndex, c.functionIndex);
    EXPECT_EQ(a.getFunction().setIndex, c.getFunction().setIndex);
    EXPECT_EQ(a.getFunction().hi, 13);
}

// A count can only grow as more elements become true, so 2 <= count <= 4 splits into the monotone
// part count >= 2 and the antimonotone part count <= 4.
TEST(AggregateAtoms, MonotonePartsAndTheirComplements)
{
    AGGREGATEATOM count = groundAggregate(AGGREGATEFUNCTION::COUNT, 2, 4, {}, 0, 0);
    AGGREGATEATOM m = count.getMonotonePart(), anti = count.getAntimonotonePart();
    EXPECT_TRUE(m.isMonotone());
    EXPECT_EQ(m.lowerGuard.getInt(), 2);
    EXPECT_TRUE(anti.isAntimonotone());
    EXPECT_EQ(anti.upperGuard.getInt(), 4);
    anti.switchToMonotone();  // not (count <= 4): count >= 5
    EXPECT_TRUE(anti.isMonotone());
    EXPECT_EQ(anti.lowerGuard.getInt(), 5);

    // The direction is reversed for a minimum: further true elements can only lower it, so a lower
    // guard is antimonotone here and its complement becomes an upper guard.
    AGGREGATEATOM min = groundAggregate(AGGREGATEFUNCTION::MIN, 3, AGG_MAXINT, {}, 0, 0);
    EXPECT_TRUE(min.isAntimonotone());
    min.switchToMonotone();  // not (min >= 3): min <= 2
    EXPECT_TRUE(min.isMonotone());
    EXPECT_EQ(min.upperGuard.getInt(), 2);
}

TEST(AggregateAtoms, TruthFromTheBounds)
{
    AGGREGATEATOM a = groundAggregate(AGGREGATEFUNCTION::COUNT, 2, 3, {}, 2, 3);
    EXPECT_TRUE(a.isSatisfied());
    // The value may now be anything from 2 to 4 while the guards admit 2 and 3, so the atom is
    // neither satisfied nor violated.
    a.function->hi = 4;
    EXPECT_FALSE(a.isSatisfied());
    EXPECT_FALSE(a.isViolated());
    // With lo at 4 every possible value lies above the upper guard 3, which settles the atom as
    // violated.
    a.function->lo = 4;
    EXPECT_TRUE(a.isViolated());
    // No value is both at least 3 and at most 2, so the atom is violated although its bounds have
    // already met at 2.
    AGGREGATEATOM crossed = groundAggregate(AGGREGATEFUNCTION::COUNT, 3, 2, {}, 2, 2);
    EXPECT_TRUE(crossed.isViolated());
}

}  // namespace
