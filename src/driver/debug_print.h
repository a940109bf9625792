// Debug printouts of the program stores (--print-... options): the parsed
// program after rewriting, and the ground program with the grounder's
// interpretation after instantiation. All on standard output.
#pragma once

#include <ostream>

// Facts, rules, constraints and weak constraints, as far as their bits are
// set in OptionDebugPrint.
void printNonGroundDebug(std::ostream& out);

// Ground rules, constraints, weak constraints and the interpretation I, as
// far as their bits are set in OptionDebugPrint.
void printGroundDebug(std::ostream& out);
