// Linked into the fuzzers with --wrap=exit. The orderly end of a run with
// status 1 (a reported error) returns to the harness; an internal error
// (99) or any other exit is a finding. A forked child run ends with its
// status after flushing its output, without the fuzzer's exit handlers.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "fuzz_exit.h"

std::jmp_buf backToHarness;
bool inTarget = false;
bool inChildRun = false;

extern "C" void __real_exit(int status);

extern "C" void __wrap_exit(int status)
{
    if (inChildRun) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    if (inTarget && status == 1) std::longjmp(backToHarness, 1);
    __real_exit(status);
}
