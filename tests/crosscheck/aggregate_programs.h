// Random programs with aggregate literals for the cross-check: guesses by
// disjunction, negation and strong negation, a head cycle, and #count,
// #sum, #times, #min and #max literals over them in every guard form
// (also negated, with negative literals inside their elements) in rules
// outside the cycles, constraints and weak constraints, and in monotone
// recursive rules, where both solvers' semantics agree.
#pragma once

#include <cstdint>

#include "program_generator.h"

GENERATED_PROGRAM generateAggregateProgram(uint64_t seed, int scale);
