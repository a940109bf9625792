// Fuzz target `cmdline`: the input is a command line, its arguments
// separated by NULs. The option table reads it in process (from default
// options each time); when it asks for a run, the whole driver runs in a
// forked child with those options on a tiny program from standard input,
// the named files left out so that nothing on disk is read.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "base/options.h"
#include "child_run.h"
#include "driver/option_table.h"
#include "harness_state.h"
#include "input_parts.h"

namespace {

const char* const kProgram = "a v b. c :- a. :- not c, b. d(1). d(2). e(X) v f(X) :- d(X). :~ e(X). [1:1]\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 512) return 0;
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    args.push_back(current);

    freshState();
    std::vector<char*> argv;
    std::string name = "kelto";
    argv.push_back(name.data());
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> files;
    int status = 0;
    runSilenced("", [&] { status = ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data(), files); });
    if (status >= 0) return 0;

    CHILD_RUN run;
    for (const std::string& a : args)
        if (!a.empty() && a[0] == '-') run.args.push_back(a);
    run.args.push_back("--");
    runDriverInChild(run, kProgram, 5);
    // A model-check mode that does not exist stops the first check with the
    // internal error "model check", as documented for -OMm=.
    bool modeOption = false;
    for (const std::string& a : args) modeOption |= a.rfind("-OMm=", 0) == 0;
    if (modeOption && run.status == 99 && run.err.find("(model check)") != std::string::npos) return 0;
    checkChildStatus(run, kProgram, {255});
    return 0;
}
