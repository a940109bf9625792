// Token codes of the main language. The numbering is the grammar's; code 0
// is the end of the input.
#pragma once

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
};

// The grammar's name of a token kind, e.g. "PARAM_OPEN".
const char* tokenName(int kind);
