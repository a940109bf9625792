// The other ways of asking for answer sets, checked against the answer
// sets both solvers agreed on: -n=1 must print one of them, and a ground
// query under -brave or -cautious must get the verdict and a witness that
// they imply.
#pragma once

#include <set>
#include <string>

#include "peer_process.h"

// Runs `kelto` (a command prefix with options) on program text `ours`
// written to file `path`, in the mode the seed selects. Returns "" when
// its answer agrees with answerSets, else what differs; `log` receives
// the command and its output.
std::string checkReasoningMode(const std::string& kelto, const std::string& path, const std::string& ours,
                               const std::set<ANSWER_SET>& answerSets, unsigned long seed, std::string& log);
