// Fresh state and silenced streams for the in-process fuzz targets; see
// harness_state.h.
#include "harness_state.h"

#include <iostream>
#include <sstream>
#include <streambuf>

#include "base/messages.h"
#include "base/options.h"
#include "core/aggregate.h"
#include "core/atom.h"
#include "core/objects.h"
#include "core/program.h"
#include "frontends/diag_input.h"
#include "frontends/diagnosis.h"
#include "frontends/plan.h"
#include "frontends/sql.h"
#include "fuzz_exit.h"
#include "parser/parser.h"

namespace {

// Resets the global tables between fuzz inputs and runs callbacks with std::cout and std::cerr
// pointed at a buffer that drops what it gets. A target calls freshState once per input and then
// makes its silenced runs, all of which go through runSilenced. The globals left by one run stay
// for the next run of the same input, so a target can test parser_errors before it starts a
// translation.
class NULL_BUFFER : public std::streambuf {
protected:
    // Returning c reports success. A stream passes characters as unsigned values, so byte 0xFF
    // arrives as 255 and is not taken for end of file.
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
NULL_BUFFER discard;

}  // namespace

void freshState()
{
    // Tables that only ever grow in a run start from scratch for every
    // input.
    ResetOptions();
    TERM::Strings = NAMES_TABLE();
    TERM::Integers = INTEGER_TABLE();
    ATOM::Predicates = PREDICATE_NAMES();
    NegativeAtoms.clear();
    ResetAggregateTables();
    registerBuiltins();
    ResetParsedProgram();
    ResetDiagnosisInput();
    ResetDiagnosis();
    ResetPlanning();
    ResetSQLFrontend();
    // Targets stop before the translation when this is not 0, so a count left from an earlier
    // input would cut short the later ones.
    parser_errors = 0;
}

void runSilenced(const char* file, const std::function<void()>& body)
{
    parser_file = file;
    parser_line = 1;
    std::streambuf* out = std::cout.rdbuf(&discard);
    std::streambuf* err = std::cerr.rdbuf(&discard);
    inTarget = true;
    // setjmp gives 0 on the direct call and another value when an exit inside body jumps back, so
    // both ways reach the lines that restore the streams. out and err do not change after setjmp
    // and therefore keep their values across the jump.
    if (setjmp(backToHarness) == 0) body();
    inTarget = false;
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
}

void readSilenced(const char* file, const std::string& text, const std::function<void(std::istream&)>& read)
{
    runSilenced(file, [&] {
        std::istringstream in(text);
        read(in);
    });
}

void afterParsingSilenced(const std::function<void()>& step)
{
    runSilenced("", [&] {
        ParserStateInternal = true;
        IsIDBGround = IsConstraintsGround = IsWConstraintsGround = false;
        step();
    });
}
