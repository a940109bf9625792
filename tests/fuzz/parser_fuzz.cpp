// libFuzzer harness for the scanner, the grammar and the statement
// builders: every input is read as a program text from a fresh state. The
// first byte picks user or generated text and whether #maxint is preset.
// A predicate's arity clash ends a real run with exit(1); in the fuzzer
// that exit returns to the harness (fuzz_exit.cpp), in the replay it ends
// the process as in a real run.
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/atom.h"
#include "core/objects.h"
#include "core/program.h"
#include "fuzz_exit.h"
#include "parser/parser.h"

std::jmp_buf backToHarness;
bool inTarget = false;

namespace {

class NULL_BUFFER : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
NULL_BUFFER discard;

void freshState()
{
    // Tables that only ever grow in a run: start every input from scratch
    // so that it behaves the same alone as in a fuzzing session.
    TERM::Strings = NAMES_TABLE();
    TERM::Integers = INTEGER_TABLE();
    ATOM::Predicates = PREDICATE_NAMES();
    NegativeAtoms.clear();
    registerBuiltins();
    ResetParsedProgram();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    freshState();
    ParserStateInternal = data[0] & 1;
    MaxInteger = (data[0] & 2) ? 20 : -1;
    parser_file = "fuzz.lp";
    parser_line = 1;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::streambuf* out = std::cout.rdbuf(&discard);
    std::streambuf* err = std::cerr.rdbuf(&discard);
    inTarget = true;
    if (setjmp(backToHarness) == 0) {
        std::istringstream in(text);
        ParseMainInput(in);
    }
    inTarget = false;
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    return 0;
}
