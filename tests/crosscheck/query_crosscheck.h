// The query class of the cross-check: brave and cautious reasoning on
// random programs with variables, against the peer's consequences under
// --enum-mode=brave|cautious. A non-ground query p(X)? must list exactly
// the consequences; a ground query p(1)? must get the right verdict, and
// its witness must be an answer set of the program that shows it.
#pragma once

#include <string>

struct QUERY_CHECK_CONFIG {
    std::string kelto, clingo, failures, options;
    unsigned long seeds = 300, first = 1, timeout = 20, scale = 1;
};

// Exit status as the runner's: 0 all agreed, 1 some disagreed, 77 no peer.
int runQueryCrosscheck(const QUERY_CHECK_CONFIG& config);
