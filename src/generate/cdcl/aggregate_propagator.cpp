// Aggregate propagation; see aggregate_propagator.h. #count and #sum keep
// running sums per function (true, and what the open elements may add or
// take away); #min, #max and #times compute their range when touched.
#include "generate/cdcl/aggregate_propagator.h"

#include <algorithm>
#include <cstdlib>

#include "core/aggregate.h"

namespace cdcl {

namespace {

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

AggregatePropagator::AggregatePropagator(AggregateInput in, Solver& solver) : input(std::move(in))
{
    uint32_t functions = static_cast<uint32_t>(input.functions.size());
    state.assign(functions, State{});
    atomsOfFunction.assign(functions, {});
    byMagnitude.assign(functions, {});
    atomOf.assign(solver.varCount(), NONE);
    occurrenceStart.assign(solver.varCount() + 1, 0);
    for (uint32_t f = 0; f < functions; ++f) {
        AggregateInput::Function& fn = input.functions[f];
        if (fn.type == AGGREGATEFUNCTION::COUNT)
            for (auto& e : fn.elements) e.second = 1;
        std::stable_sort(fn.elements.begin(), fn.elements.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        for (uint32_t i = 0; i < fn.elements.size(); ++i) {
            auto [x, w] = fn.elements[i];
            ++occurrenceStart[x + 1];
            if (w > 0) state[f].positiveOpen += w;
            else state[f].negativeOpen += w;
            byMagnitude[f].push_back(i);
            solver.notifyOn(x, Solver::NOTIFY_AGGREGATE);
        }
        std::stable_sort(byMagnitude[f].begin(), byMagnitude[f].end(), [&](uint32_t a, uint32_t b) {
            return std::llabs(fn.elements[a].second) > std::llabs(fn.elements[b].second);
        });
    }
    for (size_t v = 0; v + 1 < occurrenceStart.size(); ++v) occurrenceStart[v + 1] += occurrenceStart[v];
    occurrences.resize(occurrenceStart.back());
    std::vector<uint32_t> fill(occurrenceStart.begin(), occurrenceStart.end() - 1);
    for (uint32_t f = 0; f < functions; ++f)
        for (auto [x, w] : input.functions[f].elements) occurrences[fill[x]++] = {f, w};
    for (uint32_t g = 0; g < input.atoms.size(); ++g) {
        atomOf[input.atoms[g].var] = g;
        atomsOfFunction[input.atoms[g].function].push_back(g);
        solver.notifyOn(input.atoms[g].var, Solver::NOTIFY_AGGREGATE);
    }
    oneElementPerAtom.assign(functions, 1);
    leastValue.assign(functions, 0);
    greatestValue.assign(functions, 0);
    std::vector<uint32_t> lastFunction(solver.varCount(), NONE);
    for (uint32_t f = 0; f < functions; ++f) {
        leastValue[f] = greatestValue[f] = input.functions[f].certain;
        for (auto [x, w] : input.functions[f].elements) {
            if (lastFunction[x] == f) oneElementPerAtom[f] = 0;
            lastFunction[x] = f;
            (w < 0 ? leastValue[f] : greatestValue[f]) += w;
        }
    }
    // Every function is checked once at the start.
    for (uint32_t f = 0; f < functions; ++f) {
        state[f].dirty = true;
        dirty.push_back(f);
    }
}

bool AggregatePropagator::counting(uint32_t f) const
{
    int type = input.functions[f].type;
    return type == AGGREGATEFUNCTION::COUNT || type == AGGREGATEFUNCTION::SUM;
}

bool AggregatePropagator::assigned(Solver&, Lit p)
{
    Var v = varOf(p);
    for (uint32_t i = occurrenceStart[v]; i < occurrenceStart[v + 1]; ++i) {
        auto [f, w] = occurrences[i];
        State& s = state[f];
        if (!isNegative(p)) s.trueSum += w;
        if (w > 0) s.positiveOpen -= w;
        else s.negativeOpen -= w;
        if (!s.dirty) {
            s.dirty = true;
            dirty.push_back(f);
        }
    }
    if (atomOf[v] != NONE) {
        uint32_t f = input.atoms[atomOf[v]].function;
        if (!state[f].dirty) {
            state[f].dirty = true;
            dirty.push_back(f);
        }
    }
    return true;
}

void AggregatePropagator::undo(Lit p)
{
    Var v = varOf(p);
    for (uint32_t i = occurrenceStart[v]; i < occurrenceStart[v + 1]; ++i) {
        auto [f, w] = occurrences[i];
        State& s = state[f];
        if (!isNegative(p)) s.trueSum -= w;
        if (w > 0) s.positiveOpen += w;
        else s.negativeOpen += w;
    }
}

void AggregatePropagator::backtracked()
{
    for (uint32_t f : dirty) state[f].dirty = false;
    dirty.clear();
}

bool AggregatePropagator::propagate(Solver& solver)
{
    for (size_t i = 0; i < dirty.size(); ++i) {
        uint32_t f = dirty[i];
        state[f].dirty = false;
        if (!checkFunction(f, solver)) {
            for (size_t k = i + 1; k < dirty.size(); ++k) state[dirty[k]].dirty = false;
            dirty.clear();
            return false;
        }
    }
    dirty.clear();
    return true;
}

// The least and greatest value the function can still take.
void AggregatePropagator::range(uint32_t f, const Solver& solver, int64_t& low, int64_t& high) const
{
    const AggregateInput::Function& fn = input.functions[f];
    if (counting(f)) {
        const State& s = state[f];
        low = fn.certain + s.trueSum + s.negativeOpen;
        high = fn.certain + s.trueSum + s.positiveOpen;
        return;
    }
    int64_t value = fn.certain;
    bool open = false, openZero = false, negative = false;
    int64_t openExtreme = fn.type == AGGREGATEFUNCTION::MIN ? AGG_MAX_VALUE : AGG_MIN_VALUE;
    int64_t openProduct = 1;
    for (auto [x, w] : fn.elements) {
        if (w < 0) negative = true;
        int8_t v = solver.value(posLit(x));
        if (v > 0) {
            value = accumulate(fn.type, value, w);
        } else if (v == 0) {
            open = true;
            if (w == 0) openZero = true;
            if (w > 1) openProduct = saturatingMul(openProduct, w);
            openExtreme = fn.type == AGGREGATEFUNCTION::MIN ? std::min(openExtreme, w) : std::max(openExtreme, w);
        }
    }
    low = high = value;
    if (!open) return;
    switch (fn.type) {
    case AGGREGATEFUNCTION::MIN: low = std::min(value, openExtreme); break;
    case AGGREGATEFUNCTION::MAX: high = std::max(value, openExtreme); break;
    default:  // #times
        if (negative) {
            low = AGG_MIN_VALUE;
            high = AGG_MAX_VALUE;
        } else if (value != 0) {
            if (openZero) low = 0;
            high = saturatingMul(value, openProduct);
        }
        break;
    }
}

bool AggregatePropagator::checkFunction(uint32_t f, Solver& solver)
{
    int64_t low, high;
    range(f, solver, low, high);
    for (uint32_t g : atomsOfFunction[f])
        if (!checkAtom(g, low, high, solver)) return false;
    return true;
}

bool AggregatePropagator::checkAtom(uint32_t g, int64_t low, int64_t high, Solver& solver)
{
    const AggregateInput::Atom& a = input.atoms[g];
    bool count = counting(a.function);
    Side lowSide = count ? SIDE_LOW : SIDE_BOTH, highSide = count ? SIDE_HIGH : SIDE_BOTH;
    int8_t v = solver.value(posLit(a.var));
    bool inside = low >= a.lower && high <= a.upper;
    if (v == 0) {
        if (inside) return solver.imply(posLit(a.var), REASON_AGGREGATE, reasonData(g, SIDE_BOTH, false));
        if (high < a.lower) return solver.imply(negLit(a.var), REASON_AGGREGATE, reasonData(g, highSide, false));
        if (low > a.upper) return solver.imply(negLit(a.var), REASON_AGGREGATE, reasonData(g, lowSide, false));
        return true;
    }
    if (v > 0) {
        if (high < a.lower) return solver.imply(negLit(a.var), REASON_AGGREGATE, reasonData(g, highSide, false));
        if (low > a.upper) return solver.imply(negLit(a.var), REASON_AGGREGATE, reasonData(g, lowSide, false));
        if (count) return forceElements(g, a.lower, a.upper, low, high, SIDE_NONE, solver);
        return excludeBeyondExtreme(g, solver);
    }
    if (inside) return solver.imply(posLit(a.var), REASON_AGGREGATE, reasonData(g, SIDE_BOTH, false));
    if (!count) return true;
    // False: the value must leave the guards on the side still open.
    if (low >= a.lower && a.upper < AGG_MAX_VALUE)
        return forceElements(g, a.upper + 1, AGG_MAX_VALUE, low, high, SIDE_BOTH, solver);
    if (high <= a.upper && a.lower > AGG_MIN_VALUE)
        return forceElements(g, AGG_MIN_VALUE, a.lower - 1, low, high, SIDE_BOTH, solver);
    return true;
}

// The value must stay within [lower, upper]: an open element that would
// take it out on its own is decided the other way. `side` is SIDE_BOTH
// when the requirement itself rests on both ends of the range.
bool AggregatePropagator::forceElements(uint32_t g, int64_t lower, int64_t upper, int64_t low, int64_t high,
                                        Side side, Solver& solver)
{
    const AggregateInput::Function& fn = input.functions[input.atoms[g].function];
    int64_t roomUp = upper >= AGG_MAX_VALUE ? AGG_MAX_VALUE : upper - low;
    int64_t roomDown = lower <= AGG_MIN_VALUE ? AGG_MAX_VALUE : high - lower;
    int64_t threshold = std::min(roomUp, roomDown);
    for (uint32_t i : byMagnitude[input.atoms[g].function]) {
        auto [x, w] = fn.elements[i];
        if (std::llabs(w) <= threshold) break;
        if (solver.value(posLit(x)) != 0) continue;
        bool up = w > 0 ? w > roomUp : -w > roomDown;     // true would leave the range
        bool down = w > 0 ? w > roomDown : -w > roomUp;   // false would leave the range
        if (up && down) {
            // Either value leaves it: the range is already contradictory.
            Side s = side == SIDE_NONE ? SIDE_BOTH : side;
            if (!solver.imply(negLit(x), REASON_AGGREGATE, reasonData(g, s, true))) return false;
            continue;
        }
        if (up) {
            Side s = side == SIDE_NONE ? (w > 0 ? SIDE_LOW : SIDE_HIGH) : side;
            if (!solver.imply(negLit(x), REASON_AGGREGATE, reasonData(g, s, true))) return false;
        } else if (down) {
            Side s = side == SIDE_NONE ? (w > 0 ? SIDE_HIGH : SIDE_LOW) : side;
            if (!solver.imply(posLit(x), REASON_AGGREGATE, reasonData(g, s, true))) return false;
        }
    }
    return true;
}

// A true #min atom excludes the elements below its lower guard, a true
// #max atom those above its upper guard.
bool AggregatePropagator::excludeBeyondExtreme(uint32_t g, Solver& solver)
{
    const AggregateInput::Atom& a = input.atoms[g];
    const AggregateInput::Function& fn = input.functions[a.function];
    if (fn.type == AGGREGATEFUNCTION::MIN) {
        for (auto [x, w] : fn.elements) {
            if (w >= a.lower) break;
            if (!solver.imply(negLit(x), REASON_AGGREGATE, reasonData(g, SIDE_NONE, true))) return false;
        }
    } else if (fn.type == AGGREGATEFUNCTION::MAX) {
        for (size_t i = fn.elements.size(); i-- > 0;) {
            auto [x, w] = fn.elements[i];
            if (w <= a.upper) break;
            if (!solver.imply(negLit(x), REASON_AGGREGATE, reasonData(g, SIDE_NONE, true))) return false;
        }
    }
    return true;
}

// Each decided element moves one end of the range from where it stands
// with every element open: a true positive or false negative value raises
// the least value, a false positive or true negative one lowers the
// greatest. Every inference holds for any range within the one it was made
// from, so the largest moves on the ends it needs, taken until the
// inference holds on the range they alone give, are a reason. Consider
// `:- #sum{W,I : take(I), weight(I,W)} > 10.` with weights 8, 2, 1 all
// taken, and a fourth item of weight 3 forced out: 8 alone leaves room 2,
// so 8 and 2 are the reason, the 1 is not needed.
bool AggregatePropagator::explainFromHeaviest(const Solver& solver, uint32_t g, Lit inferred, uint32_t limit,
                                              std::vector<Lit>& out) const
{
    const AggregateInput::Atom& a = input.atoms[g];
    uint32_t f = a.function;
    if (!counting(f) || !oneElementPerAtom[f] || inferred == NO_LIT) return false;
    const AggregateInput::Function& fn = input.functions[f];
    // The range from the elements decided before the inference, and from none.
    __int128 low = leastValue[f], high = greatestValue[f];
    for (auto [x, w] : fn.elements) {
        int8_t v = solver.value(posLit(x));
        if (v == 0 || solver.trailPosition(x) >= limit || varOf(inferred) == x) continue;
        if ((v > 0) == (w > 0)) low += w > 0 ? w : -w;
        else high -= w > 0 ? w : -w;
    }
    const __int128 lower = a.lower, upper = a.upper;
    // What the inference needs: least value at least needLow, greatest at
    // most needHigh (the bounds an end may stay at when it is not needed).
    __int128 needLow = leastValue[f], needHigh = greatestValue[f];
    if (varOf(inferred) == a.var) {
        if (!isNegative(inferred)) {
            needLow = lower;
            needHigh = upper;
        } else if (low > upper) {
            needLow = upper + 1;
        } else {
            needHigh = lower - 1;
        }
    } else {
        // An element: its other value would contradict the atom's value.
        __int128 w = 0;
        bool found = false;
        for (auto [x, value] : fn.elements)
            if (x == varOf(inferred)) {
                w = value;
                found = true;
            }
        if (!found) return false;
        bool other = isNegative(inferred);  // the element's other value: true when it was forced false
        // The range with the element at its other value is the open range
        // moved: true adds the positive part to the least value and the
        // negative part to the greatest; false takes them away.
        __int128 lowShift = other ? (w > 0 ? w : 0) : (w < 0 ? -w : 0);
        __int128 highShift = other ? (w < 0 ? w : 0) : (w > 0 ? -w : 0);
        if (solver.isTrue(posLit(a.var))) {
            // Outside the guards: above them or below them.
            if (low + lowShift > upper) needLow = upper + 1 - lowShift;
            else needHigh = lower - 1 - highShift;
        } else {
            needLow = lower - lowShift;
            needHigh = upper - highShift;
        }
        out.push_back(solver.isTrue(posLit(a.var)) ? negLit(a.var) : posLit(a.var));
    }
    if (low < needLow || high > needHigh) return false;  // not derivable this way: all elements
    size_t from = out.size();
    __int128 pickedLow = leastValue[f], pickedHigh = greatestValue[f];
    for (uint32_t i : byMagnitude[f]) {
        if (pickedLow >= needLow && pickedHigh <= needHigh) return true;
        auto [x, w] = fn.elements[i];
        int8_t v = solver.value(posLit(x));
        if (v == 0 || w == 0 || solver.trailPosition(x) >= limit || varOf(inferred) == x) continue;
        __int128 magnitude = w > 0 ? w : -w;
        if ((v > 0) == (w > 0)) {
            if (pickedLow >= needLow) continue;
            pickedLow += magnitude;
        } else {
            if (pickedHigh <= needHigh) continue;
            pickedHigh -= magnitude;
        }
        out.push_back(v > 0 ? negLit(x) : posLit(x));
    }
    if (pickedLow >= needLow && pickedHigh <= needHigh) return true;
    out.resize(from);
    return false;
}

void AggregatePropagator::explain(const Solver& solver, uint32_t data, uint32_t limit, std::vector<Lit>& out) const
{
    uint32_t g = data >> 3;
    Side side = static_cast<Side>((data >> 1) & 3);
    const AggregateInput::Atom& a = input.atoms[g];
    size_t from = out.size();
    if (side != SIDE_NONE && explainFromHeaviest(solver, g, solver.inferredAt(limit), limit, out)) return;
    out.resize(from);
    if (data & 1) out.push_back(solver.isTrue(posLit(a.var)) ? negLit(a.var) : posLit(a.var));
    if (side == SIDE_NONE) return;
    for (auto [x, w] : input.functions[a.function].elements) {
        int8_t v = solver.value(posLit(x));
        if (v == 0 || solver.trailPosition(x) >= limit) continue;
        bool raisesLow = (v > 0) == (w > 0);  // true and positive, or false and negative
        if (side == SIDE_LOW && !raisesLow) continue;
        if (side == SIDE_HIGH && raisesLow) continue;
        out.push_back(v > 0 ? negLit(x) : posLit(x));
    }
}

bool AggregatePropagator::holdsWithout(Var v, const Solver& solver, const std::vector<uint8_t>& excluded) const
{
    const AggregateInput::Atom& a = input.atoms[atomOf[v]];
    const AggregateInput::Function& fn = input.functions[a.function];
    int64_t value = fn.certain;
    for (auto [x, w] : fn.elements)
        if (solver.isTrue(posLit(x)) && !excluded[x]) value = accumulate(fn.type, value, w);
    return a.lower <= value && value <= a.upper;
}

}  // namespace cdcl
