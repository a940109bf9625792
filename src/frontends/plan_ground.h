// What planning knows about the ground program: the kind and time point of
// every ground atom, filled once after grounding, and the ground atoms
// $abs and $goal.
#pragma once

#include <cstdint>
#include <vector>

struct PlanAtoms {
    std::vector<uint8_t> fluent, action, cost, violation;
    std::vector<int64_t> time;  // the integer last argument, else -1
    uint32_t abs = UINT32_MAX, goal = UINT32_MAX;

    bool isFluent(uint32_t a) const { return a < fluent.size() && fluent[a]; }
    bool isAction(uint32_t a) const { return a < action.size() && action[a]; }
    bool isCost(uint32_t a) const { return a < cost.size() && cost[a]; }
    bool isViolation(uint32_t a) const { return a < violation.size() && violation[a]; }
};
extern PlanAtoms PlanGround;

// Fills PlanGround from the frozen ground-atom table.
void ClassifyGroundAtoms();
// The secure-mode test of the ground domain; false when some time step is
// not mux-stratified (or too large to tell).
bool GroundDomainMuxStratified();
