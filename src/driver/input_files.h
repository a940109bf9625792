// Reading the input: every file named on the command line, in order, with
// the parser its name selects, then standard input when "--" was given.
#pragma once

#include <string>
#include <vector>

// Reads files in order (a file that cannot be opened is reported and
// counted as a parser error), then standard input if readStdin.
void ReadInputs(const std::vector<std::string>& files, bool readStdin);

// True if both are non-null and text ends with suffix.
bool isSuffix(const char* text, const char* suffix);
