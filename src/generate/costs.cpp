// Weak constraints during propagation: the weight paid so far per level,
// the bound test against the best cost known, and the inference that
// satisfies a weak constraint whose violation could not be acceptable.
#include <algorithm>
#include <limits>

#include "base/messages.h"
#include "generate/generator.h"

namespace {

// Compares cost plus `weight` at `level` (a rank, 1-based; 0 for none)
// with bound, from the highest level down. Every cost of one search holds
// the same levels (setUpLevels), so they are compared position by
// position; a cost of another length is compared by level number.
int compareWithAdded(const COST& cost, uint32_t level, uint64_t weight, const COST& bound)
{
    size_t n = cost.weights.size();
    if (n != bound.weights.size()) {
        COST sum = cost;
        if (level && level <= n) sum.weights[level - 1] += std::min(weight, ~sum.weights[level - 1]);
        return compareCosts(sum, bound);
    }
    const uint64_t* x = cost.weights.data();
    const uint64_t* y = bound.weights.data();
    for (size_t i = n; i-- > 0;) {
        uint64_t a = x[i];
        if (i + 1 == level) a += std::min(weight, ~a);  // saturates; sums are checked to fit beforehand
        if (a != y[i]) return a < y[i] ? -1 : 1;
    }
    return 0;
}

}  // namespace

// The levels of this search are those of the caller's costs (which may
// hold levels that only facts pay for), else 1 to maxLevel. From here on a
// weak constraint names its level by rank among them, so that every cost
// in the search is a dense array of maxLevel sums however large the level
// numbers are.
void MODEL_GENERATOR::setUpLevels(const COST* costBoundIn, const COST* initialCostIn)
{
    const COST* layout = initialCostIn ? initialCostIn : costBoundIn;
    std::vector<uint64_t> levels;
    if (layout)
        for (unsigned i = 0; i < layout->levels(); ++i) levels.push_back(layout->levelNumber(i));
    else
        for (unsigned level = 1; level <= maxLevel; ++level) levels.push_back(level);
    if (levels.size() != maxLevel || !std::is_sorted(levels.begin(), levels.end()))
        InternalError("weak constraint levels do not match the number of levels");

    costBound = COST::atLevels(levels, std::numeric_limits<uint64_t>::max());
    initialCost = COST::atLevels(levels, 0);
    for (unsigned i = 0; i < maxLevel; ++i) {
        if (costBoundIn) costBound.weights[i] = costBoundIn->weightAt(levels[i], std::numeric_limits<uint64_t>::max());
        if (initialCostIn) initialCost.weights[i] = initialCostIn->weightAt(levels[i]);
    }
    bestCost = costBound;

    COST ranks = COST::atLevels(levels, 0);
    for (uint32_t w = 0; w < program.weakConstraints.size(); ++w) {
        const TERM& level = groundWeakConstraints[program.weakConstraints[w].source].level;
        int64_t at = ranks.find(level.isInt() && level.getInt() > 0 ? static_cast<uint64_t>(level.getInt()) : 1);
        if (at < 0) InternalError("weak constraint level missing from the levels of the search");
        program.weakLevel[w] = static_cast<uint32_t>(at + 1);
    }
    maxWeakWeight.assign(maxLevel, 0);
    for (uint32_t w = 0; w < program.weakConstraints.size(); ++w) {
        uint64_t& top = maxWeakWeight[program.weakLevel[w] - 1];
        top = std::max(top, program.weakWeight[w]);
    }
    weakInferFrom.assign(maxLevel, 0);
    weakNeverInferred.assign(maxLevel, 0);
    weakOrderBelow.assign(maxLevel, 0);
}

// While the optimum is unknown only strict improvements are searched; once
// it is known (or a bound was given) answer sets as good as it are wanted.
bool MODEL_GENERATOR::acceptableCost(const COST& cost) const
{
    int c = compareWithAdded(cost, 0, 0, bestCost);
    return optimumReached ? c <= 0 : c < 0;
}

void MODEL_GENERATOR::startCosts()
{
    if (optimumReached) return;
    bestCost = costBound;
    if (useCostBound) optimumReached = true;
}

bool MODEL_GENERATOR::addCost(GINTERPRET& I, uint32_t level, uint64_t weight)
{
    if (level == 0 || level > I.cost.weights.size()) return true;
    uint64_t& slot = I.cost.weights[level - 1];
    if (I.recordChanges) I.costChanges.emplace_back(static_cast<int>(level - 1), slot);
    slot = slot > std::numeric_limits<uint64_t>::max() - weight ? std::numeric_limits<uint64_t>::max() : slot + weight;
    return acceptableCost(I.cost);
}

bool MODEL_GENERATOR::weakSatisfied(uint32_t w)
{
    CONSTRAINT_COUNTERS& k = weakCounters[w];
    if (k.satisfied) return true;
    setCounter(k.satisfied, 1);
    std::vector<uint64_t>& perLevel = propagationCounters.weakSatisfiedPerLevel;
    uint32_t level = program.weakLevel[w];
    if (level && level <= perLevel.size()) perLevel[level - 1] += program.weakWeight[w];
    return true;
}

// A weak constraint lost an open literal.
bool MODEL_GENERATOR::weakStep(uint32_t w, GINTERPRET& I)
{
    CONSTRAINT_COUNTERS& k = weakCounters[w];
    uint32_t open = k.undefinedPosBody + k.undefinedNegBody;
    if (open == 1) {
        oneOpenWeak.push_back(w);
        return weakOneOpen(w, I);
    }
    if (open == 0) {
        setCounter(k.satisfied, 2);  // violated: no longer watched
        if (!addCost(I, program.weakLevel[w], program.weakWeight[w])) return false;
        weakCheckPending = true;
    }
    return true;
}

bool MODEL_GENERATOR::possibleInferenceFromWeakConstraint(uint32_t w, const COST& current) const
{
    const CONSTRAINT_COUNTERS& k = weakCounters[w];
    if (k.satisfied || k.undefinedPosBody + k.undefinedNegBody != 1) return false;
    int c = compareWithAdded(current, program.weakLevel[w], program.weakWeight[w], bestCost);
    return optimumReached ? c > 0 : c >= 0;
}

// The bound test of a weak constraint with one open literal, solved per
// level for the cost `current`: paying weight w at level L is unacceptable
// exactly when w >= weakInferFrom[L-1] and not weakNeverInferred[L-1] (the
// same answers as compareWithAdded, saturation included). Needs `current`
// and bestCost laid out on the levels of the search. Returns whether some
// weak constraint is heavy enough to be inferred at all.
bool MODEL_GENERATOR::weakLimits(const COST& current)
{
    size_t n = current.weights.size();
    const uint64_t* x = current.weights.data();
    const uint64_t* y = bestCost.weights.data();
    // The order of the levels below each level: the sign of the highest
    // of them at which x and y differ.
    int below = 0;
    for (size_t i = 0; i < n; ++i) {
        weakOrderBelow[i] = static_cast<int8_t>(below);
        if (x[i] != y[i]) below = x[i] < y[i] ? -1 : 1;
    }
    constexpr uint64_t top = std::numeric_limits<uint64_t>::max();
    bool any = false;
    int above = 0;  // the order decided by a higher level, if any
    for (size_t i = n; i-- > 0;) {
        bool restAcceptable = optimumReached ? weakOrderBelow[i] <= 0 : weakOrderBelow[i] < 0;
        bool never = false;
        uint64_t from = 0;  // by default every weight is unacceptable
        if (above != 0) never = above < 0;
        else if (x[i] <= y[i]) {
            uint64_t room = y[i] - x[i];
            if (y[i] == top) {  // a sum saturates to the bound, the rest decides
                never = restAcceptable;
                from = room;
            } else {
                from = restAcceptable ? room + 1 : room;
            }
        }
        weakNeverInferred[i] = never;
        weakInferFrom[i] = from;
        if (!never && maxWeakWeight[i] >= from) any = true;
        if (above == 0 && x[i] != y[i]) above = x[i] < y[i] ? -1 : 1;
    }
    return any;
}

// The bound test over every weak constraint left with one open literal,
// after the cost went up. The current cost does not change during the pass
// (derived literals wait in the queue), so the limits are solved once and
// the pass is skipped when no weak constraint is heavy enough.
bool MODEL_GENERATOR::weakBoundPass(GINTERPRET& I)
{
    size_t n = maxWeakWeight.size();
    bool perLevel = I.cost.weights.size() == n && bestCost.weights.size() == n;
    if (!perLevel) {
        for (uint32_t w : oneOpenWeak) {
            const CONSTRAINT_COUNTERS& k = weakCounters[w];
            if (k.satisfied || k.undefinedPosBody + k.undefinedNegBody != 1) continue;
            if (!weakOneOpen(w, I)) return false;
        }
        return true;
    }
    if (!weakLimits(I.cost)) return true;
    // Deriving only queues literals: the list, the counters and the
    // limits stay as they are during the pass.
    const uint32_t* levels = program.weakLevel.data();
    const uint64_t* weights = program.weakWeight.data();
    const uint64_t* from = weakInferFrom.data();
    const uint8_t* never = weakNeverInferred.data();
    const CONSTRAINT_COUNTERS* counters = weakCounters.data();
    const uint32_t* list = oneOpenWeak.data();
    for (size_t i = 0, size = oneOpenWeak.size(); i < size; ++i) {
        uint32_t w = list[i];
        uint32_t level = levels[w] - 1;
        if (never[level] || weights[w] < from[level]) continue;
        const CONSTRAINT_COUNTERS& k = counters[w];
        if (k.satisfied || k.undefinedPosBody + k.undefinedNegBody != 1) continue;
        if (!Propagate_DeriveFromConstraint(program.weakConstraints[w], k, program.weakAtoms, I)) return false;
    }
    return true;
}

// One literal of the weak constraint is open: when paying its weight could
// not be acceptable, the literal is made false instead.
bool MODEL_GENERATOR::weakOneOpen(uint32_t w, GINTERPRET& I)
{
    if (!possibleInferenceFromWeakConstraint(w, I.cost)) return true;
    return Propagate_DeriveFromConstraint(program.weakConstraints[w], weakCounters[w], program.weakAtoms, I);
}

// After the first branch of a choice, while the optimum is unknown.
// Returns false when the node has nothing left to improve.
bool MODEL_GENERATOR::costStepAfterBranch(GINTERPRET& I, const COST& costBefore)
{
    // Extensions only cost more: at the best cost already, nothing better
    // lies below this node.
    if (compareCosts(I.cost, bestCost) >= 0) return false;
    if (compareCosts(bestCost, costBefore) < 0) {
        for (uint32_t w = 0; w < weakCounters.size(); ++w)
            if (possibleInferenceFromWeakConstraint(w, I.cost) &&
                !Propagate_DeriveFromConstraint(program.weakConstraints[w], weakCounters[w], program.weakAtoms, I))
                return false;
    }
    return true;
}
