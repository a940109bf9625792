// Printed form of answer sets and costs.
#pragma once

#include <ostream>

#include "core/atomset.h"
#include "core/ginterpret.h"

// Writes "{...}" with the visible facts (unless -nofacts), the atoms that
// grounding decided, and the true ground atoms; no line end.
void printModel(std::ostream& out, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// "<[3:1],[1.500:2]>", or "<0>" without levels. Every level from 1 to the
// highest is printed, 0 where the cost holds nothing, as long as the
// highest level is at most DENSE_COST_LEVELS; a cost with a higher level
// prints only the levels it holds, in ascending order.
constexpr uint64_t DENSE_COST_LEVELS = 100;
void printCost(std::ostream& out, const COST& cost);
