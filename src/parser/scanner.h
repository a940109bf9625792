// The scanner of the main language: turns program text into tokens, counts
// lines in parser_line and reports lexical errors through yyerror. It reads
// its input incrementally, so a terminal is served line by line.
#pragma once

#include <istream>
#include <string>

#include "parser/tokens.h"

class SCANNER {
public:
    explicit SCANNER(std::istream& in);
    // The next token; END_OF_INPUT at the end, ERROR after a reported
    // lexical error.
    TOKEN next();

private:
    int at(size_t offset);          // character at pos + offset, -1 past the end
    bool readMore();                // appends input to the buffer; false at the end
    int lexicalError(const std::string& shown);
    bool matchesAt(size_t offset, const char* word);
    int beginningOfLineKeyword(size_t& length);
    int hashKeyword(size_t& length);
    TOKEN scanString();

    std::streambuf* source;
    std::string buffer;  // unread input starts at pos
    size_t pos = 0;
    bool endSeen = false;
    bool atLineStart = true;  // the last matched text ended with a line end
    bool importLine = false;  // inside an #import/#export line
};
