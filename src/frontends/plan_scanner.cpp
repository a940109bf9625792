// Tokens of the action language. Keywords are whole words: a longer name
// that begins with a keyword is a name.
#include "frontends/plan_scanner.h"

#include <cctype>
#include <cstring>

#include "base/messages.h"

namespace {

// Cuts the text into tokens on demand. Each call of next() skips blanks and comments from pos,
// recognizes one token by its first character and leaves pos behind it. Words are looked up in
// KEYWORDS and become names when not found there. Wrong input is reported at once and returned as
// PT_ERROR, a kind the parser accepts nowhere, so its own syntax error follows.
struct Keyword {
    const char* text;
    PLAN_TOKEN kind;
};

// The match is exact and case counts. Two spellings may share a kind, as "not" and "non" do.
const Keyword KEYWORDS[] = {
    {"actions", PT_ACTIONS},       {"fluents", PT_FLUENTS},
    {"initially", PT_INITIALLY},   {"always", PT_ALWAYS},
    {"goal", PT_GOAL},             {"caused", PT_CAUSED},
    {"if", PT_IF},                 {"after", PT_AFTER},
    {"executable", PT_EXECUTABLE}, {"nonexecutable", PT_NONEXECUTABLE},
    {"inertial", PT_INERTIAL},     {"default", PT_DEFAULT},
    {"total", PT_TOTAL},           {"forbidden", PT_FORBIDDEN},
    {"requires", PT_REQUIRES},     {"costs", PT_COSTS},
    {"where", PT_WHERE},           {"noConcurrency", PT_NOCONCURRENCY},
    {"securePlan", PT_SECUREPLAN}, {"time", PT_TIME},
    {"False", PT_FALSE},           {"false", PT_FALSE},
    {"not", PT_NOT},
    {"non", PT_NOT},
};

// The cast matters: isalpha is undefined for the negative values a plain char can hold.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

PlanToken PLAN_SCANNER::error(const std::string& message)
{
    parseError(message);
    return {PT_ERROR, ""};
}

PlanToken PLAN_SCANNER::next()
{
    // A "%" comment is skipped up to its newline but not over it, so that the newline branch still
    // counts the line.
    for (;;) {
        if (pos >= text.size()) return {PT_END, ""};
        char c = text[pos];
        if (c == '\n') {
            ++parser_line;
            ++pos;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++pos;
        } else if (c == '%') {
            while (pos < text.size() && text[pos] != '\n') ++pos;
        } else {
            break;
        }
    }
    size_t start = pos;
    char c = text[pos];
    if (isLetter(c)) {
        while (pos < text.size() && (isLetter(text[pos]) || isDigit(text[pos]) || text[pos] == '_')) ++pos;
        std::string word = text.substr(start, pos - start);
        for (const Keyword& k : KEYWORDS)
            if (word == k.text) return {k.kind, word};
        return {PT_IDENT, word};
    }
    if (isDigit(c)) {
        while (pos < text.size() && isDigit(text[pos])) ++pos;
        std::string digits = text.substr(start, pos - start);
        // Nine digits at most keep the value within a 32-bit int, so the parser's stoi cannot
        // overflow. Leading zeros count as digits.
        if (digits.size() > 9) return error("numeric constant " + digits + " is too long");
        return {PT_NUMBER, digits};
    }
    if (c == '"') {
        size_t end = text.find('"', pos + 1);
        size_t newline = text.find('\n', pos + 1);
        // The closing quote must be on the same line. If there is no further newline, npos is the
        // largest value and the comparison is false, as wanted.
        if (end == std::string::npos || newline < end) {
            ++pos;
            return error("syntax error (\")");
        }
        pos = end + 1;
        // The quotes stay in the text, so a quoted name differs from the same word unquoted and
        // never passes for a variable.
        return {PT_IDENT, text.substr(start, pos - start)};
    }
    if (c == '#') {
        size_t end = pos + 1;
        while (end < text.size() && isLetter(text[end])) ++end;
        std::string word = text.substr(start, end - start);
        PLAN_TOKEN kind = word == "#maxint" ? PT_MAXINT : word == "#int" ? PT_INT : word == "#succ" ? PT_SUCC : PT_ERROR;
        // An unknown word leaves pos at the "#", which then falls through to the switch and is
        // reported alone.
        if (kind != PT_ERROR) {
            pos = end;
            return {kind, word};
        }
    }
    auto two = [&](char second) { return pos + 1 < text.size() && text[pos + 1] == second; };
    // PT_ERROR stands unless a case replaces it, which also covers a "!" without "=".
    PLAN_TOKEN kind = PT_ERROR;
    size_t length = 1;
    switch (c) {
    case '-': case '~': kind = PT_NEG; break;
    case ',': kind = PT_COMMA; break;
    case '.': kind = PT_DOT; break;
    case ':': kind = PT_COLON; break;
    case '?': kind = PT_QUESTION; break;
    case '(': kind = PT_LPAREN; break;
    case ')': kind = PT_RPAREN; break;
    case '_': kind = PT_ANONYMOUS; break;
    case '+': kind = PT_PLUS; break;
    case '*': kind = PT_TIMES; break;
    case '|': kind = PT_BAR; break;
    case '=':
        if (two('=')) kind = PT_EQ, length = 2;
        else kind = PT_EQUAL;
        break;
    case '!':
        if (two('=')) kind = PT_NEQ, length = 2;
        break;
    case '<':
        if (two('>')) kind = PT_NEQ, length = 2;
        else if (two('=')) kind = PT_LE, length = 2;
        else kind = PT_LT;
        break;
    case '>':
        if (two('=')) kind = PT_GE, length = 2;
        else kind = PT_GT;
        break;
    default: break;
    }
    if (kind == PT_ERROR) {
        ++pos;
        return error(std::string("syntax error (") + c + ")");
    }
    pos += length;
    // "<>" and "!=" get one text, so that later comparisons of names need to know only "!=".
    return {kind, kind == PT_NEQ ? "!=" : text.substr(start, length)};
}
