// Fuzz target `parser`: every input is read as a program text by the
// scanner, the grammar and the statement builders, from a fresh state. The
// first byte picks user or generated text and whether #maxint is preset.
// A predicate's arity clash ends a real run with exit(1); in the fuzzer
// that exit returns to the harness (fuzz_exit.cpp), in the replay it ends
// the process as in a real run.
#include <cstdint>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "harness_state.h"
#include "parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    freshState();
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    runSilenced("fuzz.lp", [&] {
        ParserStateInternal = data[0] & 1;
        MaxInteger = (data[0] & 2) ? 20 : -1;
        std::istringstream in(text);
        ParseMainInput(in);
    });
    return 0;
}
