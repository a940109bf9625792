// The printed instantiation (-instantiate): facts, atoms derived true, the
// residual ground rules, constraints and weak constraints, and with
// -satlike the table of ground atom numbers.
#pragma once

#include <ostream>

void printInstantiation(std::ostream& out);

// ":- not a." for an atom a that occurs nowhere in the program: the
// printed form of a program without answer sets.
void printNeverSatisfiedConstraint(std::ostream& out);
