// Linked into the fuzzers with --wrap=exit. The orderly end of a run (a
// reported error, status 1 unless the target allows others) returns to the
// harness; an internal error (99) or any other exit is a finding. A forked child run ends with its
// status after flushing its output, without the fuzzer's exit handlers.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "fuzz_exit.h"

std::jmp_buf backToHarness;
bool inTarget = false;
bool inChildRun = false;
unsigned orderlyExitStatuses = exitStatusBit(1);

extern "C" void __real_exit(int status);

extern "C" void __wrap_exit(int status)
{
    if (inChildRun) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    if (inTarget && (orderlyExitStatuses & exitStatusBit(status))) std::longjmp(backToHarness, 1);
    __real_exit(status);
}
