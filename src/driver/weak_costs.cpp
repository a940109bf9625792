// Costs at the levels that occur. Levels are arbitrary positive integers,
// so every cost holds only the levels in use: a weak constraint at level
// 999999999 takes one entry, not a table of that length.
#include "driver/weak_costs.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "base/options.h"

namespace {

// Weight and level of a ground weak constraint; weights are never negative
// after grounding, levels never below 1.
uint64_t weightOf(const GWEAKCONSTRAINT& w)
{
    int64_t weight = w.weight.isInt() ? w.weight.getInt() : 0;
    return weight > 0 ? static_cast<uint64_t>(weight) : 0;
}

uint64_t levelOf(const GWEAKCONSTRAINT& w)
{
    int64_t level = w.level.isInt() ? w.level.getInt() : 1;
    return level > 0 ? static_cast<uint64_t>(level) : 1;
}

}  // namespace

std::vector<uint64_t> WeakConstraintLevels()
{
    std::vector<uint64_t> levels;
    for (const GWEAKCONSTRAINTS* store : {&GroundWConstraints, &ViolatedWConstraints})
        for (const GWEAKCONSTRAINT& w : *store) levels.push_back(levelOf(w));
    if (MaxWeakConstraintLevel > 0) levels.push_back(MaxWeakConstraintLevel);
    for (size_t i = 0; i < CostBoundList.size() && i < MaxWeakConstraintLevel; ++i)
        if (ScaledCostBound(CostBoundList[i]) != UNBOUNDED_COST) levels.push_back(i + 1);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

uint64_t ScaledCostBound(unsigned long long bound)
{
    if (bound == NO_COST_BOUND || bound > (UNBOUNDED_COST - 1) / 1000) return UNBOUNDED_COST;
    return static_cast<uint64_t>(bound) * 1000;
}

COST CostBoundOver(const std::vector<uint64_t>& levels)
{
    COST bound = COST::atLevels(levels, UNBOUNDED_COST);
    for (size_t i = 0; i < CostBoundList.size(); ++i) {
        int64_t at = bound.find(i + 1);
        if (at >= 0) bound.weights[at] = ScaledCostBound(CostBoundList[i]);
    }
    return bound;
}

void AddWeakConstraintCost(COST& cost, const GWEAKCONSTRAINT& w)
{
    int64_t at = cost.find(levelOf(w));
    if (at < 0) InternalError("weak constraint level missing from the cost");
    cost.weights[at] += weightOf(w);  // CheckCostRange keeps this below all bits set
}

COST ViolatedCostOver(const std::vector<uint64_t>& levels)
{
    COST cost = COST::atLevels(levels, 0);
    for (const GWEAKCONSTRAINT& w : ViolatedWConstraints) AddWeakConstraintCost(cost, w);
    return cost;
}

void CheckCostRange(const std::vector<uint64_t>& levels)
{
    COST total = COST::atLevels(levels, 0);
    for (const GWEAKCONSTRAINTS* store : {&GroundWConstraints, &ViolatedWConstraints}) {
        for (const GWEAKCONSTRAINT& w : *store) {
            int64_t at = total.find(levelOf(w));
            uint64_t weight = weightOf(w);
            if (at < 0) InternalError("weak constraint level missing from the cost");
            if (weight < UNBOUNDED_COST - total.weights[at]) {
                total.weights[at] += weight;
                continue;
            }
            std::ostringstream message;
            message << "Error: the weights of the weak constraints at level " << levelOf(w)
                    << " add up to more than a cost can hold (" << (UNBOUNDED_COST - 1) / 1000 << " at one level).";
            ExitWithError(message.str());
        }
    }
}
