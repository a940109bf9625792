// Token codes of the main language. The numbering is the grammar's; code 0
// is the end of the input.
#pragma once

#include <cstddef>
#include <string>

enum TOKEN_KIND : int {
    END_OF_INPUT = 0,
    ID = 258, NUMBER, ERROR, NEWLINE, COMMA, DOT, COLON, SEMICOLON, EXCLAMATION, PLUS, TIMES, EQUAL, BAR,
    OR, CONS, WCONS, ANON, PARAM_OPEN, PARAM_CLOSE, WEIGHT_OPEN, WEIGHT_CLOSE, CURLY_OPEN, CURLY_CLOSE,
    EQ, NEQ, LT, GT, LE, GE, INT, SUCC, AGG_ANY, AGG_AVG, AGG_COUNT, AGG_MAX, AGG_MIN, AGG_SUM, AGG_TIMES,
    NOT, NEG, MAXINT, QUERY_MARK, IMPORT, EXPORT, EXPORT_QUERY_RESULT
};

struct TOKEN {
    int kind = END_OF_INPUT;
    std::string text;  // identifiers, strings (with their quotes) and numbers
    size_t begin = 0, end = 0;  // offsets in the input, for the text of statements
    unsigned line = 0;          // line of its last character
};

// The grammar's name of a token kind, e.g. "PARAM_OPEN".
const char* tokenName(int kind);
