// Whole runs of the driver in forked children of a fuzzer: each starts
// from the fuzzer's untouched process state, reads its standard input from
// memory and leaves its output and exit status for the harness to judge.
#pragma once

#include <string>
#include <vector>

// The status of a child whose sanitizers reported an error, set apart from
// the orderly status 1.
constexpr int SANITIZER_STATUS = 86;

struct CHILD_RUN {
    std::vector<std::string> args;  // after the program name
    int status = 0;                 // the exit status, or 128 + the signal
    std::string out, err;           // standard output and error stream
};

// Runs the driver with run.args and `input` on standard input, under a
// limit of CPU seconds (exceeded: status 128 + SIGXCPU).
void runDriverInChild(CHILD_RUN& run, const std::string& input, unsigned cpuSeconds = 10);

// Writes what was run and what came of it to the error stream, then
// aborts, so that the fuzzer keeps the input.
[[noreturn]] void reportFinding(const char* what, const std::string& input, const std::vector<const CHILD_RUN*>& runs);

// A finding unless the status is one a run may end with: 0, 1, or any of
// `alsoAllowed`.
void checkChildStatus(const CHILD_RUN& run, const std::string& input, std::vector<int> alsoAllowed = {});
