// Hand-written longest-match scanner of .sql files. A keyword is a whole
// word in all upper or all lower case ("Select" is an identifier); where a
// keyword and an identifier match the same text the keyword wins.
#include "frontends/sql_scanner.h"

#include <cstdio>
#include <iostream>

#include "base/messages.h"

std::string SQLTokenText;

namespace {

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isWordChar(int c) { return isLetter(c) || isDigit(c) || c == '_'; }
int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

struct KEYWORD {
    const char* text;  // upper case
    int kind;
};
const KEYWORD keywords[] = {
    {"WITH", SQL_WITH},     {"RECURSIVE", SQL_RECURSIVE}, {"AS", SQL_AS},         {"UNION", SQL_UNION},
    {"EXCEPT", SQL_EXCEPT}, {"ALL", SQL_ALL},             {"INTERSECT", SQL_INTERSECT},
    {"SELECT", SQL_SELECT}, {"DISTINCT", SQL_DISTINCT},   {"FROM", SQL_FROM},     {"TABLE", SQL_TABLE},
    {"WHERE", SQL_WHERE},   {"BETWEEN", SQL_BETWEEN},     {"VALUES", SQL_VALUES}, {"IN", SQL_IN},
    {"AND", SQL_AND},       {"OR", SQL_OR},               {"UNLESS", SQL_UNLESS}, {"SUCH", SQL_SUCH},
    {"THAT", SQL_THAT},     {"EXISTS", SQL_EXISTS},
};

// Bytes that are no printable ASCII are shown escaped, so that no input
// byte reaches the terminal raw; `keepHigh` keeps the bytes of UTF-8 text.
std::string printable(const std::string& text, bool keepHigh)
{
    std::string shown;
    for (unsigned char c : text) {
        if ((c >= 0x20 && c < 0x7f) || (keepHigh && c >= 0x80)) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

}  // namespace

void sqlyyerror(const char* message)
{
    std::cout << parser_line << ": " << message << " at " << SQLTokenText << std::endl;
}

int SQL_SCANNER::peek(size_t offset)
{
    while (pos + offset >= pending.size()) {
        int c = source ? source->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) return -1;
        pending.push_back(static_cast<char>(c));
    }
    return static_cast<unsigned char>(pending[pos + offset]);
}

void SQL_SCANNER::advance(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (pending[pos + i] == '\n') ++parser_line;
    pos += count;
    // Consumed text is dropped now and then, never text still to be read.
    if (pos >= 4096) {
        pending.erase(0, pos);
        pos = 0;
    }
}

size_t SQL_SCANNER::wordLength()
{
    size_t n = 0;
    while (isWordChar(peek(n))) ++n;
    return n;
}

// The text here spells `upper` in all upper or all lower case.
bool SQL_SCANNER::keywordAt(const char* upper, size_t& length)
{
    bool allLower = peek(0) == lower(upper[0]);
    size_t i = 0;
    for (; upper[i]; ++i) {
        int want = allLower ? lower(upper[i]) : upper[i];
        if (peek(i) != want) return false;
    }
    length = i;
    return true;
}

SQL_TOKEN SQL_SCANNER::number()
{
    SQL_TOKEN token;
    size_t n = 0;
    while (isDigit(peek(n))) ++n;
    if (peek(n) == '.') {
        ++n;
        while (isDigit(peek(n))) ++n;
    }
    token.kind = SQL_EXACT_NUMBER;
    int e = peek(n);
    if (e == 'E' || e == 'e') {
        size_t m = n + 1;
        if (peek(m) == '+' || peek(m) == '-') ++m;
        if (isDigit(peek(m))) {
            while (isDigit(peek(m))) ++m;
            n = m;
            token.kind = SQL_APPROXIMATE_NUMBER;
        }
    }
    token.text.assign(pending, pos, n);
    advance(n);
    return token;
}

// A string literal is skipped; a doubled quote stays inside it. Without
// its closing quote before the line end it is an error, and scanning goes
// on at the line end.
void SQL_SCANNER::skipString()
{
    size_t n = 1;
    for (;;) {
        int c = peek(n);
        if (c == '\'' && peek(n + 1) == '\'') {
            n += 2;
        } else if (c == '\'') {
            advance(n + 1);
            return;
        } else if (c == '\n' || c == -1) {
            SQLTokenText = printable(pending.substr(pos, n), true);
            sqlyyerror("Unterminated string");
            ++parser_errors;
            advance(n);
            return;
        } else {
            ++n;
        }
    }
}

SQL_TOKEN SQL_SCANNER::sqlyylex()
{
    for (;;) {
        int c = peek();
        if (c == -1) {
            SQLTokenText.clear();
            SQL_TOKEN end;
            end.line = parser_line;
            return end;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            advance(1);
            continue;
        }
        if (c == '-' && peek(1) == '-') {
            size_t n = 2;
            while (peek(n) != '\n' && peek(n) != -1) ++n;
            advance(n);
            continue;
        }
        if (c == '\'') {
            skipString();
            continue;
        }
        SQL_TOKEN token;
        if (isLetter(c)) {
            size_t word = wordLength(), length = 0;
            token.kind = SQL_IDENT;
            token.text.assign(pending, pos, word);
            if ((keywordAt("DATALOG SCHEMA", length) || keywordAt("DATALOG-SCHEMA", length)) ||
                (keywordAt("DATALOGSCHEMA", length) && length == word)) {
                token.kind = SQL_DATALOG_SCHEMA;
                token.text.assign(pending, pos, length);
                word = length;
            } else {
                for (const KEYWORD& k : keywords)
                    if (keywordAt(k.text, length) && length == word) token.kind = k.kind;
            }
            advance(word);
        } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
            token = number();
        } else if (c == '=' || c == '<' || c == '>') {
            int next = peek(1);
            size_t length = 1;
            if (c == '=') token.op = SQL_EQ;
            else if (c == '<' && next == '>') token.op = SQL_NE, length = 2;
            else if (c == '<' && next == '=') token.op = SQL_LE, length = 2;
            else if (c == '>' && next == '=') token.op = SQL_GE, length = 2;
            else token.op = c == '<' ? SQL_LT : SQL_GT;
            token.kind = SQL_COMPARISON;
            token.text.assign(pending, pos, length);
            advance(length);
        } else {
            token.kind = SQL_CHAR;
            token.text.assign(1, static_cast<char>(c));
            advance(1);
        }
        SQLTokenText = printable(token.text, false);
        token.line = parser_line;
        return token;
    }
}
