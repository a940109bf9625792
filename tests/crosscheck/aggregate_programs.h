// Random programs with aggregate literals for the cross-check: a guessed
// subset of a small domain, #count, #sum, #min and #max literals over it in
// every guard form (both guards, one strict or inclusive guard, equality,
// assignment, negated), in rules over lower strata, in constraints, and in
// monotone recursive rules, where both solvers' semantics agree.
#pragma once

#include <cstdint>

#include "program_generator.h"

GENERATED_PROGRAM generateAggregateProgram(uint64_t seed, int scale);
