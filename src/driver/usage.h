// The usage texts of the command line: the short form shown after a bad
// option or without input, and the full form of -help.
#pragma once

#include <ostream>

// "usage: <program> ..." and either the hint to -help (short) or the
// description of every front end and option (full).
void printUsage(std::ostream& out, bool full);
