// The scanner: tokens and their priorities, line counting, the
// beginning-of-line statements and lexical errors.
#include <gtest/gtest.h>

#include <sstream>

#include "base/messages.h"
#include "parser/scanner.h"

namespace {

// What one call of scan yields. Both counts cover that call alone, although they are taken from
// globals.
struct SCANNED {
    std::string tokens;  // kinds (with texts) separated by blanks
    std::string err;
    unsigned errors = 0;
    unsigned lines = 0;  // line ends counted
};

// Drives a SCANNER directly, without the parser, and writes the token kinds into one string so
// that a row can be compared at a glance. Only ID and NUMBER carry their text. The flag chooses
// between the rules for generated text and those for user files.
SCANNED scan(const std::string& text, bool internal = false)
{
    ParserStateInternal = internal;
    parser_file = "s.lp";
    parser_line = 1;
    // parser_errors keeps counting across calls, so the difference is taken at the end.
    unsigned errorsBefore = parser_errors;
    testing::internal::CaptureStderr();
    std::istringstream in(text);
    SCANNER scanner(in);
    SCANNED r;
    // The end token stops the loop and is not listed.
    for (TOKEN t = scanner.next(); t.kind != END_OF_INPUT; t = scanner.next()) {
        if (!r.tokens.empty()) r.tokens += ' ';
        r.tokens += tokenName(t.kind);
        if (t.kind == ID || t.kind == NUMBER) r.tokens += "[" + t.text + "]";
    }
    r.err = testing::internal::GetCapturedStderr();
    r.errors = parser_errors - errorsBefore;
    // The scanner advances parser_line at each line end, and counting began at 1.
    r.lines = parser_line - 1;
    ParserStateInternal = true;
    return r;
}

// The longest match decides: "v" alone is OR, but "av", "v1" and "vx" are identifiers, and "#maxi"
// falls back to #max followed by i. Several spellings share a token, such as "<-" with ":-", "<>"
// with "!=" and "non" with "not". There are no decimal numbers here, so 1.5 gives three tokens.
TEST(Scanner, TokensAndLongestMatch)
{
    struct CASE {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"p(X) :- q(X), not r(X).",
         "ID[p] PARAM_OPEN ID[X] PARAM_CLOSE CONS ID[q] PARAM_OPEN ID[X] PARAM_CLOSE COMMA NOT ID[r] PARAM_OPEN "
         "ID[X] PARAM_CLOSE DOT"},
        {"a v b.", "ID[a] OR ID[b] DOT"},
        {"av b. v1 vx nota not_a non", "ID[av] ID[b] DOT ID[v1] ID[vx] ID[nota] ID[not_a] NOT"},
        {"#max #maxint #maxi #int #succ #any #avg #count #min #sum #times",
         "AGG_MAX MAXINT AGG_MAX ID[i] INT SUCC AGG_ANY AGG_AVG AGG_COUNT AGG_MIN AGG_SUM AGG_TIMES"},
        {"H <- B. X <> Y != Z", "ID[H] CONS ID[B] DOT ID[X] NEQ ID[Y] NEQ ID[Z]"},
        {":- :~ : < <= > >= = == ! ? ; | + * ~ -",
         "CONS WCONS COLON LT LE GT GE EQUAL EQ EXCLAMATION QUERY_MARK SEMICOLON BAR PLUS TIMES NEG NEG"},
        {"( ) [ ] { }", "PARAM_OPEN PARAM_CLOSE WEIGHT_OPEN WEIGHT_CLOSE CURLY_OPEN CURLY_CLOSE"},
        {"1.5 1..5", "NUMBER[1] DOT NUMBER[5] NUMBER[1] DOT DOT NUMBER[5]"},
        {"__x _", "ANON ANON ID[x] ANON"},
        {"p(\"a b\")", "ID[p] PARAM_OPEN ID[\"a b\"] PARAM_CLOSE"},
        {"a. % comment :- b\nc", "ID[a] DOT ID[c]"},
        {"p(123456789)", "ID[p] PARAM_OPEN NUMBER[123456789] PARAM_CLOSE"},
        {"last", "ID[last]"},  // no final line end
    };
    for (const CASE& c : cases) {
        SCANNED r = scan(c.text);
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        EXPECT_EQ(r.err, "") << c.text;
    }
}

// How much an error swallows differs. An overlong number or a name with "$" becomes one ERROR as a
// whole, while an unclosed quote or a lone "#" costs just that character and the text after it is
// scanned normally. Nine digits are accepted in the test above; ten are too many.
TEST(Scanner, LexicalErrorsAreReportedCountedAndGiveErrorTokens)
{
    struct CASE {
        // A std::string and not a character pointer, because one row contains a NUL byte at which
        // a pointer's text would end.
        std::string text;
        const char* tokens;
        const char* err;
    } cases[] = {
        {"a & b", "ID[a] ERROR ID[b]", "s.lp: line 1: syntax error (&).\n"},
        {"p(1234567890)", "ID[p] PARAM_OPEN ERROR PARAM_CLOSE", "s.lp: line 1: numeric constant 1234567890 is too long.\n"},
        {"$x", "ERROR", "s.lp: line 1: identifier starts with '$'.\n"},
        {"X$1 a", "ERROR ID[a]", "s.lp: line 1: identifier starts with '$'.\n"},
        {"#foo", "ERROR ID[foo]", "s.lp: line 1: syntax error (#).\n"},
        {"a\rb", "ID[a] ERROR ID[b]", "s.lp: line 1: syntax error (\\r).\n"},
        {"a\x1b" "b", "ID[a] ERROR ID[b]", "s.lp: line 1: syntax error (\\x1b).\n"},
        {"a\xc3 b", "ID[a] ERROR ID[b]", "s.lp: line 1: syntax error (\\xc3).\n"},
        {"p(\"abc", "ID[p] PARAM_OPEN ERROR ID[abc]", "s.lp: line 1: syntax error (\").\n"},
        // A NUL byte is an error like any other stray character, and never
        // copied to standard output. Control characters and bytes outside
        // ASCII are shown escaped.
        {std::string("a\0b", 3), "ID[a] ERROR ID[b]", "s.lp: line 1: syntax error (\\0).\n"},
    };
    for (const CASE& c : cases) {
        testing::internal::CaptureStdout();
        SCANNED r = scan(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        EXPECT_EQ(r.err, c.err) << c.text;
        // Each faulty spot must be counted exactly once, not once per character.
        EXPECT_EQ(r.errors, 1u) << c.text;
    }
}

// The blanks in the expected text show where names split: X$1 is one name, but Xa$ and a$b break
// before the "$".
TEST(Scanner, DollarNamesAreIdentifiersInGeneratedText)
{
    SCANNED r = scan("$x X$1 Xa$ a$b", true);
    EXPECT_EQ(r.tokens, "ID[$x] ID[X$1] ID[Xa] ID[$] ID[a] ID[$b]");
    EXPECT_EQ(r.errors, 0u);
}

// The five line ends are one after "a.", one after the comment, two inside the string and the
// final one. A carriage return before a line end is skipped silently, though elsewhere it is an
// error.
TEST(Scanner, CountsEveryLineEndIncludingThoseInStrings)
{
    SCANNED r = scan("a.\r\nb. % c\n\"x\ny\nz\" q\n");
    EXPECT_EQ(r.tokens, "ID[a] DOT ID[b] DOT ID[\"x\ny\nz\"] ID[q]");
    EXPECT_EQ(r.lines, 5u);
    // The message after a multi-line string names the line it is on.
    r = scan("p(\"a\nb\") & q");
    EXPECT_EQ(r.err, "s.lp: line 2: syntax error (&).\n");
}

// Only after these statements does a line end become a NEWLINE token, which lets the grammar
// demand that they end their line. Leading blanks and a trailing comment are allowed, and two line
// ends in a row still give one token.
TEST(Scanner, ImportAndExportOnlyAtTheBeginningOfALineAndEndWithIt)
{
    struct CASE {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"#import(a).\nb", "IMPORT PARAM_OPEN ID[a] PARAM_CLOSE DOT NEWLINE ID[b]"},
        {"  \t#export(a). % c\n", "EXPORT PARAM_OPEN ID[a] PARAM_CLOSE DOT NEWLINE"},
        {"#exportQueryResult\n\n", "EXPORT_QUERY_RESULT NEWLINE"},
        {"#exportQ", "EXPORT ID[Q]"},
        {"#import", "IMPORT"},  // no line end: no NEWLINE token
    };
    for (const CASE& c : cases) {
        SCANNED r = scan(c.text);
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        EXPECT_EQ(r.errors, 0u) << c.text;
    }
    // In the middle of a line the keyword is not recognized: "#" is an error and export an
    // ordinary identifier.
    SCANNED r = scan("a. #export(b).");
    EXPECT_EQ(r.tokens, "ID[a] DOT ERROR ID[export] PARAM_OPEN ID[b] PARAM_CLOSE DOT");
    EXPECT_EQ(r.err, "s.lp: line 1: syntax error (#).\n");
}

}  // namespace
