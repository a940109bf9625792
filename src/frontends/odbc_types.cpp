// The type words of #import and the conversion of each database value to a
// term. Imported values must read back as the same terms a program could
// write, so integers keep to the scanner's nine digits and constants that
// are not plain identifiers are quoted.
#include "frontends/odbc_types.h"

#include <sqlext.h>

#include "base/options.h"

namespace {

constexpr int64_t LARGEST_INTEGER = 999999999;  // nine digits, as the scanner reads them

std::string trimmed(const std::string& text)
{
    // Text of blanks only gives an empty string; past that test the second search always finds a
    // character.
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool OdbcParseTypes(const std::string& joined, std::vector<ODBC_TYPE>& out, std::string& error)
{
    out.clear();
    // An empty list is valid and means that the caller chooses by column type.
    if (joined.empty()) return true;
    size_t at = 0;
    // The `<=` gives a trailing comma one more round: "int," yields an empty second word, which is
    // refused as unknown.
    while (at <= joined.size()) {
        size_t end = joined.find(',', at);
        if (end == std::string::npos) end = joined.size();
        std::string word = trimmed(joined.substr(at, end - at));
        if (word == "int") out.push_back(ODBC_TYPE::INT);
        else if (word == "const") out.push_back(ODBC_TYPE::CONST);
        else if (word == "string") out.push_back(ODBC_TYPE::STRING);
        else {
            error = word;
            return false;
        }
        at = end + 1;
    }
    return true;
}

ODBC_TYPE OdbcDefaultType(SQLSMALLINT sqlType)
{
    // Other types, decimals and dates among them, are taken as text, so 3.50 becomes the quoted
    // constant "3.50".
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_BIT:
        return ODBC_TYPE::INT;
    default:
        return ODBC_TYPE::CONST;
    }
}

bool OdbcIsPlainConstant(const std::string& text)
{
    // Explicit ASCII ranges keep the answer independent of the locale. `bob_2` passes, while
    // `Bob`, `2b` and the three words excluded at the end need quotes.
    if (text.empty() || text[0] < 'a' || text[0] > 'z') return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return text != "v" && text != "not" && text != "non";
}

bool OdbcTermOf(const std::string& text, ODBC_TYPE type, TERM& out, std::string& error)
{
    if (type == ODBC_TYPE::INT) {
        std::string digits = trimmed(text);
        // A sign counts only when something follows it, so a lone "-" fails the digit test below.
        size_t first = digits.size() > 1 && (digits[0] == '+' || digits[0] == '-') ? 1 : 0;
        if (digits.size() == first || digits.find_first_not_of("0123456789", first) != std::string::npos) {
            error = "is not an integer";
            return false;
        }
        // Leading zeros do not count towards the nine digits: "000000000012" has two significant
        // ones and gives 12. Longer numbers never reach stoll, which would throw on overflow, and
        // get a value just above LARGEST_INTEGER instead.
        size_t significant = digits.find_first_not_of('0', first);
        bool tooLong = significant != std::string::npos && digits.size() - significant > 9;
        int64_t value = tooLong ? LARGEST_INTEGER + 1 : std::stoll(digits.substr(first));
        // A negative MaxInteger means that no #maxint is set, so the scanner's limit applies.
        int64_t limit = MaxInteger >= 0 ? MaxInteger : LARGEST_INTEGER;
        // The sign was left out of the conversion, so it is tested here; "-0" passes as 0.
        if (digits[0] == '-' && value != 0) {
            error = "is negative";
            return false;
        }
        if (value > limit) {
            error = MaxInteger >= 0 ? "is larger than #maxint (" + std::to_string(MaxInteger) + ")"
                                    : "is larger than the largest integer (999999999)";
            return false;
        }
        if (value > MaxIntegerSeen) MaxIntegerSeen = static_cast<int>(value);
        out = TERM::integer(value);
        return true;
    }
    // Applies to both text types, since a quote inside would end the quoted constant early.
    if (text.find('"') != std::string::npos) {
        error = "holds a double quote, which a constant cannot hold";
        return false;
    }
    // As const, ann stays ann and Bob becomes "Bob". As string, ann is quoted too, which makes it
    // a different term from the plain constant.
    if (type == ODBC_TYPE::CONST && OdbcIsPlainConstant(text)) out = TERM::constant(text);
    else out = TERM::constant("\"" + text + "\"");
    return true;
}
