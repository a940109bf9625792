// The security check of a plan: a second answer-set search over the ground
// program restricted to the plan's actions, looking for a trajectory in
// which the plan fails. Results are cached per check method.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ginterpret.h"
#include "generate/generator_settings.h"

// The action atoms true in an answer set, in index order.
using PLAN_ACTIONS = std::vector<uint32_t>;
PLAN_ACTIONS planOf(const GINTERPRET& answerSet);

// True when the plan of `answerSet` is secure under check method
// `method` + 1 (0 or 1). `outer` are the settings of the running search,
// whose branching choices the check's search copies.
bool checkPlan(const GINTERPRET& answerSet, unsigned method, const GeneratorSettings& outer);

void ResetPlanChecks();
