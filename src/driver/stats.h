// Statistics of -stats and -stats++: the program and its instantiation after
// grounding, and the timings and search counters at the end of the run, all
// on the error stream. The tallies estimate the size of a full grounding.
#pragma once

#include <ostream>

#include "core/program.h"

class MODEL_GENERATOR;

// Sizes can exceed 64 bits (U to the power of 60 variables), so tallies are
// long doubles: exact up to 2^64, approximate beyond.
using TALLY = long double;

// Sum over the user predicates (index 10 and up) of the given type of n to
// the power of their arity.
TALLY tallyGroundAtoms(PREDICATE_NAMES::TYPE type, TALLY n);
// Sum over the rules of n to the power of the number of distinct variables
// in their heads and non-aggregate body literals (1 for a ground rule).
TALLY tallyGroundRules(const RULES& rules, TALLY n);
TALLY tallyGroundConstraints(const CONSTRAINTS& constraints, TALLY n);
// Head atoms and body literals of the ground program, with the elements of
// the ground sets of aggregate literals in rules and constraints.
TALLY tallyStructuralSize(const GRULES& rules, const GCONSTRAINTS& constraints, const GWEAKCONSTRAINTS& weak);
// Whole numbers below 2^64 print exactly, larger ones in scientific form.
void printTally(std::ostream& out, TALLY value);

// The option summary and the sizes of the program and its instantiation.
void PrintStatisticsAfterGrounding(std::ostream& out);
void PrintStatisticsAfterGrounding();
// Search counters (when a generator ran), timings and the closing note.
// Stops the total timer if it still runs.
void PrintFinalStatistics(const MODEL_GENERATOR* generator, std::ostream& out);
void PrintFinalStatistics(const MODEL_GENERATOR* generator);
