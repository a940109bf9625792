// Random disjunctive programs whose head cycles run through monotone
// aggregates (#count, #sum over weights >= 0, #max with a lower guard,
// #min with an upper guard): saturation over an aggregate condition, loops
// through recursive aggregates inside disjunctive components, and
// aggregates in the bodies of disjunctive rules. Minimality then depends on
// the aggregates, which both solvers read the same way.
#pragma once

#include <cstdint>

#include "program_generator.h"

GENERATED_PROGRAM generateAggregateCycleProgram(uint64_t seed, int scale);
