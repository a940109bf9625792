// Database values as terms, and data sources as messages show them: the
// conversions an import relies on, and that no password reaches a message.
#include <gtest/gtest.h>

#include <sstream>

#include "base/options.h"
#include "frontends/odbc_connection.h"
#include "frontends/odbc_types.h"

namespace {

// Renders a term through its stream operator, so the tests compare the written form: an integer as
// bare digits, a string constant with its double quotes.
std::string termText(const TERM& t)
{
    std::ostringstream out;
    out << t;
    return out.str();
}

// A row fills either term or error, and a null term tells the loop to expect a refusal. Integers
// are compared by value, so " 007" prints as 7. A CONST that could not be written bare is quoted
// instead of refused: Abc starts like a variable, and v and not are words of the language.
TEST(OdbcValues, ConvertsByType)
{
    struct CASE {
        const char* text;
        ODBC_TYPE type;
        const char* term;   // null when refused
        const char* error;  // the reason when refused
    } cases[] = {
        {"42", ODBC_TYPE::INT, "42", nullptr},
        {" 007", ODBC_TYPE::INT, "7", nullptr},
        {"-0", ODBC_TYPE::INT, "0", nullptr},
        {"999999999", ODBC_TYPE::INT, "999999999", nullptr},
        {"1000000000", ODBC_TYPE::INT, nullptr, "is larger than the largest integer (999999999)"},
        {"99999999999999999999999", ODBC_TYPE::INT, nullptr, "is larger than the largest integer (999999999)"},
        {"-5", ODBC_TYPE::INT, nullptr, "is negative"},
        {"1.5", ODBC_TYPE::INT, nullptr, "is not an integer"},
        {"", ODBC_TYPE::INT, nullptr, "is not an integer"},
        {"+", ODBC_TYPE::INT, nullptr, "is not an integer"},
        {"abc_1X", ODBC_TYPE::CONST, "abc_1X", nullptr},
        {"Abc", ODBC_TYPE::CONST, "\"Abc\"", nullptr},
        {"12", ODBC_TYPE::CONST, "\"12\"", nullptr},
        {"v", ODBC_TYPE::CONST, "\"v\"", nullptr},
        {"not", ODBC_TYPE::CONST, "\"not\"", nullptr},
        {"a b", ODBC_TYPE::CONST, "\"a b\"", nullptr},
        {"", ODBC_TYPE::CONST, "\"\"", nullptr},
        {"abc", ODBC_TYPE::STRING, "\"abc\"", nullptr},
        {"say \"x\"", ODBC_TYPE::STRING, nullptr, "holds a double quote, which a constant cannot hold"},
    };
    // With -1 no #maxint applies, so the limit and the number quoted in the refusal are 999999999.
    MaxInteger = -1;
    for (const CASE& c : cases) {
        TERM t;
        std::string error;
        bool ok = OdbcTermOf(c.text, c.type, t, error);
        EXPECT_EQ(ok, c.term != nullptr) << c.text;
        // EXPECT only records a mismatch and carries on, so the pointer is tested too: comparing a
        // string with a null term would be undefined.
        if (ok && c.term) {
            EXPECT_EQ(termText(t), c.term) << c.text;
        }
        if (!ok && c.error) {
            EXPECT_EQ(error, c.error) << c.text;
        }
    }
}

TEST(OdbcValues, MaxintBoundsIntegers)
{
    // The bound itself is still accepted: 10 passes and 11 is refused, now with #maxint named as
    // the reason.
    MaxInteger = 10;
    TERM t;
    std::string error;
    EXPECT_TRUE(OdbcTermOf("10", ODBC_TYPE::INT, t, error));
    EXPECT_FALSE(OdbcTermOf("11", ODBC_TYPE::INT, t, error));
    EXPECT_EQ(error, "is larger than #maxint (10)");
    // MaxInteger is global, so the bound must not outlive this test.
    MaxInteger = -1;
}

TEST(OdbcValues, TypeWords)
{
    std::vector<ODBC_TYPE> types;
    std::string bad;
    ASSERT_TRUE(OdbcParseTypes("int, const, string", types, bad));
    EXPECT_EQ(types, (std::vector<ODBC_TYPE>{ODBC_TYPE::INT, ODBC_TYPE::CONST, ODBC_TYPE::STRING}));
    // The vector still holds three types here, so finding it empty shows that the call replaces
    // old contents.
    EXPECT_TRUE(OdbcParseTypes("", types, bad));
    EXPECT_TRUE(types.empty());
    // Type words are case-sensitive, and bad receives the word without the blank before it.
    EXPECT_FALSE(OdbcParseTypes("int, INT", types, bad));
    EXPECT_EQ(bad, "INT");
}

// The key is found in either case and with blanks around it. In {se;cr}}et} the semicolon lies
// inside braces and the doubled brace does not close them, so the mask must reach the last brace;
// stopping at the first semicolon would show the rest of the password.
TEST(OdbcValues, SourceNamesHidePasswords)
{
    struct CASE {
        const char* database;
        const char* shown;
    } cases[] = {
        {"mydsn", "mydsn"},
        {"\"DRIVER=SQLite3;Database=/tmp/a.db\"", "\"DRIVER=SQLite3;Database=/tmp/a.db\""},
        {"\"DSN=x;PWD=secret;UID=me\"", "\"DSN=x;PWD=***;UID=me\""},
        {"\"DSN=x;uid=me;Password=secret\"", "\"DSN=x;uid=me;Password=***\""},
        {"\"DSN=x;pwd={se;cr}}et};UID=me\"", "\"DSN=x;pwd=***;UID=me\""},
        {"\"DSN=x; PWD = secret\"", "\"DSN=x; PWD =***\""},
    };
    for (const CASE& c : cases) EXPECT_EQ(OdbcSourceName(c.database), c.shown) << c.database;
}

}  // namespace
