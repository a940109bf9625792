// The scanner of the main language: turns program text into tokens, counts
// lines in parser_line and reports lexical errors through yyerror. It reads
// its input incrementally, so a terminal is served line by line.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "parser/tokens.h"

class SCANNER {
public:
    explicit SCANNER(std::istream& in);
    // The next token; END_OF_INPUT at the end, ERROR after a reported
    // lexical error.
    TOKEN next();
    // The input from this offset on stays readable for textBetween (the
    // statement being read).
    void keepTextFrom(size_t offset) { keepFrom = offset; }
    // The input between two token offsets, "" once it was dropped.
    std::string textBetween(size_t begin, size_t end) const;

private:
    int at(size_t offset);          // character at pos + offset, -1 past the end
    bool readMore();                // appends input to the buffer; false at the end
    int lexicalError(const std::string& shown);
    bool matchesAt(size_t offset, const char* word);
    int beginningOfLineKeyword(size_t& length);
    int hashKeyword(size_t& length);
    TOKEN scanString();
    TOKEN scan();

    std::streambuf* source;
    std::string buffer;  // unread input starts at pos
    size_t pos = 0;
    size_t dropped = 0;           // input before the buffer, already dropped
    size_t tokenStart = 0;        // buffer position where the last token began
    size_t keepFrom = SIZE_MAX;   // offset of the first character to keep
    bool endSeen = false;
    bool atLineStart = true;  // the last matched text ended with a line end
    bool importLine = false;  // inside an #import/#export line
};
