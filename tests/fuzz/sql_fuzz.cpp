// Fuzz target `sql`: the .sql reader, then the translation of its queries
// into rules fed through the main grammar. The input holds the .sql text
// and a program with the relations' facts, separated by a NUL. Queries the
// translation cannot handle end the run with codes 3, 4, 6, 7 and 9;
// code 5 is its internal error.
#include <cstdint>
#include <istream>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/program.h"
#include "frontends/sql.h"
#include "fuzz_exit.h"
#include "harness_state.h"
#include "input_parts.h"
#include "parser/parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    freshState();
    orderlyExitStatuses = exitStatusBit(1) | exitStatusBit(3) | exitStatusBit(4) | exitStatusBit(6) |
                          exitStatusBit(7) | exitStatusBit(9);
    std::vector<std::string> parts = splitInputParts(data, size, 2);
    OptionFrontend = FRONTEND_SQL;
    ParserStateInternal = false;
    readSilenced("facts.lp", parts[1], [](std::istream& in) { ParseMainInput(in); });
    readSilenced("fuzz.sql", parts[0], [](std::istream& in) { ReadSQLInput(in); });
    if (parser_errors != 0) return 0;
    afterParsingSilenced([] { SQLCallbackAfterParsing(); });
    return 0;
}
