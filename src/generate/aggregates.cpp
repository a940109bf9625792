// Aggregate atoms during the search. Every decided element of a ground
// aggregate set narrows the bounds [lo, hi] of its function; an aggregate
// atom is derived true once the bounds lie within its guards and false once
// they lie outside, and a must-be-true or false aggregate atom decides the
// elements that would take its value where it may not go. Consider
// `:- not #count{X : p(X)} = 2.` over three undefined p atoms: once two
// are true, the third becomes false. Bound changes are trailed.
#include <algorithm>

#include "base/messages.h"
#include "core/aggregate.h"
#include "generate/generator.h"
#include "generate/stability_hook.h"

namespace {

constexpr uint32_t NONE = ~0u;

AGGREGATEFUNCTION& functionAt(uint32_t f) { return *AGGREGATEATOM::i2hAggregateFunctionTable[f]; }

bool isTrueOrMBT(TruthValue v) { return v >= TV_MUST_BE_TRUE; }

// The value of a function after one more true element.
int64_t accumulate(int type, int64_t value, int64_t element)
{
    switch (type) {
    case AGGREGATEFUNCTION::COUNT: return saturatingAdd(value, 1);
    case AGGREGATEFUNCTION::SUM: return saturatingAdd(value, element);
    case AGGREGATEFUNCTION::TIMES: return saturatingMul(value, element);
    case AGGREGATEFUNCTION::MIN: return std::min(value, element);
    case AGGREGATEFUNCTION::MAX: return std::max(value, element);
    default: return value;
    }
}

}  // namespace

// What the stability check asks about aggregate atoms.
class GENERATOR_AGGREGATE_SUPPORT : public AGGREGATE_SUPPORT {
public:
    explicit GENERATOR_AGGREGATE_SUPPORT(const MODEL_GENERATOR& g) : generator(g) {}
    // A candidate has no undefined atom, so this is simply "holds counting
    // the true elements outside U". The partial checks of the search ask it
    // of an interpretation whose undefined elements may still be taken: the
    // aggregate supports then unless no extension can make it hold, or an
    // unfounded set would be reported that a later choice could found.
    bool holdsOutside(uint32_t a, const GINTERPRET& I, const std::vector<uint8_t>& inU) const override
    {
        const MODEL_GENERATOR& m = generator;
        const MODEL_GENERATOR::AGGREGATE_INFO& g = m.aggregateInfo[m.aggregateInfoOf[a]];
        uint32_t f = g.function;
        const AGGREGATEFUNCTION& fn = functionAt(f);
        int64_t value = m.certainValue[f];
        int64_t gain = 0, loss = 0;  // what the undefined elements may add (#count, #sum)
        bool open = false;
        for (uint32_t e = m.elementStart[f]; e < m.elementStart[f + 1]; ++e) {
            uint32_t x = m.elementAtom[e];
            TruthValue v = I.values[x];
            if (v == TV_UNDEFINED) {
                open = true;
                int64_t w = fn.type == AGGREGATEFUNCTION::COUNT ? 1 : m.elementValue[e];
                if (w > 0) gain = saturatingAdd(gain, w);
                else loss = saturatingAdd(loss, w);
                continue;
            }
            if (!isTrueOrMBT(v) || inU[x]) continue;
            value = accumulate(fn.type, value, m.elementValue[e]);
        }
        if (!open) return g.lower <= value && value <= g.upper;
        if (fn.type != AGGREGATEFUNCTION::COUNT && fn.type != AGGREGATEFUNCTION::SUM) return true;
        return saturatingAdd(value, loss) <= g.upper && saturatingAdd(value, gain) >= g.lower;
    }
    void aggregatesOf(uint32_t a, std::vector<uint32_t>& out) const override
    {
        const MODEL_GENERATOR& m = generator;
        for (uint32_t o = m.aggregateOccurrenceStart[a]; o < m.aggregateOccurrenceStart[a + 1]; ++o) {
            uint32_t f = m.aggregateOccurrences[o].first;
            for (uint32_t i = m.aggregateAtomsStart[f]; i < m.aggregateAtomsStart[f + 1]; ++i)
                out.push_back(m.aggregateInfo[m.aggregateAtomsOfFunction[i]].atom);
        }
    }

private:
    const MODEL_GENERATOR& generator;
};

void MODEL_GENERATOR::buildAggregates()
{
    if (!aggregateSupport) aggregateSupport = std::make_shared<GENERATOR_AGGREGATE_SUPPORT>(*this);
    aggregateInfoOf.assign(atomCount, NONE);
    aggregateInfo.clear();
    for (uint32_t a = 0; a < atomCount; ++a) {
        if (!isAggregateAtom[a]) continue;
        const AGGREGATEATOM& g = GATOM::fromIndex(a).getTheRealOne().getAggregate();
        if (g.function) InternalError("aggregate atom outside the function table");
        aggregateInfoOf[a] = static_cast<uint32_t>(aggregateInfo.size());
        aggregateInfo.push_back({a, g.functionIndex, g.lowerValue(), g.upperValue()});
    }
    uint32_t functions = static_cast<uint32_t>(AGGREGATEATOM::i2hAggregateFunctionTable.size());
    // The functions this program uses, with their atoms.
    aggregateAtomsStart.assign(functions + 1, 0);
    for (const AGGREGATE_INFO& g : aggregateInfo) ++aggregateAtomsStart[g.function + 1];
    for (uint32_t f = 0; f < functions; ++f) aggregateAtomsStart[f + 1] += aggregateAtomsStart[f];
    aggregateAtomsOfFunction.assign(aggregateInfo.size(), 0);
    {
        std::vector<uint32_t> fill(aggregateAtomsStart.begin(), aggregateAtomsStart.end() - 1);
        for (uint32_t i = 0; i < aggregateInfo.size(); ++i) aggregateAtomsOfFunction[fill[aggregateInfo[i].function]++] = i;
    }
    // Elements per function in value order, and the occurrences per atom.
    elementStart.assign(functions + 1, 0);
    elementAtom.clear();
    elementValue.clear();
    boundStart.assign(functions + 1, 0);
    boundLocation.clear();
    std::vector<uint32_t> perAtom(atomCount + 1, 0);
    for (uint32_t f = 0; f < functions; ++f) {
        elementStart[f] = static_cast<uint32_t>(elementAtom.size());
        boundStart[f] = static_cast<uint32_t>(boundLocation.size());
        if (aggregateAtomsStart[f] == aggregateAtomsStart[f + 1]) continue;
        AGGREGATEFUNCTION& fn = functionAt(f);
        fn.boundLocations(boundLocation);
        if (const AGGREGATESET* set = fn.getSet()) {
            for (const auto& [term, atom] : *set) {
                uint32_t a = atom.getIndex();
                if (a >= atomCount) InternalError("aggregate element outside the frozen atom table");
                elementAtom.push_back(a);
                elementValue.push_back(term.isInt() ? term.getInt() : 1);
                ++perAtom[a];
            }
        }
    }
    elementStart[functions] = static_cast<uint32_t>(elementAtom.size());
    boundStart[functions] = static_cast<uint32_t>(boundLocation.size());
    aggregateOccurrenceStart.assign(atomCount + 1, 0);
    for (uint32_t a = 0; a < atomCount; ++a) aggregateOccurrenceStart[a + 1] = aggregateOccurrenceStart[a] + perAtom[a];
    aggregateOccurrences.assign(aggregateOccurrenceStart[atomCount], {0, TERM()});
    std::vector<uint32_t> fill(aggregateOccurrenceStart.begin(), aggregateOccurrenceStart.end() - 1);
    for (uint32_t f = 0; f < functions; ++f) {
        if (aggregateAtomsStart[f] == aggregateAtomsStart[f + 1]) continue;
        if (const AGGREGATESET* set = functionAt(f).getSet())
            for (const auto& [term, atom] : *set) aggregateOccurrences[fill[atom.getIndex()]++] = {f, term};
    }
    initialBound.resize(boundLocation.size());
    for (size_t i = 0; i < boundLocation.size(); ++i) initialBound[i] = *boundLocation[i];
    // What the certain elements alone give, before any set atom is decided.
    certainValue.assign(functions, 0);
    for (uint32_t f = 0; f < functions; ++f) {
        if (aggregateAtomsStart[f] == aggregateAtomsStart[f + 1]) continue;
        AGGREGATEFUNCTION& fn = functionAt(f);
        int64_t v = fn.lo;
        switch (fn.type) {
        case AGGREGATEFUNCTION::SUM:
            for (uint32_t e = elementStart[f]; e < elementStart[f + 1]; ++e)
                if (elementValue[e] < 0) v = saturatingAdd(v, -elementValue[e]);
            break;
        case AGGREGATEFUNCTION::MIN: v = fn.getMinTrue(); break;
        case AGGREGATEFUNCTION::MAX: v = fn.getMaxTrue(); break;
        case AGGREGATEFUNCTION::TIMES: {
            std::vector<AGGVALUE*> locations;
            fn.boundLocations(locations);
            v = *locations[2];  // the product of the true values
            break;
        }
        default: break;
        }
        certainValue[f] = v;
    }
}

void MODEL_GENERATOR::resetAggregates()
{
    for (size_t i = 0; i < boundLocation.size(); ++i) *boundLocation[i] = initialBound[i];
}

void MODEL_GENERATOR::saveBounds(uint32_t f)
{
    for (uint32_t i = boundStart[f]; i < boundStart[f + 1]; ++i) aggregateTrail.save(boundLocation[i], recursionLevel);
}

// The undefined extreme of a #min or #max set after the element holding
// it was decided. Elements assigned true whose own update is still queued
// count as true already: their update changes nothing afterwards.
void MODEL_GENERATOR::recomputeExtreme(uint32_t f, const GINTERPRET& I)
{
    AGGREGATEFUNCTION& fn = functionAt(f);
    bool isMin = fn.type == AGGREGATEFUNCTION::MIN;
    AGGVALUE undefinedExtreme = isMin ? AGG_MAX_VALUE : AGG_MIN_VALUE;
    AGGVALUE trueExtreme = isMin ? fn.getMinTrue() : fn.getMaxTrue();
    bool undefinedFound = false, trueFound = false;
    uint32_t begin = elementStart[f], end = elementStart[f + 1];
    for (uint32_t k = 0; k < end - begin && !(undefinedFound && trueFound); ++k) {
        uint32_t e = isMin ? begin + k : end - 1 - k;
        TruthValue v = I.values[elementAtom[e]];
        if (v == TV_UNDEFINED && !undefinedFound) {
            undefinedExtreme = elementValue[e];
            undefinedFound = true;
        } else if (isTrueOrMBT(v) && !trueFound) {
            trueExtreme = isMin ? std::min(trueExtreme, elementValue[e]) : std::max(trueExtreme, elementValue[e]);
            trueFound = true;
        }
    }
    if (isMin) {
        fn.setMinTrue(trueExtreme);
        fn.setMinUndef(undefinedExtreme);
    } else {
        fn.setMaxTrue(trueExtreme);
        fn.setMaxUndef(undefinedExtreme);
    }
}

bool MODEL_GENERATOR::PropagateInAggregate(uint32_t a, GINTERPRET& I, bool becameTrue)
{
    if (aggregateOccurrenceStart.empty()) return true;
    for (uint32_t o = aggregateOccurrenceStart[a]; o < aggregateOccurrenceStart[a + 1]; ++o) {
        auto [f, weight] = aggregateOccurrences[o];
        AGGREGATEFUNCTION& fn = functionAt(f);
        saveBounds(f);
        fn.updateBounds(weight, becameTrue);
        if ((fn.type == AGGREGATEFUNCTION::MIN && weight.getInt() == fn.getMinUndef()) ||
            (fn.type == AGGREGATEFUNCTION::MAX && weight.getInt() == fn.getMaxUndef()))
            recomputeExtreme(f, I);
        for (uint32_t i = aggregateAtomsStart[f]; i < aggregateAtomsStart[f + 1]; ++i)
            if (!checkAggregateAtom(aggregateAtomsOfFunction[i], I)) return false;
    }
    return true;
}

// Derives the truth of one aggregate atom from its function's bounds.
bool MODEL_GENERATOR::checkAggregateAtom(uint32_t i, GINTERPRET& I)
{
    const AGGREGATE_INFO& g = aggregateInfo[i];
    const AGGREGATEFUNCTION& fn = functionAt(g.function);
    if (gusActive) pushComponent(components.of(g.atom));
    TruthValue v = I.values[g.atom];
    if (g.upper < g.lower || fn.hi < g.lower || g.upper < fn.lo) {
        if (isTrueOrMBT(v)) return false;
        if (v == TV_UNDEFINED) assign(I, g.atom, TV_FALSE);
    } else if (g.lower <= fn.lo && fn.hi <= g.upper) {
        if (v == TV_FALSE) return false;
        if (v == TV_MUST_BE_TRUE || v == TV_UNDEFINED) {
            makeTrue(I, g.atom);
            // Must-be-true elements count as true in the bounds, so this
            // truth may rest on atoms not yet supported: consider
            // `r :- #count{X : r(X)} >= 1. r(1) :- r.` with r must be
            // true. The model check then has to look at the candidate.
            if (I.mustBeTrueCount > 0) addCheckAtom(g.atom);
        }
    }
    v = I.values[g.atom];
    if (v == TV_MUST_BE_TRUE) PropagateMustBeTrueAggregate(g.atom, I);
    else if (v == TV_FALSE) PropagateFalseAggregate(g.atom, I);
    return true;
}

void MODEL_GENERATOR::PropagateMustBeTrueAggregate(uint32_t a, GINTERPRET& I)
{
    if (I.values[a] != TV_MUST_BE_TRUE) return;
    const AGGREGATE_INFO& g = aggregateInfo[aggregateInfoOf[a]];
    forceAggregate(g.function, g.lower, g.upper, I);
}

// Not within the guards: below the lower one or above the upper one (or,
// for #min and #max, no element at all). Only one side left open forces.
void MODEL_GENERATOR::PropagateFalseAggregate(uint32_t a, GINTERPRET& I)
{
    const AGGREGATE_INFO& g = aggregateInfo[aggregateInfoOf[a]];
    const AGGREGATEFUNCTION& fn = functionAt(g.function);
    if (g.upper < g.lower) return;
    if (fn.lo >= g.lower) {
        if (g.upper < AGG_MAX_VALUE) forceAggregate(g.function, g.upper + 1, AGG_MAX_VALUE, I);
    } else if (fn.hi <= g.upper) {
        forceAggregate(g.function, AGG_MIN_VALUE, g.lower - 1, I);
    }
}

void MODEL_GENERATOR::forceAggregate(uint32_t f, int64_t lower, int64_t upper, GINTERPRET& I)
{
    const AGGREGATEFUNCTION& fn = functionAt(f);
    uint32_t begin = elementStart[f], end = elementStart[f + 1];
    AGGVALUE lo = fn.lo, hi = fn.hi;
    auto undefined = [&](uint32_t e) { return I.values[elementAtom[e]] == TV_UNDEFINED; };
    switch (fn.type) {
    case AGGREGATEFUNCTION::COUNT:
        // One element moves either bound by one.
        if (lo + 1 > upper) {
            for (uint32_t e = begin; e < end; ++e)
                if (undefined(e)) Propagate_Derive_False(elementAtom[e], I);
        } else if (hi - 1 < lower) {
            for (uint32_t e = begin; e < end; ++e)
                if (undefined(e)) Propagate_Derive_MustBeTrue(elementAtom[e], I);
        }
        break;
    case AGGREGATEFUNCTION::SUM:
        // Larger values move the bounds more: walk from both ends inwards
        // while an element is forced.
        for (uint32_t e = end; e-- > begin && elementValue[e] > 0;) {
            if (!undefined(e)) continue;
            int64_t v = elementValue[e];
            if (saturatingAdd(lo, v) > upper) Propagate_Derive_False(elementAtom[e], I);
            else if (saturatingAdd(hi, -v) < lower) Propagate_Derive_MustBeTrue(elementAtom[e], I);
            else break;
        }
        for (uint32_t e = begin; e < end && elementValue[e] < 0; ++e) {
            if (!undefined(e)) continue;
            int64_t v = elementValue[e];
            if (saturatingAdd(hi, v) < lower) Propagate_Derive_False(elementAtom[e], I);
            else if (saturatingAdd(lo, -v) > upper) Propagate_Derive_MustBeTrue(elementAtom[e], I);
            else break;
        }
        break;
    case AGGREGATEFUNCTION::TIMES:
        for (uint32_t e = begin; e < end; ++e) {
            if (!undefined(e)) continue;
            int64_t v = elementValue[e];
            if (v == 0) {
                if (lower > 0) Propagate_Derive_False(elementAtom[e], I);
            } else if (lo != 0 && saturatingMul(lo, v) > upper) {
                Propagate_Derive_False(elementAtom[e], I);
            } else if (hi < AGG_MAX_VALUE && hi / v < lower) {
                Propagate_Derive_MustBeTrue(elementAtom[e], I);
            }
        }
        break;
    case AGGREGATEFUNCTION::MAX: {
        // Nothing above the upper guard; and when no true element reaches
        // the lower guard, the only undefined one that can must be true.
        // Candidates are the elements not false: one assigned true whose
        // update is still queued is not in lo yet.
        uint32_t candidate = NONE, candidates = 0;
        for (uint32_t e = end; e-- > begin;) {
            int64_t v = elementValue[e];
            if (v < lower) break;
            if (I.values[elementAtom[e]] == TV_FALSE) continue;
            if (v > upper) {
                if (undefined(e)) Propagate_Derive_False(elementAtom[e], I);
            } else if (candidates++ == 0) {
                candidate = e;
            }
        }
        if (lo < lower && candidates == 1 && undefined(candidate)) Propagate_Derive_MustBeTrue(elementAtom[candidate], I);
        break;
    }
    case AGGREGATEFUNCTION::MIN: {
        uint32_t candidate = NONE, candidates = 0;
        for (uint32_t e = begin; e < end; ++e) {
            int64_t v = elementValue[e];
            if (v > upper) break;
            if (I.values[elementAtom[e]] == TV_FALSE) continue;
            if (v < lower) {
                if (undefined(e)) Propagate_Derive_False(elementAtom[e], I);
            } else if (candidates++ == 0) {
                candidate = e;
            }
        }
        if (hi > upper && candidates == 1 && undefined(candidate)) Propagate_Derive_MustBeTrue(elementAtom[candidate], I);
        break;
    }
    default: break;
    }
}

bool MODEL_GENERATOR::evaluateAggregateWrtComponent(uint32_t a, uint32_t c, const GINTERPRET& I) const
{
    const AGGREGATE_INFO& g = aggregateInfo[aggregateInfoOf[a]];
    uint32_t f = g.function;
    const AGGREGATEFUNCTION& fn = functionAt(f);
    int64_t value = certainValue[f];
    for (uint32_t e = elementStart[f]; e < elementStart[f + 1]; ++e) {
        uint32_t x = elementAtom[e];
        if (I.values[x] == TV_FALSE) continue;
        if (components.of(x) == c && supportMarks[x] != 8) continue;
        value = accumulate(fn.type, value, elementValue[e]);
    }
    return g.lower <= value && value <= g.upper;
}
