// Linked into the fuzzer with --wrap=exit: the arity clash (status 1) is an
// orderly end of a run and returns to the harness; an internal error (99)
// or any other exit is a finding.
#include <cstdlib>

#include "fuzz_exit.h"

extern "C" void __real_exit(int status);

extern "C" void __wrap_exit(int status)
{
    if (inTarget && status == 1) std::longjmp(backToHarness, 1);
    __real_exit(status);
}
