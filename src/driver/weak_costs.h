// The costs the driver hands to the search and prints itself: the levels
// that weak constraints use, the -costbound= bound, and the cost that the
// facts already pay, all over the same levels.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ginterpret.h"
#include "core/program.h"

// The levels of the ground weak constraints (violated ones included), the
// highest level grounding saw, and the levels up to it that -costbound=
// bounds; ascending, without repeats.
std::vector<uint64_t> WeakConstraintLevels();

// A -costbound= entry in thousandths; "_" (and anything too large to scale)
// is no bound, all bits set.
uint64_t ScaledCostBound(unsigned long long bound);
constexpr uint64_t UNBOUNDED_COST = ~uint64_t(0);

// The bound at each of the levels (unbounded where -costbound= gives none).
COST CostBoundOver(const std::vector<uint64_t>& levels);
// The weights of the weak constraints the facts violate, at each level.
COST ViolatedCostOver(const std::vector<uint64_t>& levels);
// Adds the weight of w at its level (which the cost must hold).
void AddWeakConstraintCost(COST& cost, const GWEAKCONSTRAINT& w);

// Ends the run with an error when the weights at some level could add up
// to more than a cost can hold (all bits set means "no bound", so the sum
// must stay below it); no cost of an answer set can overflow afterwards.
void CheckCostRange(const std::vector<uint64_t>& levels);
