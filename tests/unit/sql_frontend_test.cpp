// The SQL front end in pieces: the scanner's tokens and lines, the rules a
// statement translates to, the rows printed from an interpretation, and
// the statuses of condition trees that the grammar cannot build.
#include <gtest/gtest.h>

#include <sstream>

#include "base/messages.h"
#include "core/atom.h"
#include "frontends/sql.h"
#include "frontends/sql_parser.h"
#include "frontends/sql_scanner.h"
#include "frontends/sql_translate.h"

namespace {

const char* kindName(int kind)
{
    static const char* const names[] = {
        "END", "ID", "EXACT", "APPROX", "CMP", "CHAR", "SCHEMA", "WITH", "RECURSIVE", "AS", "UNION", "EXCEPT",
        "ALL", "INTERSECT", "SELECT", "DISTINCT", "FROM", "TABLE", "WHERE", "BETWEEN", "VALUES", "IN", "AND",
        "OR", "UNLESS", "SUCH", "THAT", "EXISTS"};
    return names[kind];
}

// Tokens as "KIND[text]" (comparisons "CMP[op]"), separated by blanks.
std::string scan(const std::string& text, std::string* out = nullptr)
{
    parser_line = 1;
    std::istringstream in(text);
    SQL_SCANNER scanner(in);
    std::string tokens;
    testing::internal::CaptureStdout();
    for (SQL_TOKEN t = scanner.sqlyylex(); t.kind != SQL_END; t = scanner.sqlyylex()) {
        if (!tokens.empty()) tokens += ' ';
        tokens += kindName(t.kind);
        if (t.kind == SQL_COMPARISON) tokens += "[" + std::to_string(t.op) + "]";
        else if (t.kind <= SQL_CHAR) tokens += "[" + t.text + "]";
    }
    std::string printed = testing::internal::GetCapturedStdout();
    if (out) *out = printed;
    return tokens;
}

TEST(SqlScanner, Tokens)
{
    struct CASE {
        const char* text;
        const char* tokens;
    } cases[] = {
        {"SELECT select Select SELECTED sElect", "SELECT SELECT ID[Select] ID[SELECTED] ID[sElect]"},
        {"WITH RECURSIVE AS UNION EXCEPT ALL INTERSECT DISTINCT FROM TABLE WHERE",
         "WITH RECURSIVE AS UNION EXCEPT ALL INTERSECT DISTINCT FROM TABLE WHERE"},
        {"between values in and or unless such that exists",
         "BETWEEN VALUES IN AND OR UNLESS SUCH THAT EXISTS"},
        {"DATALOG SCHEMA datalog schema DATALOG-SCHEMA DATALOGSCHEMA datalogschemas DATALOG  SCHEMA",
         "SCHEMA SCHEMA SCHEMA SCHEMA ID[datalogschemas] ID[DATALOG] ID[SCHEMA]"},
        {"a_1.b2 x9", "ID[a_1] CHAR[.] ID[b2] ID[x9]"},
        {"12 12. 1.5 .5 1E3 2.5e-2 7E", "EXACT[12] EXACT[12.] EXACT[1.5] EXACT[.5] APPROX[1E3] APPROX[2.5e-2] EXACT[7] ID[E]"},
        {"= <> < > <= >= =<", "CMP[0] CMP[1] CMP[2] CMP[3] CMP[4] CMP[5] CMP[0] CMP[2]"},
        {"( ) , ; * + - / _ !", "CHAR[(] CHAR[)] CHAR[,] CHAR[;] CHAR[*] CHAR[+] CHAR[-] CHAR[/] CHAR[_] CHAR[!]"},
        {"a 'text, with ''quotes''' b '' c", "ID[a] ID[b] ID[c]"},
        {"a -- comment ; SELECT\nb - -c", "ID[a] ID[b] CHAR[-] CHAR[-] ID[c]"},
    };
    for (const CASE& c : cases) EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

TEST(SqlScanner, LinesAndUnterminatedStrings)
{
    std::string printed;
    unsigned errors = parser_errors;
    EXPECT_EQ(scan("a\n'one\nb 'two''\n\nc", &printed), "ID[a] ID[b] ID[c]");
    EXPECT_EQ(printed, "2: Unterminated string at 'one\n3: Unterminated string at 'two''\n");
    EXPECT_EQ(parser_errors - errors, 2u);
    EXPECT_EQ(parser_line, 5u);
}

// The rules a .sql text translates to.
std::string translate(const std::string& text)
{
    parser_line = 1;
    std::istringstream in(text);
    EXPECT_EQ(sqlyyparse(in), 0) << text;
    std::string rules = SQLGenerated.rules.str();
    ResetSQLFrontend();
    return rules;
}

TEST(SqlTranslation, Rules)
{
    struct CASE {
        const char* sql;
        const char* rules;
    } cases[] = {
        // Unused attributes get variables of their own; correlations in
        // name order.
        {"DATALOG SCHEMA e(s, d); SELECT y.d, x.s FROM e y, e x WHERE x.d = y.s;",
         "sql2dl__intern0(X0,X1) :- e(X1,X2), e(X2,X0).\n"},
        // A constant reaches every column joined to it, whatever the order.
        {"DATALOG SCHEMA a(x), b(y, z); SELECT a.x, b.z FROM a, b WHERE 7 = b.y AND b.y = a.x;",
         "sql2dl__intern0(7,X0) :- a(7), b(7,X0).\n"},
        {"DATALOG SCHEMA e(s, d); SELECT e.s FROM e WHERE e.d = 0007 AND e.s = e.s AND 3 = 3;",
         "sql2dl__intern0(X0) :- e(X0,7).\n"},
        // UNION branches share the head; WITH elements are predicates of
        // their own, recursive ones included; each query has its own head.
        {"DATALOG SCHEMA e(s, d);\n"
         "WITH RECURSIVE p(s, d) AS (SELECT e.s, e.d FROM e UNION SELECT p.s, e.d FROM p, e WHERE p.d = e.s)\n"
         "SELECT p.d FROM p UNION (SELECT d FROM e);\nSELECT s FROM e;",
         "sql2dl__with0_p(X0,X1) :- e(X0,X1).\n"
         "sql2dl__with0_p(X0,X1) :- e(X2,X1), sql2dl__with0_p(X0,X2).\n"
         "sql2dl__intern0(X0) :- sql2dl__with0_p(X1,X0).\n"
         "sql2dl__intern0(X0) :- e(X1,X0).\n"
         "sql2dl__intern1(X0) :- e(X0,X1).\n"},
        // Alias column names rename the relation's attributes.
        {"DATALOG SCHEMA e(s, d); SELECT f.b FROM e AS f(a, b) WHERE f.a = 1;",
         "sql2dl__intern0(X0) :- e(1,X0).\n"},
    };
    for (const CASE& c : cases) EXPECT_EQ(translate(c.sql), c.rules) << c.sql;
}

// A condition is a left-deep tree walked recursively: a chain longer than
// the grammar's stack is refused like deep nesting, a shorter one is read.
TEST(SqlParser, OperatorChainsUpToTheStack)
{
    auto chain = [](unsigned operators) {
        std::string text = "DATALOG SCHEMA e(s, d);\nSELECT e.s FROM e WHERE e.s = e.s";
        for (unsigned i = 0; i < operators; ++i) text += " AND e.d = e.d";
        return text + ";";
    };
    EXPECT_EQ(translate(chain(SQL_MAX_PARSER_DEPTH)), "sql2dl__intern0(X0) :- e(X0,X1).\n");
    parser_line = 1;
    std::istringstream in(chain(SQL_MAX_PARSER_DEPTH + 1));
    unsigned errors = parser_errors;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sqlyyparse(in), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2: memory exhausted at AND\n");
    EXPECT_EQ(parser_errors - errors, 1u);
    ResetSQLFrontend();
}

TEST(SqlOutput, RowsOfTheFirstQueryPadded)
{
    SQLGenerated.SQL_Interesting_Predicate = "sql2dl__intern0";
    INTERPRET interpret;
    // The atom copies its arguments.
    auto add = [&interpret](const char* predicate, TERMS args) {
        interpret.trueAtoms.add(ATOM(predicate, &args, PREDICATE_NAMES::IDB));
    };
    add("sql2dl__intern0", {TERM::integer(12345678), TERM::constant("abcdefgh")});
    add("sql2dl__intern0", {TERM::constant("abcdefg"), TERM::null()});
    add("sql2dl__intern1", {TERM::integer(1), TERM::integer(2)});
    std::ostringstream out;
    SQLCallback(&interpret, out);
    EXPECT_EQ(out.str(), "abcdefg\t\tNullConst\t\n12345678\t\tabcdefgh\t\n");
}

// Conditions that the grammar never builds still end with their status.
TEST(SqlTranslationDeathTest, ConditionTreesOfTheWrongKind)
{
    auto column = [] { return std::make_unique<SSC_RelSpec>("", "x", 1); };
    SQL_TRANSLATION translation;
    SSC_RelSpec scalar("", "x", 1);
    EXPECT_EXIT(translation.conditions(scalar), testing::ExitedWithCode(SQL_NOT_BOOLEAN),
                "Error: Scalar value encountered where boolean was expected.");
    SSC_Operator nested(0, std::make_unique<SSC_Operator>(SSC_Operator::AND, column(), column(), 1), column(), 1);
    EXPECT_EXIT(translation.conditions(nested), testing::ExitedWithCode(SQL_NOT_SCALAR),
                "Error: Boolean operator encountered where scalar was expected.");
}

}  // namespace
