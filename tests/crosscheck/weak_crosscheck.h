// The weak-constraint class of the cross-check: optimal answer sets and
// their cost against the peer's optimisation (all optimal models), plus
// -n=1, -wctrace and the cost of every answer set under -costbound=.
#pragma once

#include <string>

struct WEAK_CHECK_CONFIG {
    std::string kelto, clingo, failures, options;
    unsigned long seeds = 300, first = 1, timeout = 20, scale = 1;
};

// Exit status as the runner's: 0 all agreed, 1 some disagreed, 77 no peer.
int runWeakCrosscheck(const WEAK_CHECK_CONFIG& config);
