// Where an orderly exit of the code under test goes in a fuzzer: back to
// the harness, or, in a forked child run, out of the child at once.
#pragma once

#include <csetjmp>

extern std::jmp_buf backToHarness;
extern bool inTarget;    // the harness is inside the code under test
extern bool inChildRun;  // this process is a forked child running the driver
