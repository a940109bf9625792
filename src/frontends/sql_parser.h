// The grammar of .sql files as a recursive-descent parser with one token
// of lookahead. Each statement is read into a syntax tree and translated
// as soon as its ";" is read, so translation errors name the line where
// the statement ends.
#pragma once

#include <istream>

// Reads one .sql file to its end or to its first syntax error, which is
// reported through sqlyyerror and counted in parser_errors. Translation
// errors end the run. Returns 0 after a clean read, 1 after an error.
int sqlyyparse(std::istream& in);

// The grammar's stack: a query nested deeper than this, or a chain of more
// operators than this in one expression or condition (its tree is walked
// recursively), ends the file with "memory exhausted" instead of
// exhausting the process stack.
constexpr unsigned SQL_MAX_PARSER_DEPTH = 10000;
