// The diagnosis class of the cross-check: random theories with hypotheses
// and observations for every diagnosis variant, against the peer's
// enumeration of the chosen hypotheses (projected answer sets). Minimal
// variants keep the subset-minimal sets, the minimum-cost variant the sets
// of least weight; theories a variant refuses must get one of its refusal
// messages and status 1.
#pragma once

#include <string>

struct DIAG_CHECK_CONFIG {
    std::string kelto, clingo, failures, options;
    unsigned long seeds = 300, first = 1, timeout = 20;
};

// Exit status as the runner's: 0 all agreed, 1 some disagreed, 77 no peer.
int runDiagCrosscheck(const DIAG_CHECK_CONFIG& config);
