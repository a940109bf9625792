// Tokens of the hypothesis and observation files. Keywords are case
// insensitive here (unlike the main language), so "NOT p." is a negated
// observation; upper-case words are constants all the same.
#include "frontends/diag_scanner.h"

#include <cstdio>
#include <iterator>

#include "base/messages.h"

namespace {

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isIdChar(int c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Longer digit strings do not fit the integers of the language.
constexpr size_t MAX_DIGITS = 9;

bool isNegationWord(const std::string& word)
{
    if (word.size() != 3) return false;
    std::string lower;
    for (char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower == "not" || lower == "non";
}

// Control characters and bytes outside ASCII are shown escaped, so no raw
// input byte reaches the terminal.
std::string shown(int c)
{
    if (c == 0) return "\\0";
    if (c == '\r') return "\\r";
    if (c >= 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\x%02x", c & 0xff);
    return escaped;
}

void lexicalError(const std::string& text)
{
    parseError("syntax error (" + text + ")");
}

}  // namespace

DIAG_SCANNER::DIAG_SCANNER(std::istream& in)
    : text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
{
}

DIAG_TOKEN DIAG_SCANNER::word()
{
    size_t end = 1;
    while (isIdChar(at(end))) ++end;
    DIAG_TOKEN token{DIAG_IDENT, text.substr(pos, end)};
    pos += end;
    if (isNegationWord(token.text)) token.kind = DIAG_NOT;
    return token;
}

// A digit string, or digits "_" digits, which is an identifier.
DIAG_TOKEN DIAG_SCANNER::digits()
{
    size_t end = 1;
    while (isDigit(at(end))) ++end;
    if (at(end) == '_' && isDigit(at(end + 1))) {
        end += 2;
        while (isDigit(at(end))) ++end;
        DIAG_TOKEN token{DIAG_IDENT, text.substr(pos, end)};
        pos += end;
        return token;
    }
    DIAG_TOKEN token{DIAG_NUMBER, text.substr(pos, end)};
    pos += end;
    if (token.text.size() > MAX_DIGITS) {
        parseError("numeric constant " + token.text + " is too long");
        token.kind = DIAG_ERROR;
    }
    return token;
}

// A double-quoted string may span lines; the caller has checked that it is
// closed.
DIAG_TOKEN DIAG_SCANNER::quoted(size_t close)
{
    DIAG_TOKEN token{DIAG_IDENT, text.substr(pos, close + 1 - pos)};
    for (char c : token.text)
        if (c == '\n') ++parser_line;
    pos = close + 1;
    return token;
}

DIAG_TOKEN DIAG_SCANNER::next()
{
    for (;;) {
        int c = at(0);
        if (c < 0) return DIAG_TOKEN{};
        if (c == '\n' || (c == '\r' && at(1) == '\n')) {
            pos += c == '\r' ? 2 : 1;
            ++parser_line;
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++pos;
            continue;
        }
        if (c == '%') {
            while (at(0) >= 0 && at(0) != '\n') ++pos;
            continue;
        }
        if (isLetter(c)) return word();
        if (isDigit(c)) return digits();
        size_t close = c == '"' ? text.find('"', pos + 1) : std::string::npos;
        if (close != std::string::npos) return quoted(close);
        // Anything else, an unterminated quote included, is reported and
        // skipped.
        ++pos;
        switch (c) {
        case ',': return DIAG_TOKEN{DIAG_COMMA, ","};
        case '.': return DIAG_TOKEN{DIAG_DOT, "."};
        case '(': return DIAG_TOKEN{DIAG_PAREN_OPEN, "("};
        case ')': return DIAG_TOKEN{DIAG_PAREN_CLOSE, ")"};
        case '[': return DIAG_TOKEN{DIAG_BRACKET_OPEN, "["};
        case ']': return DIAG_TOKEN{DIAG_BRACKET_CLOSE, "]"};
        default: lexicalError(shown(c));
        }
    }
}
