// The command line: one table of options, in matching order, that says for
// each option whether it matches exactly or by prefix and what it sets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What the driver does after an option was applied.
enum class OptionOutcome { CONTINUE, SHOW_HELP, SHOW_LICENCE, BAD_VALUE };

struct OptionEntry {
    const char* name;  // the whole option, or its prefix up to and including "="
    bool prefix;       // true: the value follows the name
    // Applies the option; skip is the length of name (the value starts there).
    OptionOutcome (*apply)(const char* argument, size_t skip);
};

// The table, in matching order: the first entry that matches decides.
const std::vector<OptionEntry>& optionTable();

// The first entry matching argument, or null for an unknown option.
const OptionEntry* findOption(const char* argument);

// Reads argv[1..] left to right: options set their globals, other arguments
// are collected as input files. Returns -1 to go on with the run, or the
// status main ends with (after -h, -help, -license or an unknown option,
// whose texts it has printed).
int ParseCommandLine(int argc, char** argv, std::vector<std::string>& inputFiles);
