// The scanner of hypothesis (.hyp) and observation (.obs) files: a few
// tokens only, since both files hold ground atoms and nothing else. It
// counts lines in parser_line and reports lexical errors through yyerror.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

enum DIAG_TOKEN_KIND : int {
    DIAG_END = 0,  // end of the input
    DIAG_NOT,      // "not" or "non", any letter case
    DIAG_IDENT,    // identifier, quoted string, or digits "_" digits
    DIAG_NUMBER,   // at most nine digits
    DIAG_ERROR,    // a reported lexical error
    DIAG_COMMA,
    DIAG_DOT,
    DIAG_PAREN_OPEN,
    DIAG_PAREN_CLOSE,
    DIAG_BRACKET_OPEN,
    DIAG_BRACKET_CLOSE
};

struct DIAG_TOKEN {
    int kind = DIAG_END;
    std::string text;  // identifiers (strings with their quotes) and numbers
};

class DIAG_SCANNER {
public:
    // Reads the whole input at once: these files are small, and an
    // unterminated string must be scanned again from its quote.
    explicit DIAG_SCANNER(std::istream& in);
    // The next token. A character that begins no token (an unterminated
    // quote too) is reported, counted and skipped; a number that is too
    // long is reported, counted and comes back as DIAG_ERROR.
    DIAG_TOKEN next();

private:
    int at(size_t offset) const  // character at pos + offset, -1 past the end
    {
        return pos + offset < text.size() ? static_cast<unsigned char>(text[pos + offset]) : -1;
    }
    DIAG_TOKEN word();
    DIAG_TOKEN digits();
    DIAG_TOKEN quoted(size_t close);

    std::string text;
    size_t pos = 0;
};
