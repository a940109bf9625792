// Where each statement of the program was read: its file, its line and,
// for statements with variables or aggregates, the text the user wrote, so
// that messages raised after parsing point at it in the user's own words.
#pragma once

#include <cstdint>
#include <string>

// Index of a statement's origin; 0 for statements the system made up
// (consistency constraints, front-end programs, generated text).
using ORIGIN_INDEX = uint32_t;
constexpr ORIGIN_INDEX NO_ORIGIN = 0;

// Statements read from the input: between these calls the statement
// builders ask CurrentStatementOrigin for the origin of what they store
// (auxiliary rules made from the statement included). The origin is made
// on first use, so that facts cost nothing; EndStatement returns it, or
// NO_ORIGIN when nothing was stored.
void BeginStatement();
ORIGIN_INDEX EndStatement();
ORIGIN_INDEX CurrentStatementOrigin();
// Completes an origin at the statement's end: its last line and, when not
// empty, the text as written.
void FinishStatementOrigin(ORIGIN_INDEX origin, unsigned line, const std::string& text);
// The text of a statement for messages: runs of blanks and line ends
// become one blank, comments go.
std::string TidyStatementText(const std::string& text);

// "file: line N: " as parse errors show their place, "" for NO_ORIGIN.
std::string OriginLocation(ORIGIN_INDEX origin);
// The statement as the user wrote it; empty when it was not kept.
std::string OriginText(ORIGIN_INDEX origin);

// The statement being instantiated, for messages raised deep inside the
// grounder (values met in aggregates, built-ins).
extern ORIGIN_INDEX StatementInWork;

// Reports an error about a stored statement: its place, then the message.
// Counts towards the run's limit of errors: after MAX_PARSE_ERRORS the run
// stops with one line that says so.
void StatementError(ORIGIN_INDEX origin, const std::string& message);

// Forgets every origin (tests that read many programs).
void ResetOrigins();
