// The table of statement origins. Texts sit in one growing arena and file
// names are kept once each, so an origin costs a few words per statement.
#include "core/origins.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "base/messages.h"

ORIGIN_INDEX StatementInWork = NO_ORIGIN;

namespace {

struct ORIGIN {
    uint32_t file = 0;  // into files
    uint32_t line = 0;
    uint32_t textBlock = 0;  // into texts
    uint32_t textBegin = 0;
    uint32_t textLength = 0;
};

// Texts are appended to blocks of a fixed size, and origins to a deque, so
// that a long program is never copied whole to grow: the peak memory stays
// close to what is kept.
constexpr size_t TEXT_BLOCK = 1 << 20;

std::deque<ORIGIN> origins(1);           // entry 0 is NO_ORIGIN
std::vector<std::string> files{""};      // names of the inputs read
std::vector<std::string> texts;

void storeText(ORIGIN& origin, const std::string& text)
{
    if (texts.empty() || texts.back().size() + text.size() > texts.back().capacity()) {
        texts.emplace_back();
        texts.back().reserve(std::max(TEXT_BLOCK, text.size()));
    }
    origin.textBlock = static_cast<uint32_t>(texts.size() - 1);
    origin.textBegin = static_cast<uint32_t>(texts.back().size());
    origin.textLength = static_cast<uint32_t>(text.size());
    texts.back() += text;
}
ORIGIN_INDEX current = NO_ORIGIN;
bool inStatement = false;
unsigned errorsReported = 0;

uint32_t fileIndex(const std::string& name)
{
    // Statements come file after file: the last name is the likely one.
    if (files.back() == name) return static_cast<uint32_t>(files.size() - 1);
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] == name) return static_cast<uint32_t>(i);
    files.push_back(name);
    return static_cast<uint32_t>(files.size() - 1);
}

}  // namespace

void BeginStatement()
{
    current = NO_ORIGIN;
    inStatement = true;
}

ORIGIN_INDEX EndStatement()
{
    ORIGIN_INDEX origin = current;
    current = NO_ORIGIN;
    inStatement = false;
    return origin;
}

ORIGIN_INDEX CurrentStatementOrigin()
{
    if (current != NO_ORIGIN || !inStatement || ParserStateInternal) return current;
    ORIGIN origin;
    origin.file = fileIndex(parser_file);
    origin.line = parser_line;
    origins.push_back(origin);
    current = static_cast<ORIGIN_INDEX>(origins.size() - 1);
    return current;
}

void FinishStatementOrigin(ORIGIN_INDEX index, unsigned line, const std::string& text)
{
    if (index == NO_ORIGIN || index >= origins.size()) return;
    ORIGIN& origin = origins[index];
    origin.line = line;
    if (!text.empty()) storeText(origin, text);
}

std::string TidyStatementText(const std::string& text)
{
    std::string tidy;
    tidy.reserve(text.size());
    bool quoted = false, blank = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!quoted && c == '%') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
            blank = true;
            continue;
        }
        if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            blank = true;
            continue;
        }
        if (blank && !tidy.empty()) tidy += ' ';
        blank = false;
        if (c == '"') quoted = !quoted;
        tidy += c;
    }
    return tidy;
}

std::string OriginLocation(ORIGIN_INDEX index)
{
    if (index == NO_ORIGIN || index >= origins.size()) return "";
    const ORIGIN& origin = origins[index];
    const std::string& file = files[origin.file];
    return (file.empty() ? "" : file + ": ") + "line " + std::to_string(origin.line) + ": ";
}

std::string OriginText(ORIGIN_INDEX index)
{
    if (index == NO_ORIGIN || index >= origins.size()) return "";
    const ORIGIN& origin = origins[index];
    if (origin.textLength == 0) return "";
    return texts[origin.textBlock].substr(origin.textBegin, origin.textLength);
}

void StatementError(ORIGIN_INDEX origin, const std::string& message)
{
    if (errorsReported + parser_errors >= MAX_PARSE_ERRORS) {
        ReportError("Too many errors (" + std::to_string(MAX_PARSE_ERRORS) + "), stopping here.");
        SafeExit(1);
    }
    ReportError(OriginLocation(origin) + message);
    ++errorsReported;
}

void ResetOrigins()
{
    origins.assign(1, ORIGIN());
    files.assign(1, "");
    texts.clear();
    current = NO_ORIGIN;
    inStatement = false;
    StatementInWork = NO_ORIGIN;
    errorsReported = 0;
}
