// Where an orderly exit of the code under test goes in a fuzzer: back to
// the harness, or, in a forked child run, out of the child at once.
#pragma once

#include <csetjmp>

extern std::jmp_buf backToHarness;
extern bool inTarget;    // the harness is inside the code under test
extern bool inChildRun;  // this process is a forked child running the driver
// The statuses of orderly ends that the target may reach, one bit per
// status (status 1 by default; the SQL translation has codes of its own).
extern unsigned orderlyExitStatuses;
constexpr unsigned exitStatusBit(int status) { return status >= 0 && status < 32 ? 1u << status : 0; }
