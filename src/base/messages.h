// The services every phase reports through: parse errors and warnings with
// file and line, error lines on the error stream, fatal internal errors, and
// the orderly exit of the run.
#pragma once

#include <string>
#include <string_view>

extern std::string WhoAmI;       // program name, for messages
extern std::string parser_file;  // input being read; empty for standard input
extern unsigned parser_line;     // current line of that input
extern unsigned parser_errors;   // errors counted by the parsers
extern bool ParserStateInternal; // true while generated text is parsed

// Reports a parse error or warning on the error stream, ending with ".".
// Callers count errors themselves.
void yyerror(const char* message);
inline void yyerror(const std::string& message) { yyerror(message.c_str()); }
// Reports and counts a parse error. After MAX_PARSE_ERRORS the run stops
// as after parse errors, without a flood of further lines.
void parseError(const std::string& message);
constexpr unsigned MAX_PARSE_ERRORS = 100;
// "file: line N: " (as parse errors show it) of the statement being read,
// or "" while generated text is parsed.
std::string SourceLocation();

// Flushes standard output (so the two streams interleave as written), then
// writes the text and a line end to the error stream.
void ReportError(std::string_view text);
// ReportError, then the orderly exit with the given status.
[[noreturn]] void ExitWithError(std::string_view text, int status = 1);
// ReportError, then the end of the process at once, without the steps of
// the orderly exit: for errors while the input is still being read.
[[noreturn]] void TerminateWithError(std::string_view text, int status = 1);

// From now on a failed allocation ends the run with "Error: out of memory."
// and status 1 instead of an abort.
void InstallOutOfMemoryHandler();

// Fatal internal inconsistency: message and exit status 99.
[[noreturn]] void InternalError(const char* what);

// Writes what standard output holds. A reader that has gone away (a closed
// pipe, as with `| head -1`) ends the process quietly, as other command-line
// tools end; returns false when the output could not be written otherwise.
bool FlushOutput();

// The single orderly exit: pending query answers, -wait, then exit.
[[noreturn]] void SafeExit(int status);
// Hook that prints pending brave/cautious answers; set by the query code.
extern void (*SafeExitHook)(int status);
// Hook that writes a document of the whole result (--json); runs after
// SafeExitHook.
extern void (*DocumentExitHook)(int status);
