// The main grammar's entry points: parse one input to its end, building the
// program statement by statement into the global stores.
#pragma once

#include <istream>
#include <sstream>

// Parses `in` with the main grammar. The caller sets parser_file and
// parser_line; errors are reported through yyerror and counted in
// parser_errors.
void ParseMainInput(std::istream& in);

// Parses generated program text (while ParserStateInternal is true) and
// empties the stream; true when no new parser error was counted.
bool parseStringStream(std::stringstream& text);

// Forgets the program read so far: the program stores, objects, import and
// export records, the integer bound, the weight format, the groundness
// flags and the error count. For tests, which read many programs in one
// process; predicates and constants stay interned.
void ResetParsedProgram();
