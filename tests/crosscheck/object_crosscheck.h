// The object class of the cross-check: programs in the object notation
// against the peer's answer sets of an independent translation into plain
// rules (object_programs.h); optimal answer sets and their cost when the
// program has a weak constraint.
#pragma once

#include <string>

struct OBJECT_CHECK_CONFIG {
    std::string kelto, clingo, failures, options;
    unsigned long seeds = 300, first = 1, timeout = 20;
};

// Exit status as the runner's: 0 all agreed, 1 some disagreed, 77 no peer.
int runObjectCrosscheck(const OBJECT_CHECK_CONFIG& config);
