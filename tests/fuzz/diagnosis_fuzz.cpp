// Fuzz target `diagnosis`: the hypothesis (.hyp) and observation (.obs)
// readers, then the diagnosis program built from what they read. The first
// byte picks the front end (abductive or after Reiter) and its variant; the
// rest holds the .hyp text, the .obs text and a theory, separated by NULs.
#include <cstdint>
#include <istream>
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
    readSilenced("theory.lp", parts[2], [](std::istream& in) { ParseMainInput(in); });
    readSilenced("fuzz.hyp", parts[0], [](std::istream& in) { ReadDiagnosisFile(in, false); });
    readSilenced("fuzz.obs", parts[1], [](std::istream& in) { ReadDiagnosisFile(in, true); });
    if (parser_errors != 0) return 0;
    afterParsingSilenced([] { CreateDiagnosis(IDB, diagH, diagO); });
    return 0;
}
