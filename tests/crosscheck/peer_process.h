// Running a solver as a child process and reading atoms from its output:
// shared by every cross-check, which all compare what two solvers print.
#pragma once

#include <string>
#include <vector>

using ANSWER_SET = std::vector<std::string>;  // sorted atoms

struct RUN {
    std::string output;
    int status = -1;  // -1 when the command could not run or did not exit
};

// Runs `command` through the shell and collects its standard output.
RUN run(const std::string& command);

// True when `tool` can be run; otherwise prints `missing` (which says
// what is skipped), and the check ends with status 77.
bool toolAvailable(const std::string& tool, const std::string& missing);
// A fresh folder for one check's files, the failures folder made too;
// empty when it cannot be made.
std::string checkFolders(const std::string& failures);

// Splits "a, b(1,2), -c" (separator ',') or "a b(1,2) -c" (separator
// ' ') into sorted atoms, never inside parentheses or quotes.
ANSWER_SET splitAtoms(const std::string& text, char separator);

// The answers of the peer run with --verbose=1, in order; `complete` when
// it reported the end (SATISFIABLE or UNSATISFIABLE).
std::vector<ANSWER_SET> peerAnswers(const std::string& out, bool& complete);

// Start of a cross-check class: 77 (with a message) when the peer is
// missing, 2 when no work folder can be made, else 0 with the failures
// folder made and `dir` a fresh work folder under /tmp.
int prepareCrosscheck(const std::string& clingo, const std::string& failures, std::string& dir);

// "A|B|C": the options of the seed's turn ("" when none were given),
// with the search engine of the seed's turn (see EngineMode).
std::string optionsFor(const std::string& options, unsigned long seed);

// Which search engine Kelto runs: "alternate" (the default: both, taking
// turns by seed), "cdcl", "lookahead", or "compare" (the main runner then
// checks the two engines against each other instead of against the peer).
extern std::string EngineMode;
// The same options with the other engine.
std::string otherEngine(const std::string& options);
