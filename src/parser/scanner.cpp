// Hand-written longest-match scanner. Where two patterns match the same
// length the earlier one wins, so "v", "not" and "non" are keywords only as
// whole words, and "#maxint" beats "#max". #import/#export are statements
// only at the beginning of a line and end with it.
#include "parser/scanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/messages.h"

namespace {

bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isIdChar(int c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool isBlank(int c) { return c == ' ' || c == '\t'; }

// Consumed input is dropped once this much of the buffer is behind us.
constexpr size_t COMPACT_AT = 1 << 16;
constexpr std::streamsize READ_CHUNK = 1 << 16;

struct KEYWORD {
    const char* text;
    int kind;
};
// Longer words first where one is a prefix of another.
const KEYWORD hashKeywords[] = {
    {"#maxint", MAXINT}, {"#max", AGG_MAX}, {"#any", AGG_ANY},     {"#avg", AGG_AVG},  {"#count", AGG_COUNT},
    {"#min", AGG_MIN},   {"#sum", AGG_SUM}, {"#times", AGG_TIMES}, {"#int", INT},      {"#succ", SUCC},
};

// The character as the message shows it: control characters and bytes
// outside ASCII are escaped, so that no input byte reaches the terminal
// raw (a NUL would end the line for many readers, an escape would be
// obeyed by the terminal).
std::string printableCharacter(int c)
{
    if (c == 0) return "\\0";
    if (c == '\r') return "\\r";
    if (c >= 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\x%02x", c);
    return escaped;
}

}  // namespace

const char* tokenName(int kind)
{
    static const char* const names[] = {
        "ID", "NUMBER", "ERROR", "NEWLINE", "COMMA", "DOT", "COLON", "SEMICOLON", "EXCLAMATION", "PLUS",
        "TIMES", "EQUAL", "BAR", "OR", "CONS", "WCONS", "ANON", "PARAM_OPEN", "PARAM_CLOSE", "WEIGHT_OPEN",
        "WEIGHT_CLOSE", "CURLY_OPEN", "CURLY_CLOSE", "EQ", "NEQ", "LT", "GT", "LE", "GE", "INT", "SUCC",
        "AGG_ANY", "AGG_AVG", "AGG_COUNT", "AGG_MAX", "AGG_MIN", "AGG_SUM", "AGG_TIMES", "NOT", "NEG",
        "MAXINT", "QUERY_MARK", "IMPORT", "EXPORT", "EXPORT_QUERY_RESULT"};
    if (kind == END_OF_INPUT) return "END";
    if (kind < ID || kind > EXPORT_QUERY_RESULT) return "?";
    return names[kind - ID];
}

SCANNER::SCANNER(std::istream& in) : source(in.rdbuf()) {}

// Takes what the stream has ready (a whole block of a file, the rest of a
// line typed at a terminal) without waiting for more than one character.
bool SCANNER::readMore()
{
    if (endSeen || !source) return false;
    size_t drop = pos;
    if (keepFrom != SIZE_MAX) drop = keepFrom > dropped ? std::min(pos, keepFrom - dropped) : 0;
    if (drop >= COMPACT_AT && drop * 2 >= buffer.size()) {
        buffer.erase(0, drop);
        pos -= drop;
        tokenStart -= std::min(tokenStart, drop);
        dropped += drop;
    }
    std::streamsize ready = source->in_avail();
    if (ready <= 0) {
        int c = source->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            endSeen = true;
            return false;
        }
        buffer.push_back(static_cast<char>(c));
        ready = source->in_avail();
    }
    if (ready > 0) {
        std::streamsize n = ready < READ_CHUNK ? ready : READ_CHUNK;
        size_t old = buffer.size();
        buffer.resize(old + static_cast<size_t>(n));
        std::streamsize got = source->sgetn(&buffer[old], n);
        buffer.resize(old + static_cast<size_t>(got > 0 ? got : 0));
    }
    return true;
}

int SCANNER::at(size_t offset)
{
    while (pos + offset >= buffer.size())
        if (!readMore()) return -1;
    return static_cast<unsigned char>(buffer[pos + offset]);
}

bool SCANNER::matchesAt(size_t offset, const char* word)
{
    for (size_t i = 0; word[i]; ++i)
        if (at(offset + i) != static_cast<unsigned char>(word[i])) return false;
    return true;
}

int SCANNER::lexicalError(const std::string& shown)
{
    yyerror("syntax error (" + shown + ")");
    ++parser_errors;
    return ERROR;
}

// Optional blanks, then #import, #export or #exportQueryResult. Returns the
// token and the matched length, or 0.
int SCANNER::beginningOfLineKeyword(size_t& length)
{
    size_t i = 0;
    while (isBlank(at(i))) ++i;
    if (at(i) != '#') return 0;
    if (matchesAt(i, "#exportQueryResult")) {
        length = i + 18;
        return EXPORT_QUERY_RESULT;
    }
    if (matchesAt(i, "#export")) {
        length = i + 7;
        return EXPORT;
    }
    if (matchesAt(i, "#import")) {
        length = i + 7;
        return IMPORT;
    }
    return 0;
}

int SCANNER::hashKeyword(size_t& length)
{
    for (const KEYWORD& k : hashKeywords)
        if (matchesAt(0, k.text)) {
            length = strlen(k.text);
            return k.kind;
        }
    return 0;
}

// A double-quoted string may span lines; its line ends are counted. Without
// a closing quote the quote alone is a lexical error.
TOKEN SCANNER::scanString()
{
    TOKEN token;
    size_t searched = 1;
    for (;;) {
        const char* base = buffer.data() + pos;
        size_t available = buffer.size() - pos;
        if (searched < available) {
            const void* quote = memchr(base + searched, '"', available - searched);
            if (quote) {
                size_t length = static_cast<const char*>(quote) - base + 1;
                token.kind = ID;
                token.text.assign(base, length);
                for (char c : token.text)
                    if (c == '\n') ++parser_line;
                pos += length;
                return token;
            }
            searched = available;
        }
        if (!readMore()) break;
    }
    ++pos;
    token.kind = lexicalError("\"");
    return token;
}

TOKEN SCANNER::next()
{
    TOKEN token = scan();
    token.begin = dropped + tokenStart;
    token.end = dropped + pos;
    token.line = parser_line;
    return token;
}

std::string SCANNER::textBetween(size_t begin, size_t end) const
{
    if (begin < dropped || end < begin || end - dropped > buffer.size()) return "";
    return buffer.substr(begin - dropped, end - begin);
}

TOKEN SCANNER::scan()
{
    TOKEN token;
    for (;;) {
        tokenStart = pos;
        int c = at(0);
        if (c < 0) {
            token.kind = END_OF_INPUT;
            return token;
        }
        if (atLineStart && (isBlank(c) || c == '#')) {
            size_t length = 0;
            if (int kind = beginningOfLineKeyword(length)) {
                pos += length;
                atLineStart = false;
                importLine = true;
                token.kind = kind;
                return token;
            }
        }
        if (c == '\n' || (c == '\r' && at(1) == '\n')) {
            pos += c == '\r' ? 2 : 1;
            ++parser_line;
            atLineStart = true;
            if (importLine) {
                importLine = false;
                token.kind = NEWLINE;
                return token;
            }
            continue;
        }
        atLineStart = false;
        if (isBlank(c)) {
            do ++pos;
            while (isBlank(at(0)));
            continue;
        }
        if (c == '%') {
            do ++pos;
            while (at(0) >= 0 && at(0) != '\n');
            continue;
        }
        if (c == '"') return scanString();

        size_t length = 1;
        int kind = 0;
        switch (c) {
        case ',': kind = COMMA; break;
        case '.': kind = DOT; break;
        case ';': kind = SEMICOLON; break;
        case '+': kind = PLUS; break;
        case '*': kind = TIMES; break;
        case '|': kind = BAR; break;
        case '(': kind = PARAM_OPEN; break;
        case ')': kind = PARAM_CLOSE; break;
        case '[': kind = WEIGHT_OPEN; break;
        case ']': kind = WEIGHT_CLOSE; break;
        case '{': kind = CURLY_OPEN; break;
        case '}': kind = CURLY_CLOSE; break;
        case '?': kind = QUERY_MARK; break;
        case '_': kind = ANON; break;
        case '-':
        case '~': kind = NEG; break;
        case ':':
            if (at(1) == '-') kind = CONS, length = 2;
            else if (at(1) == '~') kind = WCONS, length = 2;
            else kind = COLON;
            break;
        case '!':
            if (at(1) == '=') kind = NEQ, length = 2;
            else kind = EXCLAMATION;
            break;
        case '=':
            if (at(1) == '=') kind = EQ, length = 2;
            else kind = EQUAL;
            break;
        case '<':
            if (at(1) == '-') kind = CONS, length = 2;
            else if (at(1) == '>') kind = NEQ, length = 2;
            else if (at(1) == '=') kind = LE, length = 2;
            else kind = LT;
            break;
        case '>':
            if (at(1) == '=') kind = GE, length = 2;
            else kind = GT;
            break;
        case '#': kind = hashKeyword(length); break;
        default: break;
        }
        if (kind) {
            pos += length;
            token.kind = kind;
            return token;
        }

        // Generated names: an optional capital, '$', then idchars or '$'.
        if (c == '$' || (isUpper(c) && at(1) == '$')) {
            size_t end = c == '$' ? 1 : 2;
            while (isIdChar(at(end)) || at(end) == '$') ++end;
            token.text.assign(buffer, pos, end);
            pos += end;
            if (ParserStateInternal) {
                token.kind = ID;
            } else {
                yyerror("identifier starts with '$'");
                ++parser_errors;
                token.kind = ERROR;
                token.text.clear();
            }
            return token;
        }
        if (isLetter(c)) {
            size_t end = 1;
            while (isIdChar(at(end))) ++end;
            token.text.assign(buffer, pos, end);
            pos += end;
            if (token.text == "v") token.kind = OR;
            else if (token.text == "not" || token.text == "non") token.kind = NOT;
            else token.kind = ID;
            return token;
        }
        if (isDigit(c)) {
            size_t end = 1;
            while (isDigit(at(end))) ++end;
            token.text.assign(buffer, pos, end);
            pos += end;
            if (token.text.size() >= 10) {
                yyerror("numeric constant " + token.text + " is too long");
                ++parser_errors;
                token.kind = ERROR;
                token.text.clear();
            } else {
                token.kind = NUMBER;
            }
            return token;
        }

        // Any other single character, a lone carriage return and a NUL byte
        // included.
        ++pos;
        token.kind = lexicalError(printableCharacter(c));
        return token;
    }
}
