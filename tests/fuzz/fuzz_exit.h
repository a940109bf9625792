// Where an orderly exit of the run under test returns to in the fuzzer.
#pragma once

#include <csetjmp>

extern std::jmp_buf backToHarness;
extern bool inTarget;  // the harness is inside the code under test
