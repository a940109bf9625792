// The scanner of hypothesis and observation files: tokens, case-insensitive
// negation, identifiers made of digits, strings over lines, and the
// lexical errors with what comes back after them.
#include <gtest/gtest.h>

#include <sstream>

#include "base/messages.h"
#include "frontends/diag_scanner.h"

namespace {

struct SCANNED {
    std::string tokens;
    std::string err;
    unsigned errors = 0;
    unsigned lines = 0;
};

SCANNED scan(const std::string& text)
{
    static const char* const names[] = {"END", "NOT", "ID", "NUM", "ERR", ",", ".", "(", ")", "[", "]"};
    ParserStateInternal = false;
    parser_file = "h.hyp";
    parser_line = 1;
    testing::internal::CaptureStderr();
    std::istringstream in(text);
    DIAG_SCANNER scanner(in);
    SCANNED r;
    for (DIAG_TOKEN t = scanner.next(); t.kind != DIAG_END; t = scanner.next()) {
        if (!r.tokens.empty()) r.tokens += ' ';
        r.tokens += names[t.kind];
        if (t.kind == DIAG_IDENT || t.kind == DIAG_NUMBER) r.tokens += "[" + t.text + "]";
    }
    r.err = testing::internal::GetCapturedStderr();
    r.errors = parser_errors;
    r.lines = parser_line - 1;
    ParserStateInternal = true;
    return r;
}

TEST(DiagScanner, Tokens)
{
    struct CASE {
        const char* text;
        const char* tokens;
        unsigned lines;
    } cases[] = {
        {"ab(c1, 7). [3]", "ID[ab] ( ID[c1] , NUM[7] ) . [ NUM[3] ]", 0},
        {"not NOT NoN non note nota", "NOT NOT NOT NOT ID[note] ID[nota]", 0},
        {"12_34 12_ 007 X_y", "ID[12_34] NUM[12] NUM[007] ID[X_y]", 0},
        {"% all comment\nh. % tail\r\ng.", "ID[h] . ID[g] .", 2},
        {"p(\"a\nb\", \"\").", "ID[p] ( ID[\"a\nb\"] , ID[\"\"] ) .", 1},
        {"123456789 1234567890", "NUM[123456789] ERR", 0},
    };
    for (const CASE& c : cases) {
        parser_errors = 0;
        SCANNED r = scan(c.text);
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        EXPECT_EQ(r.lines, c.lines) << c.text;
    }
}

// A character that begins no token is reported and skipped, and so is an
// unterminated quote: scanning goes on after it.
TEST(DiagScanner, LexicalErrors)
{
    SCANNED r = scan("h & g.\n\"open\x01");
    EXPECT_EQ(r.tokens, "ID[h] ID[g] . ID[open]");
    EXPECT_EQ(r.err, "h.hyp: line 1: syntax error (&).\nh.hyp: line 2: syntax error (\").\n"
                     "h.hyp: line 2: syntax error (\\x01).\n");
    EXPECT_EQ(r.errors, 3u);
    r = scan("n(12345678901).");
    EXPECT_EQ(r.err, "h.hyp: line 1: numeric constant 12345678901 is too long.\n");
}

}  // namespace
