// Fuzz target `plan`: the .plan reader, then the translation of the
// planning problem into rules. The first byte picks the language (K or C)
// and the mode; the rest holds the .plan text and a background program,
// separated by a NUL.
#include <cstdint>
#include <istream>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/program.h"
#include "frontends/plan.h"
#include "harness_state.h"
#include "input_parts.h"
#include "parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    freshState();
    std::vector<std::string> parts = splitInputParts(data + 1, size - 1, 2);
    static const int kModes[] = {4, 2, 1, 4};  // -FP, -FPopt, -FPsec
    if (data[0] & 4) {
        OptionFrontend = FRONTEND_PLANNING_C;
        FPlan = 0;
    } else {
        OptionFrontend = FRONTEND_PLANNING_K;
        FPlan = kModes[data[0] & 3];
    }
    ParserStateInternal = false;
    readSilenced("background.lp", parts[1], [](std::istream& in) { ParseMainInput(in); });
    readSilenced("fuzz.plan", parts[0], [](std::istream& in) { ReadPlanFile(in); });
    if (parser_errors != 0) return 0;
    afterParsingSilenced([] { PlanCallbackAfterParsing(); });
    return 0;
}
