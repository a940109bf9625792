// The comparison table of the branching heuristic and the combinations of
// a literal's lookahead with its complement's. "Better" means: more
// must-be-true atoms eliminated than introduced (fewer open obligations
// left), more rules satisfied, lower cost, and so on; the sequence of
// criteria picks which of these count and in which order.
#include "generate/heuristic_compare.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include "base/messages.h"

namespace {

// The arithmetic below saturates at these bounds. Signed overflow is undefined in C++, and a
// wrapped result could turn the order of two literals round, while a clamped one keeps the right
// sign.
constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

int64_t add(int64_t a, int64_t b)
{
    int64_t r;
    // A sum overflows only when both operands have the same sign, so the sign of b tells the
    // direction.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? MAX : MIN;
    return r;
}

int64_t sub(int64_t a, int64_t b)
{
    int64_t r;
    // Subtracting a negative b can only overflow upwards, a positive b only downwards.
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? MAX : MIN;
    return r;
}

int64_t mul(int64_t a, int64_t b)
{
    int64_t r;
    // An overflowing product has two non-zero factors, so equal signs mean too large and different
    // signs too small.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) == (b < 0) ? MAX : MIN;
    return r;
}

int64_t wide(int v) { return v; }
int64_t wide(unsigned v) { return v; }
int64_t wide(int64_t v) { return v; }
// Clamped because a plain cast would make a huge cost negative and so the best one; two costs
// above MAX compare as equal.
int64_t wide(uint64_t v) { return v > static_cast<uint64_t>(MAX) ? MAX : static_cast<int64_t>(v); }

int sign(int64_t v) { return (v > 0) - (v < 0); }

// Field readers shared by both counter records.
template <class C>
int64_t net(const C& c)
{
    return sub(wide(c.mbtEliminated), wide(c.mbtIntroduced));
}
template <class C>
int64_t net2(const C& c)
{
    return sub(wide(c.mbt2Eliminated), wide(c.mbt2Introduced));
}
template <class C>
int64_t net3(const C& c)
{
    return sub(wide(c.mbt3Eliminated), wide(c.mbt3Introduced));
}

// Compares two per-level arrays from the highest level down; `lowerIsBetter`
// for costs. Absent arrays compare as equal.
template <class A>
int compareLevels(const A& x, const A& y, bool lowerIsBetter)
{
    if (x.empty() || y.empty()) return 0;
    // The highest differing level decides: costs {5, 2} against {1, 3} differ at index 1, where 2
    // < 3 returns 1 for x, and index 0 is not read. Levels beyond the shorter array are ignored.
    for (size_t l = std::min(x.size(), y.size()); l-- > 0;) {
        int64_t a = wide(x[l]), b = wide(y[l]);
        if (a != b) return (a < b) == lowerIsBetter ? 1 : -1;
    }
    return 0;
}

// Scaled by 1000 so that integer division keeps some precision: 3 rules and 1 true atom give 3000
// / 2 = 1500. The added 1 keeps the divisor off zero when no atom is true.
template <class C>
int64_t nonHcfRatio(const C& c)
{
    int64_t divisor = add(wide(c.trueInNonHcfComponents), 1);
    if (divisor <= 0) divisor = 1;
    return mul(wide(c.nonHcfRulesTrueBodyTrueHead), 1000) / divisor;
}

// An index of 1000 or more compares as index - 1000 with the sign
// reversed: each thousand flips the sign once (counted, not recursed, as
// an index may be in the billions).
int reversals(unsigned index) { return (index / 1000) % 2 ? -1 : 1; }

[[noreturn]] void invalidIndex(unsigned index)
{
    ExitWithError(std::to_string(index) + ": Invalid heuristic comparison index.");
}

// A positive result prefers x, a negative one y, and 0 leaves the choice to the next criterion. It
// serves plain and combined counters alike. A case added here must be added to validIndex too, or
// checkSequence refuses its index.
template <class C>
int compareCounters(unsigned index, const C& x, const C& y)
{
    // 1007 compares as 7 reversed, 2007 as plain 7. The remainder is below 1000, so the recursion
    // is one call deep.
    if (index >= 1000) return reversals(index) * compareCounters(index % 1000, x, y);
#define DELTA(field) sub(wide(x.field), wide(y.field))
    switch (index) {
    case 0: return sign(sub(net(x), net(y)));
    case 1:
        // Abstains when just one side eliminates nothing. With 0 eliminated and 0 introduced
        // against 3 and 1, case 0 prefers y (net 0 against 2), but this case returns 0.
        if ((x.mbtEliminated == 0) != (y.mbtEliminated == 0)) return 0;
        return sign(sub(net(x), net(y)));
    case 2: return sign(sub(net2(x), net2(y)));
    case 3:
        if ((x.mbtEliminated == 0) != (y.mbtEliminated == 0)) return 0;
        return sign(sub(net2(x), net2(y)));
    case 4: return sign(sub(net3(x), net3(y)));
    case 5:
        if ((x.mbtEliminated == 0) != (y.mbtEliminated == 0)) return 0;
        return sign(sub(net3(x), net3(y)));
    case 6: return sign(DELTA(rulesSatisfied));
    case 7: return compareLevels(x.costAfterLookahead, y.costAfterLookahead, true);
    case 8: return compareLevels(x.weakSatisfiedPerLevel, y.weakSatisfiedPerLevel, false);
    case 9: return sign(DELTA(mbtEliminated));
    case 10: return sign(DELTA(mbt2Eliminated));
    case 11: return sign(DELTA(mbt3Eliminated));
    case 12: {
        // Never 0: two items are always told apart.
        for (int64_t d : {sub(net(x), net(y)), sub(net2(x), net2(y)), sub(net3(x), net3(y)),
                          DELTA(criticalRulesSatisfied)})
            if (d) return sign(d);
        if (int c = compareLevels(x.costAfterLookahead, y.costAfterLookahead, true)) return c;
        if (int c = compareLevels(x.weakSatisfiedPerLevel, y.weakSatisfiedPerLevel, false)) return c;
        for (int64_t d : {DELTA(mbtEliminated), DELTA(mbt2Eliminated), DELTA(mbt3Eliminated)})
            if (d) return sign(d);
        return 1;
    }
    case 13: {
        bool a = x.mbtEliminated != 0, b = y.mbtEliminated != 0;
        return a == b ? 0 : (a ? 1 : -1);
    }
    case 14: {
        // Weighs the obligations left: fewer introduced, more eliminated.
        int64_t d = sub(sub(wide(x.mbtIntroduced), wide(x.mbtEliminated)),
                        sub(wide(y.mbtIntroduced), wide(y.mbtEliminated)));
        d = add(d, sub(sub(wide(x.mbt3Introduced), wide(x.mbt3Eliminated)),
                       sub(wide(y.mbt3Introduced), wide(y.mbt3Eliminated))));
        d = add(d, mul(2, sub(sub(wide(x.mbt2Introduced), wide(x.mbt2Eliminated)),
                              sub(wide(y.mbt2Introduced), wide(y.mbt2Eliminated)))));
        return sign(d);
    }
    case 15: return sign(DELTA(criticalRulesSatisfied));
    case 16:
        return sign(sub(sub(wide(x.criticalRulesSatisfied), wide(x.rulesReduced)),
                        sub(wide(y.criticalRulesSatisfied), wide(y.rulesReduced))));
    case 21: return sign(DELTA(atomsDerived));
    case 29:
    case 30:
    case 31:
    case 33: {
        // Weighted sums of the net eliminations by support count.
        int64_t d0 = sub(net(x), net(y));
        int64_t d2 = sub(sub(wide(x.mbt2Introduced), wide(x.mbt2Eliminated)),
                         sub(wide(y.mbt2Introduced), wide(y.mbt2Eliminated)));
        int64_t d3 = sub(sub(wide(x.mbt3Introduced), wide(x.mbt3Eliminated)),
                         sub(wide(y.mbt3Introduced), wide(y.mbt3Eliminated)));
        int64_t w0 = 1, w2 = 24, w3 = 4;
        if (index == 30) w2 = 8, w3 = 2;
        else if (index == 31) w2 = 3, w3 = 1;
        else if (index == 33) w0 = 4, w2 = 5, w3 = 2;
        return sign(add(add(mul(w0, d0), mul(w2, d2)), mul(w3, d3)));
    }
    case 34: {
        int64_t d2 = sub(sub(wide(x.mbt2Introduced), wide(x.mbt2Eliminated)),
                         sub(wide(y.mbt2Introduced), wide(y.mbt2Eliminated)));
        int64_t d3 = sub(sub(wide(x.mbt3Introduced), wide(x.mbt3Eliminated)),
                         sub(wide(y.mbt3Introduced), wide(y.mbt3Eliminated)));
        auto all = [](const C& c) {
            int64_t e = add(add(wide(c.mbtEliminated), wide(c.mbt2Eliminated)), wide(c.mbt3Eliminated));
            int64_t i = add(add(wide(c.mbtIntroduced), wide(c.mbt2Introduced)), wide(c.mbt3Introduced));
            return sub(e, i);
        };
        return sign(add(add(mul(16, d2), mul(12, d3)), mul(9, sub(all(x), all(y)))));
    }
    case 37: return sign(sub(nonHcfRatio(x), nonHcfRatio(y)));
    default: invalidIndex(index);
    }
#undef DELTA
}

enum KEY_KIND : uint8_t { KEY_VALUE, KEY_EQUAL, KEY_PAIR };

// The criteria that compare one number per side, sign(K(x) - K(y)), give
// that number; per-level arrays that are absent make the criterion equal
// whatever the other side holds. Everything else needs both sides.
template <class C>
KEY_KIND keyOf(unsigned index, const C& c, int64_t& key)
{
    // Expects the index without its thousands. The keys must order items exactly as
    // compareCounters does, so a criterion changed there has to change here and in keyOfCombined
    // as well.
    switch (index) {
    case 0:
    case 2:
    case 4:
        key = index == 0 ? net(c) : index == 2 ? net2(c) : net3(c);
        return KEY_VALUE;
    case 6: key = wide(c.rulesSatisfied); return KEY_VALUE;
    case 7: return c.costAfterLookahead.empty() ? KEY_EQUAL : KEY_PAIR;
    case 8: return c.weakSatisfiedPerLevel.empty() ? KEY_EQUAL : KEY_PAIR;
    case 9: key = wide(c.mbtEliminated); return KEY_VALUE;
    case 10: key = wide(c.mbt2Eliminated); return KEY_VALUE;
    case 11: key = wide(c.mbt3Eliminated); return KEY_VALUE;
    case 13: key = c.mbtEliminated != 0; return KEY_VALUE;
    case 15: key = wide(c.criticalRulesSatisfied); return KEY_VALUE;
    case 16: key = sub(wide(c.criticalRulesSatisfied), wide(c.rulesReduced)); return KEY_VALUE;
    case 21: key = wide(c.atomsDerived); return KEY_VALUE;
    case 37: key = nonHcfRatio(c); return KEY_VALUE;
    // Conditional and weighted criteria end here. So does an unknown index, which therefore still
    // reaches invalidIndex through the pair comparison.
    default: return KEY_PAIR;
    }
}

// The same for the combination of a literal's counters x with its
// complement's y, combining only the fields the criterion reads.
KEY_KIND keyOfCombined(unsigned index, unsigned c, const HeuristicCounters& x, const HeuristicCounters& y,
                       int64_t& key)
{
    auto combine = [c](int64_t a, int64_t b) { return GreaterEqualHeuristic::CombineHeuristics(c, a, b); };
#define COMBINED(field) combine(wide(x.field), wide(y.field))
    switch (index) {
    case 0: key = combine(net(x), net(y)); return KEY_VALUE;
    case 2: key = combine(net2(x), net2(y)); return KEY_VALUE;
    case 4: key = combine(net3(x), net3(y)); return KEY_VALUE;
    case 6: key = COMBINED(rulesSatisfied); return KEY_VALUE;
    // Combined per-level arrays are as long as the shorter of the two.
    case 7: return x.costAfterLookahead.empty() || y.costAfterLookahead.empty() ? KEY_EQUAL : KEY_PAIR;
    case 8: return x.weakSatisfiedPerLevel.empty() || y.weakSatisfiedPerLevel.empty() ? KEY_EQUAL : KEY_PAIR;
    case 9: key = COMBINED(mbtEliminated); return KEY_VALUE;
    case 10: key = COMBINED(mbt2Eliminated); return KEY_VALUE;
    case 11: key = COMBINED(mbt3Eliminated); return KEY_VALUE;
    case 13: key = COMBINED(mbtEliminated) != 0; return KEY_VALUE;
    case 15: key = COMBINED(criticalRulesSatisfied); return KEY_VALUE;
    // Unlike the net values above, the parts are combined first and subtracted afterwards, because
    // compareCounters does the same on the combined record. The two orders differ for combinations
    // that are not linear.
    case 16: key = sub(COMBINED(criticalRulesSatisfied), COMBINED(rulesReduced)); return KEY_VALUE;
    case 21: key = COMBINED(atomsDerived); return KEY_VALUE;
    case 37: {
        // Holds just the two fields nonHcfRatio reads, so the ratio is taken from combined values
        // without filling a whole WIDE_COUNTERS.
        struct {
            int64_t nonHcfRulesTrueBodyTrueHead, trueInNonHcfComponents;
        } w{COMBINED(nonHcfRulesTrueBodyTrueHead), COMBINED(trueInNonHcfComponents)};
        key = nonHcfRatio(w);
        return KEY_VALUE;
    }
    default: return KEY_PAIR;
    }
#undef COMBINED
}

}  // namespace

// Computes no key yet: it sizes the arrays and marks them empty, and fillKeys does the work when a
// comparison first needs a position. Call it again after the item's counters or the sequence
// change; compareKeyed cannot tell that stored keys are out of date.
void GreaterEqualHeuristic::computeKeys(HeuristicItem& item) const
{
    item.keys.resize(sequence.size());
    item.kinds.resize(sequence.size());
    item.keyCount = 0;
    item.keyedCombined = item.hasComplement;
    item.keyed = true;
}

// Extends the stored keys up to position last and keeps the earlier ones. It needs arrays sized by
// computeKeys and keyCount <= last, which compareKeyed checks. The item is const, yet its key
// fields are written, since they only cache what its counters already determine.
void GreaterEqualHeuristic::fillKeys(const HeuristicItem& item, size_t last) const
{
    for (size_t i = item.keyCount; i <= last; ++i) {
        unsigned index = sequence[i];
        // The reversal is not part of the key: 1009 and 9 store the same number, and compareKeyed
        // applies the sign.
        index %= 1000;
        int64_t key = 0;
        KEY_KIND kind;
        if (item.hasComplement && i < combination.size()) {
            // Indices 1, 3 and 5 look at both sides; they are left to the pair.
            kind = keyOfCombined(index, combination[i], item.counters, item.complement, key);
        } else {
            kind = keyOf(index, item.counters, key);
        }
        item.keys[i] = key;
        item.kinds[i] = kind;
    }
    item.keyCount = last + 1;
}

int GreaterEqualHeuristic::compareKeyed(const HeuristicItem& x, const HeuristicItem& y) const
{
    bool combinedMode = x.hasComplement && y.hasComplement;
    // Keys count only if both items were prepared for the mode of this pair. When just one has a
    // complement, its keys hold combined values while the pair must be judged by the literals' own
    // counters, so compare takes over.
    if (!x.keyed || !y.keyed || x.keyedCombined != combinedMode || y.keyedCombined != combinedMode ||
        x.keys.size() != sequence.size() || y.keys.size() != sequence.size())
        return compare(x, y);
    for (size_t i = 0; i < sequence.size(); ++i) {
        // Filling on demand means that a pair decided by the first criterion costs at most one key
        // per item.
        if (x.keyCount <= i) fillKeys(x, i);
        if (y.keyCount <= i) fillKeys(y, i);
        uint8_t kx = x.kinds[i], ky = y.kinds[i];
        if (kx == KEY_EQUAL || ky == KEY_EQUAL) continue;
        int r;
        if (kx == KEY_VALUE && ky == KEY_VALUE) {
            r = (x.keys[i] > y.keys[i]) - (x.keys[i] < y.keys[i]);
            // Needed on this path alone: compareByIndex receives the full index and reverses by
            // itself, so a second reversal there would cancel the first.
            r *= reversals(sequence[i]);
        } else {
            r = combinedMode && i < combination.size() ? compareByIndex(sequence[i], combination[i], x, y)
                                                       : compareByIndex(sequence[i], x.counters, y.counters);
        }
        if (r) return r;
    }
    return 0;
}

// The thousands carry only the reversal, so 1037 is as valid as 37. The list has to match the
// cases of compareCounters.
bool GreaterEqualHeuristic::validIndex(unsigned index)
{
    index %= 1000;
    return index <= 16 || index == 21 || index == 29 || index == 30 || index == 31 || index == 33 || index == 34 ||
           index == 37;
}

// Rejects a bad sequence up front; otherwise the error would appear only once a comparison stayed
// tied up to the bad position.
void GreaterEqualHeuristic::checkSequence(const std::vector<unsigned>& sequence)
{
    // Reported as the comparison itself would: 1017 compares as 17.
    for (unsigned index : sequence)
        if (!validIndex(index)) invalidIndex(index % 1000);
}

int GreaterEqualHeuristic::compareByIndex(unsigned index, const HeuristicCounters& x, const HeuristicCounters& y) const
{
    return compareCounters(index, x, y);
}

// Merges one number of a literal (a) with that of its complement (b). Case 4 alone depends on
// which is which. An unlisted c gives 0 whatever the input, so the values built on it tie.
int64_t GreaterEqualHeuristic::CombineHeuristics(unsigned c, int64_t a, int64_t b)
{
    switch (c) {
    case 0: return add(a, b);
    case 1: return mul(a, b);
    case 2:
        // Progress on both sides outweighs the same total on one: 2 and 3 give 5 + 1024 * 6 =
        // 6149, while 0 and 5 give 5.
        if (a >= 0 && b >= 0) return add(add(a, b), mul(1024, mul(a, b)));
        if (add(a, b) < 0) return add(a, b);
        return sub(add(a, b), mul(1024, mul(a, b)));
    // The added 1 keeps a zero on one side from wiping out the other: 0 and 4 give 5, where case 1
    // gives 0.
    case 3: return mul(add(a, 1), add(b, 1));
    case 4: return add(mul(2, a), b);
    case 5: return std::min(a, b);
    case 6: return std::max(a, b);
    case 7: return add(std::min(a, b), mul(2, add(a, b)));
    // Favours balance at equal totals: 3 and 3 give 9 + 12 = 21, while 5 and 1 give 15 + 4 = 19.
    case 8: return add(mul(3, std::max(a, b)), mul(4, std::min(a, b)));
    default: return 0;
    }
}

// Combines field by field into a record with the same field names, so that compareCounters can
// read it like plain counters. Old contents of these fields are overwritten, which lets combined()
// reuse one buffer per item.
void GreaterEqualHeuristic::CombineHeuristics(unsigned c, const HeuristicItem& item, WIDE_COUNTERS& out)
{
    const HeuristicCounters& x = item.counters;
    const HeuristicCounters& y = item.complement;
#define COMBINE(field) out.field = CombineHeuristics(c, wide(x.field), wide(y.field))
    COMBINE(mbtEliminated);
    COMBINE(mbt2Eliminated);
    COMBINE(mbt3Eliminated);
    COMBINE(mbtIntroduced);
    COMBINE(mbt2Introduced);
    COMBINE(mbt3Introduced);
    COMBINE(rulesSatisfied);
    COMBINE(criticalRulesSatisfied);
    COMBINE(rulesReduced);
    COMBINE(atomsDerived);
    COMBINE(nonHcfRulesTrueBodyTrueHead);
    COMBINE(trueInNonHcfComponents);
#undef COMBINE
    // resize() keeps the capacity: after the first call nothing is allocated.
    auto levels = [c](const std::vector<uint64_t>& a, const std::vector<uint64_t>& b, std::vector<int64_t>& o) {
        size_t n = std::min(a.size(), b.size());
        o.resize(n);
        for (size_t l = 0; l < n; ++l) o[l] = CombineHeuristics(c, wide(a[l]), wide(b[l]));
    };
    levels(x.costAfterLookahead, y.costAfterLookahead, out.costAfterLookahead);
    levels(x.weakSatisfiedPerLevel, y.weakSatisfiedPerLevel, out.weakSatisfiedPerLevel);
    // Kept apart because combining differences is not the same as subtracting combined parts. For
    // c = 1, a literal with 3 eliminated and 1 introduced and a complement with 4 and 1 give 2 * 3
    // = 6 here, but 12 - 1 = 11 from the parts.
    out.combinedNet[0] = CombineHeuristics(c, net(x), net(y));
    out.combinedNet[1] = CombineHeuristics(c, net2(x), net2(y));
    out.combinedNet[2] = CombineHeuristics(c, net3(x), net3(y));
}

// What counts as none depends on c: the product (1) is already 0 when one side eliminates nothing,
// the sum (0) only when both do.
bool GreaterEqualHeuristic::exactlyOneHCHasNoMBTEliminated(unsigned c, const HeuristicItem& x,
                                                           const HeuristicItem& y) const
{
    bool a = CombineHeuristics(c, x.counters.mbtEliminated, x.complement.mbtEliminated) == 0;
    bool b = CombineHeuristics(c, y.counters.mbtEliminated, y.complement.mbtEliminated) == 0;
    return a != b;
}

int GreaterEqualHeuristic::compareByIndex(unsigned index, unsigned c, const HeuristicItem& x,
                                          const HeuristicItem& y) const
{
    if (index >= 1000) return reversals(index) * compareByIndex(index % 1000, c, x, y);
    const WIDE_COUNTERS& a = combined(c, x);
    const WIDE_COUNTERS& b = combined(c, y);
    // index / 2 selects the net value: 0 and 1 use entry 0, 2 and 3 entry 1, 4 and 5 entry 2. The
    // odd ones add the abstention of compareCounters, tested on the combined count.
    if (index <= 5) {
        // The net values themselves are combined, not their parts.
        if (index % 2 == 1 && (a.mbtEliminated == 0) != (b.mbtEliminated == 0)) return 0;
        return sign(sub(a.combinedNet[index / 2], b.combinedNet[index / 2]));
    }
    return compareCounters(index, a, b);
}

// A cache of one entry per item, keyed by c: repeated comparisons with the same combination cost
// nothing more, a different c recomputes. The reference points into the item, so a later call with
// another c overwrites what it shows. If the counters change, combinedWith must be reset.
const WIDE_COUNTERS& GreaterEqualHeuristic::combined(unsigned c, const HeuristicItem& item)
{
    if (item.combinedWith != static_cast<int64_t>(c)) {
        CombineHeuristics(c, item, item.combined);
        item.combinedWith = c;
    }
    return item.combined;
}

// The first criterion that is not tied decides. Entry i of combination belongs to entry i of
// sequence: with sequence {0, 2, 4} and combination {2}, only the first criterion looks at the
// complements and the others read the literals' own counters. compareKeyed must give this same
// order.
int GreaterEqualHeuristic::compare(const HeuristicItem& x, const HeuristicItem& y) const
{
    bool combined = x.hasComplement && y.hasComplement;
    for (size_t i = 0; i < sequence.size(); ++i) {
        int r = combined && i < combination.size() ? compareByIndex(sequence[i], combination[i], x, y)
                                                   : compareByIndex(sequence[i], x.counters, y.counters);
        if (r) return r;
    }
    return 0;
}

// Decides which side of one item to prefer, by the same sequence but on plain counters;
// combination plays no part. Positive favours the literal, negative its complement, and 0 means a
// tie or no complement to compare with.
int GreaterEqualHeuristic::compareWithComplement(const HeuristicItem& item) const
{
    if (!item.hasComplement) return 0;
    for (unsigned index : sequence)
        if (int r = compareByIndex(index, item.counters, item.complement)) return r;
    return 0;
}
