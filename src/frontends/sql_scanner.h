// The scanner of .sql files: keywords (all upper or all lower case),
// identifiers, numbers, comparisons and single characters. String
// literals and "--" comments are skipped; line ends are counted in
// parser_line for every message of the SQL front end.
#pragma once

#include <istream>
#include <string>

enum SQL_TOKEN_KIND : int {
    SQL_END = 0,
    SQL_IDENT,
    SQL_EXACT_NUMBER,        // 12, 12., 1.5, .5
    SQL_APPROXIMATE_NUMBER,  // the same with an exponent: 1E3
    SQL_COMPARISON,          // = <> < > <= >=, op 0 .. 5
    SQL_CHAR,                // any other character, its text
    SQL_DATALOG_SCHEMA,
    SQL_WITH, SQL_RECURSIVE, SQL_AS, SQL_UNION, SQL_EXCEPT, SQL_ALL, SQL_INTERSECT, SQL_SELECT, SQL_DISTINCT,
    SQL_FROM, SQL_TABLE, SQL_WHERE, SQL_BETWEEN, SQL_VALUES, SQL_IN, SQL_AND, SQL_OR, SQL_UNLESS, SQL_SUCH,
    SQL_THAT, SQL_EXISTS
};

// Operator codes of comparisons, as the syntax tree keeps them.
enum SQL_COMPARISON_OP : int { SQL_EQ = 0, SQL_NE = 1, SQL_LT = 2, SQL_GT = 3, SQL_LE = 4, SQL_GE = 5 };

struct SQL_TOKEN {
    int kind = SQL_END;
    std::string text;  // as written (escaped where it is no printable ASCII)
    int op = 0;        // comparison code
    unsigned line = 0; // line on which the token ends
    bool isChar(char c) const { return kind == SQL_CHAR && text.size() == 1 && text[0] == c; }
};

// Writes a syntax error to standard output: the current line, ": ", the
// message, " at " and the text of the current token. Callers count it.
void sqlyyerror(const char* message);
// Text of the last token scanned (or of an unterminated string), as
// sqlyyerror shows it.
extern std::string SQLTokenText;

class SQL_SCANNER {
public:
    explicit SQL_SCANNER(std::istream& in) : source(in.rdbuf()) {}
    // The next token; SQL_END at the end of the input. An unterminated
    // string is reported through sqlyyerror, counted, and skipped.
    SQL_TOKEN sqlyylex();

private:
    int peek(size_t offset = 0);  // -1 past the end
    void advance(size_t count);
    size_t wordLength();           // letters, digits and "_" from here
    bool keywordAt(const char* upper, size_t& length);
    SQL_TOKEN number();
    void skipString();

    std::streambuf* source;
    std::string pending;  // characters read ahead
    size_t pos = 0;       // next unread character of pending
};
