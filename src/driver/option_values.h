// Readers for the values of command-line options: bounded integers, plain
// unsigned numbers, predicate lists, heuristic sequences and cost bounds.
// Each reports bad values as a warning and keeps what it could read.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <vector>

// If argument begins with prefix, reads the rest as a signed decimal into
// target when it lies in [min, max], else warns and leaves target alone;
// returns whether the prefix matched (the argument is consumed either way).
bool readNumberOption(const char* prefix, const char* argument, int& target, int min, int max,
                      std::ostream& warnings);
bool readNumberOption(const char* prefix, const char* argument, unsigned& target, unsigned min,
                      unsigned max, std::ostream& warnings);

// The value of -n=, --ptcache= and the like: an unsigned decimal without any
// check; text that is not a number gives 0.
unsigned readUnsignedValue(const char* text);

// Reads an unsigned number at text the way the formatted-input conversion
// "%u" does (leading blanks and a sign accepted); false when none is there.
bool scanUnsigned(const char* text, unsigned& value);

// Splits list at every comma and inserts each piece, empty pieces between
// two commas included; a trailing comma adds nothing more.
void ParseFilteredPredicates(const char* list, std::set<std::string>& names);

// Appends the comma-separated numbers of argument + skip to sequence.
void ParseHeuristicSpecification(const char* argument, size_t skip, std::vector<unsigned>& sequence,
                                 std::ostream& warnings);

// Appends the comma-separated bounds of text ("_" for none) to bounds.
void ParseCostBoundSpecification(const char* text, std::vector<unsigned long long>& bounds,
                                 std::ostream& warnings);
