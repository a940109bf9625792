// The grammar: what each statement stores, the messages of malformed
// statements, and the recovery after a syntax error.
#include "parser_test_support.h"

#include "base/options.h"
#include "core/import_export.h"
#include "core/objects.h"

namespace {

// One row of a table. The program text is parsed as a user file, and both the printed stores and
// the error stream must then match in full, so an unexpected message fails a row just as a missing
// statement does.
struct CASE {
    const char* program;
    const char* stored;
    const char* err;
};

// Runs the rows one after another on fresh stores. It takes the steps of parseProgramText itself
// and leaves standard output uncaptured. With the default bound of -1 no upper integer bound is
// given, which is what makes the rows about a missing #maxint report it.
void checkCases(const CASE* cases, size_t n, int maxInteger = -1)
{
    for (size_t i = 0; i < n; ++i) {
        const CASE& c = cases[i];
        ResetParsedProgram();
        // Set again for each row, so that every row starts from the same bound whatever #maxint
        // statements came before it.
        MaxInteger = maxInteger;
        PARSE_RESULT r;
        {
            // User input gets messages that begin with file and line. With true they would begin
            // with "Internal parser invocation" and no row with an error would match.
            ParserStateInternal = false;
            parser_file = "t.lp";
            parser_line = 1;
            testing::internal::CaptureStderr();
            std::istringstream in(c.program);
            ParseMainInput(in);
            r.err = testing::internal::GetCapturedStderr();
            ParserStateInternal = true;
        }
        // EXPECT rather than ASSERT, so that a failing row is named by its program and the
        // remaining rows still run.
        EXPECT_EQ(storedProgram(), c.stored) << c.program;
        EXPECT_EQ(r.err, c.err) << c.program;
    }
}

// The expected text shows what is normalized on the way in: 007 becomes 7, a repeated body literal
// is dropped, positive literals are printed before negative ones, and variables are numbered by
// first appearance within their rule. Each "_" gets a number of its own, hence _1 and _2 in the s7
// row. Facts appear in text order because storedProgram sorts them, so s1("a") precedes s1(7) and
// s1(a).
TEST(Grammar, StatementsGoToTheirStores)
{
    const CASE cases[] = {
        {"ga v gb | gc ; gd.", "ga v gb v gc v gd.\n", ""},
        {"s1(a). s1(\"a\"). s1(007). s2 :- .", "s1(\"a\").\ns1(7).\ns1(a).\ns2.\n", ""},
        {"s3(X) :- s4(X), not s5(X), s6(X).", "s3(_0) :- s4(_0), s6(_0), not s5(_0).\n", ""},
        {"s3(X) :- s4(X), s4(X).", "s3(_0) :- s4(_0).\n", ""},
        {"s3(X) :- s7(X, Y), s7(Y, X). s8(Y) :- s3(Y).",
         "s3(_0) :- s7(_0,_1), s7(_1,_0).\ns8(_0) :- s3(_0).\n", ""},
        {"s3(X) :- s7(X, _), s7(_, X).", "s3(_0) :- s7(_0,_1), s7(_2,_0).\n", ""},
        {":- ga, not gb.", ":- ga, not gb.\n", ""},
        {":~ ga. [2:1]", ":~ ga. [2:1]\n", ""},
        {"s9(v) :- v.", "s9(v) :- v.\n", ""},
        {"-s1(a). s2 :- -s1(b), not -s10.", "-s1(a).\ns2 :- -s1(b), not -s10.\n", ""},
        // After the error, H begins a rule whose head is the predicate H.
        {"s3(X) H <- s4(X).", "H :- s4(_0).\n", "t.lp: line 1: syntax error.\n"},
    };
    checkCases(cases, sizeof cases / sizeof *cases);
}

// Both notations end in the same stored form. An infix sum puts its result last, so X = Y + 1 is
// stored as +(Y,1,X). Equating X with a constant replaces X in the whole rule, head included, and
// the comparison stays behind as ==(5,5).
TEST(Grammar, BuiltinsInPrefixAndInfixForm)
{
    const CASE cases[] = {
        {"gp(X) :- gq(X), X < 3, <(X, 4), X <> 1, =(X, X).",
         "gp(_0) :- gq(_0), <(_0,3), <(_0,4), !=(_0,1), ==(_0,_0).\n", ""},
        {"gp(X) :- gq(Y), X = Y + 1, #int(Y), #succ(Y, Z), *(Y, Y, Z).",
         "gp(_0) :- gq(_1), +(_1,1,_0), #int(_1), #succ(_1,_2), *(_1,_1,_2).\n", ""},
        {"gp(X) :- gq(X), #maxint = X + X.", "gp(_0) :- gq(_0), +(_0,_0,5).\n", ""},
        {"gp(X) :- gq(X), X = #maxint.", "gp(5) :- gq(5), ==(5,5).\n", ""},
    };
    // With a bound of 5, #maxint is stored as 5 and the sums raise no message about a missing
    // bound.
    checkCases(cases, sizeof cases / sizeof *cases, 5);
}

// An omitted weight or level counts as 1, so [:3] is stored as [1:3] and [2:] as [2:1]. Digits
// after the third decimal are cut with a message, and the constraint is kept. A constraint that is
// unsafe, has a bad weight or level, or differs in format from the earlier ones is reported and
// not stored.
TEST(Grammar, WeightsAreThousandthsAndShareOneFormat)
{
    const CASE cases[] = {
        {":~ ga. [2.5:1] :~ gb. [2.05:2] :~ gc. [W:L] :~ gw(W,L). [W:L]",
         ":~ ga. [2.500:1]\n:~ gb. [2.050:2]\n:~ gw(_0,_1). [_0:_1]\n",
         "t.lp: line 1: Weak constraint is not safe.\nt.lp: line 1: Unsafe variables: W, L.\n"},
        {":~ ga. [1.2345:1]", ":~ ga. [1.234:1]\n",
         "t.lp: line 1: Number has more precision than supported. Truncated.\n"},
        {":~ ga. [:3] :~ gb. [:2]", ":~ ga. [1:3]\n:~ gb. [1:2]\n", ""},
        {":~ ga. [2:] :~ gb.", ":~ ga. [2:1]\n",
         "t.lp: line 1: Weak constraint has different weight-format than others.\n"},
        {":~ ga. :~ gb. [1:1]", ":~ ga. [1:1]\n",
         "t.lp: line 1: Weak constraint has different weight-format than others.\n"},
        {":~ ga. [a:1]", "", "t.lp: line 1: A weight should be a number or a variable.\n"},
        {":~ ga. [1:a]", "", "t.lp: line 1: A level should be a number or a variable.\n"},
        {":~ ga. [1:0]", "", "t.lp: line 1: Level must be a positive integer..\n"},
        // Weights beyond 32 bits stay exact.
        {":~ ga. [999999999.999:1]", ":~ ga. [999999999.999:1]\n", ""},
    };
    checkCases(cases, sizeof cases / sizeof *cases);
    parseProgramText(":~ ga. [2:1]");
    ASSERT_EQ(WConstraints.size(), 1u);
    // Checks the scale itself, which the printed form hides: a weight of 2 prints as 2 but is held
    // as 2000.
    EXPECT_EQ(WConstraints[0].weight.getInt(), 2000);
}

// Most of these messages do not discard the statement: gp(7) is stored although the bound is 5,
// and gp(-1) is stored as gp(1). In the row with two gp(#maxint), the first use reports the
// missing bound and yields 0. The second use is then silent, while gp(1) lies outside the range. A
// range fact becomes a rule that limits a variable with #int, >= and <=.
TEST(Grammar, IntegerBoundAndRanges)
{
    const CASE cases[] = {
        {"#maxint = 5. gp(7).", "gp(7).\n", "t.lp: line 1: number outside of given integer range.\n"},
        {"gp(7).\n#maxint = 5.", "gp(7).\n",
         "t.lp: line 2: #maxint must not be less than the maximum integer (7) occurring in input.\n"},
        {"#maxint = 5. #maxint = 6.", "",
         "t.lp: line 1: number outside of given integer range.\n"
         "t.lp: line 1: Cannot redefine #maxint. Ignoring this definition.\n"},
        {"#maxint = a.", "", "t.lp: line 1: syntax error in #maxint statement.\n"},
        {"gp(#maxint). gp(#maxint). gp(1).", "gp(0).\ngp(1).\n",
         "t.lp: line 1: #maxint used but no upper integer bound (option -N) given.\n"
         "t.lp: line 1: number outside of given integer range.\n"},
        {"gq(X) :- gp(X), X = Y + 1.", "gq(_0) :- gp(_0), +(_1,1,_0).\n",
         "t.lp: line 1: arithmetics is only supported if #maxint has been set.\n"},
        {"gp(-1).", "gp(1).\n", "t.lp: line 1: Cannot use true negation for terms.\n"},
        {"#maxint = 5. gr(1..3).", "gr(_0) :- #int(_0), >=(_0,1), <=(_0,3).\n", ""},
        {"gr(1..3).", "gr(_0) :- #int(_0), >=(_0,1), <=(_0,3).\n",
         "t.lp: line 1: arithmetics is only supported if #maxint has been set.\n"},
    };
    checkCases(cases, sizeof cases / sizeof *cases);
}

// gs(7) is first stored as a fact. The range then gives gs a rule, and the fact has to move to the
// rules.
TEST(Grammar, RangeFactOfAPredicateWithFactsMovesThem)
{
    MaxInteger = 9;
    PARSE_RESULT r = parseProgramText("#maxint = 9. gs(7). gs(1..2).");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(storedProgram(), "gs(7).\ngs(_0) :- #int(_0), >=(_0,1), <=(_0,2).\n");
    // The printed text cannot tell a fact from a rule without a body, so the empty fact slot is
    // what proves the move.
    EXPECT_TRUE(EDB.slot(IDB[0].head[0].getIndex()).empty());
}

// One query is kept, the latest valid one. The replacement notice goes to standard output and is
// not an error. An unsafe query is reported and not stored; X is unsafe in the first one because
// it occurs only under "not".
TEST(Grammar, QueryReplacesEarlierQuery)
{
    PARSE_RESULT r = parseProgramText("ga :- gb. ga? gb, not gc?");
    EXPECT_EQ(r.out, "Query gb, not gc replaces ga.\n");
    EXPECT_EQ(storedProgram(), "ga :- gb.\n?- gb, not gc\n");
    r = parseProgramText("not gp(X)? gp(X), X < 3?");
    EXPECT_EQ(r.err, "t.lp: line 1: Query is not safe.\nt.lp: line 1: Unsafe variable: X.\n");
    EXPECT_EQ(storedProgram(), "?- gp(_0), <(_0,3)\n");
}

TEST(Grammar, SyntaxErrorsAndRecovery)
{
    const CASE cases[] = {
        // The token that showed the error begins the next statement.
        {"ga gb.", "gb.\n", "t.lp: line 1: syntax error.\n"},
        {"ga.\ngb :- gc\ngd.", "ga.\ngd.\n", "t.lp: line 3: syntax error.\n"},
        {"ga :- &.\ngb.", "gb.\n", "t.lp: line 1: syntax error (&).\nt.lp: line 1: syntax error.\n"},
        // Tokens that cannot begin a statement are skipped silently.
        {"ga ) ) ] gb.", "gb.\n", "t.lp: line 1: syntax error.\n"},
        // A second error within three tokens is not reported.
        {"ga gb gc. gd.", "gc.\ngd.\n", "t.lp: line 1: syntax error.\n"},
        {"ga gb. gc gd.", "gb.\ngd.\n", "t.lp: line 1: syntax error.\nt.lp: line 1: syntax error.\n"},
        {"gp(X) :- not X < Y.", "Y.\n", "t.lp: line 1: syntax error.\n"},
        {"ga :- gb, . gc.", "gc.\n", "t.lp: line 1: syntax error.\n"},
        {"gp(a", "", "t.lp: line 1: syntax error.\n"},
        {"ga :- gq(1) < 2.", "", "t.lp: line 1: syntax error.\n"},
        {"gp(1..3) :- ga.", ":- ga.\n",
         "t.lp: line 1: arithmetics is only supported if #maxint has been set.\nt.lp: line 1: syntax error.\n"},
        {"ga :- gp(1..3).", "", "t.lp: line 1: syntax error.\n"},
        {"ga? gb. :- gc?", "gb.\n?- ga\n", "t.lp: line 1: syntax error.\n"},
    };
    checkCases(cases, sizeof cases / sizeof *cases);
}

TEST(Grammar, DeeplyNestedInputNeverExhaustsTheStack)
{
    // Each "-" is an error once the term is reduced, that is after the
    // whole nesting is on the stack; the run stops after 100 of them.
    std::string minus(200000, '-');
    // The block runs in a child process, so its errors and stores do not reach the rest of the
    // test. Should the parser return instead of stopping, exit(0) gives the wrong exit code and
    // the test fails.
    EXPECT_EXIT(
        {
            ResetParsedProgram();
            ParserStateInternal = false;
            std::istringstream in("ga :- gq(" + minus + "1).");
            ParseMainInput(in);
            exit(0);
        },
        ::testing::ExitedWithCode(1),
                "Too many errors \\(100\\), stopping here.\nAborting due to parser errors.");
    // One error below the limit: the parser runs to the end and still stores the rule, without the
    // minus signs.
    PARSE_RESULT r = parseProgramText("ga :- gq(" + std::string(99, '-') + "1).");
    EXPECT_EQ(parser_errors, 99u);
    EXPECT_EQ(storedProgram(), "ga :- gq(1).\n");

    std::string nested = "ga :- gq(Z)";
    // The braces are never closed, so each round leaves another open aggregate on the parser's
    // stack until its limit is reached.
    for (int i = 0; i < 5000; ++i) nested += ", 0 < #count{X : gq(X)";
    r = parseProgramText(nested + ". gb.");
    // Only the presence of this message is checked, so other messages may accompany it.
    EXPECT_NE(r.err.find("t.lp: line 1: memory exhausted.\n"), std::string::npos);
    EXPECT_GT(parser_errors, 0u);
    EXPECT_EQ(storedProgram(), "");  // the rest of the input is dropped
}

// The first object has a rule and a fact. The second inherits from it and has an ordinary rule and
// a strict one, marked by "!". A fact outside both follows.
TEST(Grammar, ObjectsAndStrictRules)
{
    PARSE_RESULT r = parseProgramText("obird { ofly(X) :- owing(X). owing(tweety). }\n"
                                      "openguin : obird { -ofly(X) :- oswim(X). ostrict :- oswim(X)! }\n"
                                      "ofact.");
    EXPECT_EQ(r.err, "");
    // Two objects are declared but three entries exist: index 0 is the global part, obird is 1 and
    // openguin is 2. Parents are given by these indices.
    ASSERT_EQ(ObjectIDs.size(), 3u);
    EXPECT_EQ(ObjectIDs[1].id.getName(), "obird");
    EXPECT_EQ(ObjectIDs[1].rules->size(), 1u);
    EXPECT_EQ(ObjectIDs[1].facts->size(), 1u);
    ASSERT_NE(ObjectIDs[2].parents, nullptr);
    EXPECT_EQ(*ObjectIDs[2].parents, std::vector<unsigned>{1});
    // One and not two, because the strict rule is stored with the global rules.
    EXPECT_EQ(ObjectIDs[2].rules->size(), 1u);
    EXPECT_TRUE(StrictRulesExist);
    // The closing brace must lead back to the global part, or ofact would land in openguin.
    EXPECT_EQ(CurrentOID, 0u);
    // The strict rule and the fact after the objects are global.
    EXPECT_EQ(storedProgram(), "ofact.\nostrict :- oswim(_0).\n");
    // The child's -fly(X) makes the parent's fly(X) defeasible.
    ASSERT_EQ(ObjectIDs[1].defeasible->size(), 1u);
    std::ostringstream s;
    s << *ObjectIDs[1].defeasible->begin();
    EXPECT_EQ(s.str(), "ofly(_0)");

    // A parent has to be a declared object.
    r = parseProgramText("oa : onobody { ob. }");
    EXPECT_EQ(r.err, "t.lp: line 1: Undefined object identifier.\n");
}

// First checks the records that well-formed statements leave, then the messages of malformed ones.
TEST(Grammar, ImportAndExportStatementsAreRecorded)
{
    PARSE_RESULT r = parseProgramText(
        "#import(a, \"u\", \"p\", \"select x\", ip).\n"
        "#import(b, \"u\", \"p\", \"q\", ip, type: U_INT, CONST).\n"
        "#import(a, \"u2\", \"p\", \"q\", ip).\n"
        "#export(a, \"u\", \"p\", ep, tab, \"del\").\n"
        "#exportQueryResult(a, \"u\", \"p\", ep).\n");
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(ODBC_Imports.size(), 3u);
    // The list is not in statement order. The imports of a come before that of b, and the later
    // import of a precedes the earlier one: the third statement is at 0, the first at 1 and the
    // second at 2.
    EXPECT_EQ(ODBC_Imports[0].user, "u2");
    EXPECT_EQ(ODBC_Imports[1].query, "select x");
    // The list after "type:" is kept as one text, joined by a comma and a blank.
    EXPECT_EQ(ODBC_Imports[2].types, "U_INT, CONST");
    ASSERT_EQ(ODBC_Exports.size(), 2u);
    EXPECT_EQ(ODBC_Exports[0].table, "tab");
    EXPECT_EQ(ODBC_Exports[0].deleteCondition, "del");
    // #exportQueryResult names no table, so the field stays empty.
    EXPECT_EQ(ODBC_Exports[1].table, "");
    EXPECT_TRUE(odbcImportsRead());
    EXPECT_TRUE(odbcExportsRead());

    const CASE cases[] = {
        {"#import(a, u, \"p\", \"q\", ip).\n", "", "t.lp: line 1: user string must be enclosed by double quotes.\n"},
        {"#import(a, \"u\", \"p\", \"q\", ip, typ: X).\n", "",
         "t.lp: line 1: type definition must be start with keyword 'type'.\n"},
        {"#export(a, \"u\", p, ep, t).\n", "", "t.lp: line 1: password string must be enclosed by double quotes.\n"},
        // The statement must end its line.
        {"#import(a, \"u\", \"p\", \"q\", ip). ga.\ngb.", "ga.\ngb.\n", "t.lp: line 1: syntax error.\n"},
        {"#import(a, \"u\", \"p\", \"q\", ip).", "", "t.lp: line 1: syntax error.\n"},
    };
    checkCases(cases, sizeof cases / sizeof *cases);
}

// Generated text may use names with "$", which user files may not, and its messages carry neither
// file nor line.
TEST(Grammar, GeneratedTextAcceptsDollarNamesAndReportsInternally)
{
    ResetParsedProgram();
    ParserStateInternal = true;
    std::stringstream text;
    text << "$gx(a). ga :- &.";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parseStringStream(text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Internal parser invocation: syntax error (&).\nInternal parser invocation: syntax error.\n");
    // The stream is emptied even after a failed parse, and the fact read before the error stays
    // stored.
    EXPECT_EQ(text.str(), "");
    EXPECT_EQ(storedProgram(), "$gx(a).\n");
    text << "gb.";
    // The result concerns this call alone: the errors of the previous text do not make it false.
    EXPECT_TRUE(parseStringStream(text));
}

// Unlike a syntax error, a second arity for a predicate cannot be recovered from: the process ends
// with code 1. The parse therefore runs in a child process.
TEST(Grammar, ArityClashEndsTheRun)
{
    ResetParsedProgram();
    std::istringstream in("gclash(a). gclash(a,b).");
    EXPECT_EXIT(ParseMainInput(in), testing::ExitedWithCode(1),
                "gclash, first used with arity 1, now seen with arity 2.");
}

}  // namespace

namespace {

// Hands out one line per read, as a terminal does, and notes how many facts
// were stored each time the parser asked for more.
class LINE_SOURCE : public std::streambuf {
public:
    explicit LINE_SOURCE(std::vector<std::string> lines) : lines(std::move(lines)) {}
    // Gets one entry per request, including the last one that is answered with end of input, so
    // four lines give five entries.
    std::vector<size_t> factsWhenAsked;

protected:
    int_type underflow() override
    {
        // Characters still unread are returned without counting as a new request.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        factsWhenAsked.push_back(EDB.size());
        if (next == lines.size()) return traits_type::eof();
        // The line is kept in a member because the stream buffer's pointers refer to it until the
        // next request. Lines should not be empty, as the first character is returned right away.
        current = lines[next++];
        setg(current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> lines;
    size_t next = 0;
    std::string current;
};

TEST(Grammar, ATerminalIsServedLineByLine)
{
    ResetParsedProgram();
    // The second line ends inside a statement: tb is stored when the third line is asked for, but
    // tc is not yet, which gives 2. After "1)." the count is 3, and td makes it 4 at the end of
    // input.
    LINE_SOURCE source({"ta.\n", "tb. tc(\n", "1).\n", "td."});
    std::istream in(&source);
    ParseMainInput(in);
    // Each statement is stored before the next line is asked for; the last
    // line has no line end and is read completely.
    EXPECT_EQ(source.factsWhenAsked, (std::vector<size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(storedProgram(), "ta.\ntb.\ntc(1).\ntd.\n");
}

}  // namespace
