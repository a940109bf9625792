// Fuzz target `diagnosis`: the hypothesis (.hyp) and observation (.obs)
// readers, then the diagnosis program built from what they read. The first
// byte picks the front end (abductive or after Reiter) and its variant; the
// rest holds the .hyp text, the .obs text and a theory, separated by NULs.
#include <cstdint>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/program.h"
#include "frontends/diag_input.h"
#include "frontends/diagnosis.h"
#include "harness_state.h"
#include "input_parts.h"
#include "parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    freshState();
    std::vector<std::string> parts = splitInputParts(data + 1, size - 1, 3);
    bool reiter = data[0] & 4;
    OptionFrontend = reiter ? FRONTEND_REITER : FRONTEND_ABDUCTIVE;
    FDiag = data[0] & 3;
    if (reiter && FDiag == DIAG_MINCOST) FDiag = DIAG_GENERAL;  // -FR has no cost variant
    ParserStateInternal = false;
    runSilenced("theory.lp", [&] {
        std::istringstream in(parts[2]);
        ParseMainInput(in);
    });
    runSilenced("fuzz.hyp", [&] {
        std::istringstream in(parts[0]);
        ReadDiagnosisFile(in, false);
    });
    runSilenced("fuzz.obs", [&] {
        std::istringstream in(parts[1]);
        ReadDiagnosisFile(in, true);
    });
    if (parser_errors != 0) return 0;
    runSilenced("", [&] {
        ParserStateInternal = true;
        IsIDBGround = IsConstraintsGround = IsWConstraintsGround = false;
        CreateDiagnosis(IDB, diagH, diagO);
    });
    return 0;
}
