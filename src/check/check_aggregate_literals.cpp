// The aggregate literals of one check: their elements not false in I, the
// value of their certain elements, and how removing a set S of true atoms
// acts on them. A literal is judged over every extension of I with S false:
// it blocks when it is false in all of them, which for a total I is simply
// "false once S is false".
#include <algorithm>

#include "check/check_aggregates.h"
#include "check/check_steps.h"

namespace {

std::vector<const ATOM*> FlaggedAtom;  // per atom: the atom its flag below is for
std::vector<uint8_t> AggregateFlag;     // per atom: 1 aggregate atom, 0 not
std::vector<int32_t> LiteralSlot;    // per atom and sign: 1 + literal index, 0 none

AGGVALUE elementValueOf(const TERM& t) { return t.isInt() ? t.getInt() : 1; }

// The value the certain elements give, from the bounds grounding left.
AGGVALUE certainValue(const AGGREGATEFUNCTION& f)
{
    std::vector<AGGVALUE> bounds = f.groundBounds;
    if (bounds.empty()) {
        // Not interned through the table: its bounds are still the initial ones.
        std::vector<AGGVALUE*> locations;
        const_cast<AGGREGATEFUNCTION&>(f).boundLocations(locations);
        for (AGGVALUE* b : locations) bounds.push_back(*b);
    }
    switch (f.type) {
    case AGGREGATEFUNCTION::COUNT: return bounds[0];
    case AGGREGATEFUNCTION::SUM: {
        // lo counts the negative undefined elements as taken.
        AGGVALUE v = bounds[0];
        if (const AGGREGATESET* set = f.getSet())
            for (const auto& element : *set) {
                AGGVALUE w = elementValueOf(element.first);
                if (w < 0) v = saturatingAdd(v, -w);
            }
        return v;
    }
    case AGGREGATEFUNCTION::TIMES: return bounds.size() > 2 ? bounds[2] : 1;
    case AGGREGATEFUNCTION::MIN: return bounds.size() > 3 ? bounds[3] : AGG_MAX_VALUE;
    case AGGREGATEFUNCTION::MAX: return bounds.size() > 3 ? bounds[3] : AGG_MIN_VALUE;
    default: return 0;
    }
}

// The least and greatest value over the extensions of I with S false, and
// (#min, #max) whether some element that may be taken lies in the guards.
struct RANGE {
    AGGVALUE lo, hi;
    bool anyInGuards;
};

template <class IN_S>
RANGE rangeOf(const CHECK_AGG_LITERAL& lit, const CHECK_AGGREGATES& aggs, IN_S&& inS)
{
    const AGGVALUE L = lit.lower, U = lit.upper;
    auto inGuards = [&](AGGVALUE v) { return L <= v && v <= U; };
    RANGE r{0, 0, false};
    switch (lit.type) {
    case AGGREGATEFUNCTION::COUNT:
    case AGGREGATEFUNCTION::SUM: {
        bool count = lit.type == AGGREGATEFUNCTION::COUNT;
        r.lo = r.hi = lit.certain;
        for (uint32_t e = lit.begin; e < lit.end; ++e) {
            AGGVALUE w = count ? 1 : aggs.elementValue[e];
            if (aggs.elementTrue[e]) {
                if (inS(aggs.elementAtom[e])) continue;
                r.lo = saturatingAdd(r.lo, w);
                r.hi = saturatingAdd(r.hi, w);
            } else if (w < 0) {
                r.lo = saturatingAdd(r.lo, w);
            } else {
                r.hi = saturatingAdd(r.hi, w);
            }
        }
        break;
    }
    case AGGREGATEFUNCTION::TIMES: {
        AGGVALUE product = lit.certain, undefinedProduct = 1;
        bool undefinedZero = false;
        for (uint32_t e = lit.begin; e < lit.end; ++e) {
            AGGVALUE v = aggs.elementValue[e];
            if (aggs.elementTrue[e]) {
                if (!inS(aggs.elementAtom[e])) product = saturatingMul(product, v);
            } else if (v == 0) {
                undefinedZero = true;
            } else {
                undefinedProduct = saturatingMul(undefinedProduct, v);
            }
        }
        if (product == 0) {
            r.lo = r.hi = 0;
        } else {
            r.lo = undefinedZero ? 0 : product;
            r.hi = saturatingMul(product, undefinedProduct);
        }
        break;
    }
    case AGGREGATEFUNCTION::MIN:
    case AGGREGATEFUNCTION::MAX: {
        // "No element" lies beyond every guard: +infinity for #min,
        // -infinity for #max.
        bool isMin = lit.type == AGGREGATEFUNCTION::MIN;
        AGGVALUE none = isMin ? AGG_MAX_VALUE : AGG_MIN_VALUE;
        AGGVALUE trueExtreme = lit.certain, undefinedExtreme = none;
        r.anyInGuards = lit.certain != none && inGuards(lit.certain);
        auto better = [&](AGGVALUE a, AGGVALUE b) { return isMin ? std::min(a, b) : std::max(a, b); };
        for (uint32_t e = lit.begin; e < lit.end; ++e) {
            AGGVALUE v = aggs.elementValue[e];
            if (aggs.elementTrue[e]) {
                if (inS(aggs.elementAtom[e])) continue;
                trueExtreme = better(trueExtreme, v);
            } else {
                undefinedExtreme = better(undefinedExtreme, v);
            }
            r.anyInGuards = r.anyInGuards || inGuards(v);
        }
        // The undefined elements can only move the extreme further out.
        if (isMin) {
            r.hi = trueExtreme;
            r.lo = std::min(trueExtreme, undefinedExtreme);
        } else {
            r.lo = trueExtreme;
            r.hi = std::max(trueExtreme, undefinedExtreme);
        }
        break;
    }
    default:
        // No semantics of its own: treated as holding whatever is removed.
        r.lo = L;
        r.hi = U;
        r.anyInGuards = true;
        break;
    }
    return r;
}

bool isExtremum(int type) { return type == AGGREGATEFUNCTION::MIN || type == AGGREGATEFUNCTION::MAX; }

}  // namespace

bool aggregatesExist() { return !AGGREGATEATOM::i2hAggregateFunctionTable.empty(); }

bool isAggregateAtom(unsigned a)
{
    // A flag per atom saves reaching the atom itself; it is valid as long
    // as the table holds the same atom at that index.
    if (a >= FlaggedAtom.size()) {
        FlaggedAtom.resize(GATOM::size(), nullptr);
        AggregateFlag.resize(GATOM::size(), 0);
    }
    const ATOM* atom = GATOM::i2hTable[a];
    if (FlaggedAtom[a] != atom) {
        FlaggedAtom[a] = atom;
        AggregateFlag[a] = atom->isAggregate() ? 1 : 0;
    }
    return AggregateFlag[a];
}

CHECK_AGGREGATES& checkAggregates()
{
    static CHECK_AGGREGATES aggregates;
    return aggregates;
}

template <class IN_S>
bool CHECK_AGGREGATES::blocks(const CHECK_AGG_LITERAL& lit, IN_S&& inS) const
{
    const AGGVALUE L = lit.lower, U = lit.upper;
    if (U < L) return !lit.negative;  // never true
    RANGE r = rangeOf(lit, *this, inS);
    if (lit.negative) return L <= r.lo && r.hi <= U;  // true in every extension
    if (r.hi < L || U < r.lo) return true;
    return isExtremum(lit.type) && !r.anyInGuards;
}

bool CHECK_AGGREGATES::blocksWith(const CHECK_AGG_LITERAL& lit, const std::vector<uint8_t>& inS) const
{
    return blocks(lit, [&](uint32_t a) { return inS[a] != 0; });
}

int CHECK_AGGREGATES::literalOf(const GLITERAL& l) const
{
    unsigned a = l.atom.getIndex();
    return LiteralSlot[2 * static_cast<size_t>(a) + l.negative] - 1;
}

void CHECK_AGGREGATES::classify(CHECK_AGG_LITERAL& lit, const GATOMSET& U)
{
    auto none = [](uint32_t) { return false; };
    lit.alwaysBlocks = blocks(lit, none);
    lit.kind = AGG_CONSTANT;
    bool removable = false, nonNegative = true, atLeastOne = true;
    for (uint32_t e = lit.begin; e < lit.end; ++e) {
        if (!elementTrue[e] || !U.contains(elementAtom[e])) continue;
        removable = true;
        nonNegative = nonNegative && elementValue[e] >= 0;
        atLeastOne = atLeastOne && elementValue[e] >= 1;
    }
    if (!removable || lit.alwaysBlocks) return;
    RANGE all = rangeOf(lit, *this, none);
    bool count = lit.type == AGGREGATEFUNCTION::COUNT;
    bool sumLike = count || (lit.type == AGGREGATEFUNCTION::SUM && nonNegative);
    if (!lit.negative) {
        if (sumLike) {
            lit.kind = AGG_THRESHOLD;
            lit.need = saturatingAdd(saturatingAdd(all.hi, -lit.lower), 1);
        } else if (isExtremum(lit.type)) {
            lit.kind = AGG_RANGE;
        } else if (lit.type == AGGREGATEFUNCTION::TIMES && atLeastOne) {
            lit.kind = AGG_MONOTONE;
        } else if (lit.type == AGGREGATEFUNCTION::SUM || lit.type == AGGREGATEFUNCTION::TIMES) {
            lit.kind = AGG_GENERAL;
        }
    } else {
        // A negated aggregate blocks once the aggregate holds in every
        // extension. Removing elements lowers a count, a sum of weights
        // >= 0, a product of factors >= 1 and a maximum, and raises a
        // minimum; when the far guard cannot be crossed that way, it never
        // comes to hold.
        bool lowering = sumLike || lit.type == AGGREGATEFUNCTION::MAX ||
                        (lit.type == AGGREGATEFUNCTION::TIMES && atLeastOne);
        bool settled = false;
        if (lowering) settled = all.hi <= lit.upper;
        else if (lit.type == AGGREGATEFUNCTION::MIN) settled = all.lo >= lit.lower;
        else settled = lit.type != AGGREGATEFUNCTION::SUM && lit.type != AGGREGATEFUNCTION::TIMES;
        if (!settled) lit.kind = AGG_GENERAL;
    }
    if (lit.kind == AGG_GENERAL) {
        hasGeneral = true;
        hasGeneralNegative = hasGeneralNegative || lit.negative;
    }
}

int CHECK_AGGREGATES::addLiteral(const GLITERAL& l, const GINTERPRET& I, const GATOMSET& U)
{
    unsigned g = l.atom.getIndex();
    const AGGREGATEATOM& a = GATOM::fromIndex(g).getTheRealOne().getAggregate();
    const AGGREGATEFUNCTION& f = a.getFunction();
    CHECK_AGG_LITERAL lit;
    lit.atom = g;
    lit.negative = l.negative;
    lit.type = f.type;
    lit.lower = a.lowerValue();
    lit.upper = a.upperValue();
    lit.certain = certainValue(f);
    lit.begin = static_cast<uint32_t>(elementAtom.size());
    if (const AGGREGATESET* set = f.getSet())
        for (const auto& [term, atom] : *set) {
            TruthValue v = I.values[atom.getIndex()];
            if (v == TV_FALSE) continue;
            elementAtom.push_back(atom.getIndex());
            elementValue.push_back(elementValueOf(term));
            elementTrue.push_back(isTrueOrMBT(v) ? 1 : 0);
        }
    lit.end = static_cast<uint32_t>(elementAtom.size());
    classify(lit, U);
    literals.push_back(lit);
    size_t slot = 2 * static_cast<size_t>(g) + l.negative;
    LiteralSlot[slot] = static_cast<int32_t>(literals.size());
    touched.push_back(static_cast<uint32_t>(slot));
    return static_cast<int>(literals.size()) - 1;
}

template <class P>
bool CHECK_AGGREGATES::collect(const P& program, const GINTERPRET& I, const GATOMSET& U)
{
    release();
    literals.clear();
    elementAtom.clear();
    elementValue.clear();
    elementTrue.clear();
    hasGeneral = hasGeneralNegative = false;
    if (LiteralSlot.size() < 2 * static_cast<size_t>(GINTERPRET::SIZE)) LiteralSlot.resize(2 * GINTERPRET::SIZE, 0);
    bool dependsOnU = false;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        for (const GLITERAL& l : rule.body) {
            unsigned a = l.atom.getIndex();
            if (!isAggregateAtom(a)) continue;
            TruthValue v = I.values[a];
            if (l.negative ? isTrueOrMBT(v) : v == TV_FALSE) continue;
            if (LiteralSlot[2 * static_cast<size_t>(a) + l.negative]) continue;
            int k = addLiteral(l, I, U);
            dependsOnU = dependsOnU || literals[k].kind != AGG_CONSTANT;
        }
    }
    return dependsOnU;
}

void CHECK_AGGREGATES::release()
{
    for (uint32_t slot : touched) LiteralSlot[slot] = 0;
    touched.clear();
}

template bool CHECK_AGGREGATES::collect(const GRULES&, const GINTERPRET&, const GATOMSET&);
template bool CHECK_AGGREGATES::collect(const CHECK_PROGRAM&, const GINTERPRET&, const GATOMSET&);

bool CHECK_AGGREGATES::blocksWith(const CHECK_AGG_LITERAL& lit, const GATOMSET& inS) const
{
    return blocks(lit, [&](uint32_t a) { return inS.contains(a); });
}

void CHECK_AGGREGATES::startWatching(CHECK_AGG_LITERAL& lit, const GATOMSET& U) const
{
    auto inU = [&](uint32_t a) { return U.contains(a); };
    switch (lit.kind) {
    case AGG_THRESHOLD:
        lit.watched = rangeOf(lit, *this, inU).hi;
        lit.pending = lit.watched < lit.lower;
        break;
    case AGG_RANGE:
        // Elements within the guards that stay whatever U loses.
        lit.watched = lit.certain >= lit.lower && lit.certain <= lit.upper ? 1 : 0;
        for (uint32_t e = lit.begin; e < lit.end; ++e)
            if ((!elementTrue[e] || !U.contains(elementAtom[e])) && elementValue[e] >= lit.lower &&
                elementValue[e] <= lit.upper)
                ++lit.watched;
        lit.pending = lit.watched == 0;
        break;
    case AGG_MONOTONE:
        lit.pending = blocks(lit, inU);
        break;
    case AGG_GENERAL:
        // Not monotone: it may block for some subset of U as long as one of
        // its elements is in U.
        lit.watched = 0;
        for (uint32_t e = lit.begin; e < lit.end; ++e)
            if (elementTrue[e] && U.contains(elementAtom[e])) ++lit.watched;
        lit.pending = lit.watched > 0;
        break;
    default:
        lit.pending = false;
        break;
    }
}

bool CHECK_AGGREGATES::elementLeft(CHECK_AGG_LITERAL& lit, uint32_t e, const GATOMSET& U) const
{
    if (!lit.pending) return false;
    switch (lit.kind) {
    case AGG_THRESHOLD:
        lit.watched = saturatingAdd(lit.watched, lit.type == AGGREGATEFUNCTION::COUNT ? 1 : elementValue[e]);
        lit.pending = lit.watched < lit.lower;
        break;
    case AGG_RANGE:
        if (elementValue[e] >= lit.lower && elementValue[e] <= lit.upper) ++lit.watched;
        lit.pending = lit.watched == 0;
        break;
    case AGG_MONOTONE:
        lit.pending = blocksWith(lit, U);
        break;
    case AGG_GENERAL:
        lit.pending = --lit.watched > 0;
        break;
    default:
        break;
    }
    return !lit.pending;
}
