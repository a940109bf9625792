// The statement builders: safety, the variable limit, where facts and rules
// are stored, and the groundness flags.
#include "parser_test_support.h"

namespace {

// One row: the program, what storedProgram must print after it, and the exact messages. A refused
// statement has an empty stored text.
struct CASE {
    const char* program;
    const char* stored;
    const char* err;
};

void checkCases(const CASE* cases, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        PARSE_RESULT r = parseProgramText(std::string("#maxint = 9. ") + cases[i].program);
        EXPECT_EQ(storedProgram(), cases[i].stored) << cases[i].program;
        EXPECT_EQ(r.err, cases[i].err) << cases[i].program;
    }
}

// A variable is safe when a positive literal, #int or an equation with a bound side gives it a
// value; negation and < do not. Variables are numbered by first appearance, so "b1(X) :- b2(Y), X
// = Y + 1" stores X as _0 and Y as _1. X == 3 puts the constant in place of X throughout the rule,
// and the comparison remains as ==(3,3).
TEST(StatementBuilders, SafetyOfEveryKindOfStatement)
{
    const CASE cases[] = {
        {"b1(X) :- b2(X), not b3(X).", "b1(_0) :- b2(_0), not b3(_0).\n", ""},
        {"b1(X) :- not b3(X).", "", "t.lp: line 1: Rule is not safe.\nt.lp: line 1: Unsafe variable: X.\n"},
        {"b1(X).", "", "t.lp: line 1: Rule is not safe.\nt.lp: line 1: Unsafe variable: X.\n"},
        {"b1(X) :- #int(X).", "b1(_0) :- #int(_0).\n", ""},
        {"b1(X) :- b2(Y), X = Y + 1.", "b1(_0) :- b2(_1), +(_1,1,_0).\n", ""},
        {"b1(X) :- X < 3.", "", "t.lp: line 1: Rule is not safe.\nt.lp: line 1: Unsafe variable: X.\n"},
        {"b1(X) :- X == 3.", "b1(3) :- ==(3,3).\n", ""},
        {"b1(X) :- X == Y.", "", "t.lp: line 1: Rule is not safe.\nt.lp: line 1: Unsafe variables: X, Y.\n"},
        {"b1(X) :- b2(X), X == 1, not b3(X).", "b1(1) :- b2(1), ==(1,1), not b3(1).\n", ""},
        {":- b2(X), not b3(X).", ":- b2(_0), not b3(_0).\n", ""},
        {":- not b3(X).", "", "t.lp: line 1: Constraint is not safe.\nt.lp: line 1: Unsafe variable: X.\n"},
        {":~ b2(X). [W:1]", "", "t.lp: line 1: Weak constraint is not safe.\nt.lp: line 1: Unsafe variable: W.\n"},
        {":~ b2(X). [X:Y]", "", "t.lp: line 1: Weak constraint is not safe.\nt.lp: line 1: Unsafe variable: Y.\n"},
        // The equality that binds a weight keeps binding it.
        {":~ b2(X), W == 3. [W:1]", ":~ b2(_0), ==(_1,3). [_1:1]\n", ""},
        {"b4 :- Y < #count{X : b2(X)}.", "", "t.lp: line 1: Rule is not safe.\nt.lp: line 1: Unsafe variable: Y.\n"},
        {"b1(Y) :- Y = #count{X : b2(X)}.", "b1(_0) :- _0 <= #count{_1 : b2(_1)} <= _0.\n", ""},
        {"b4 :- #count{X : b2(X), not b3(Z)} > 0.", "",
         "t.lp: line 1: Aggregate conjunction is not safe.\nt.lp: line 1: Rule is not safe.\n"
         "t.lp: line 1: Unsafe variable: Z.\n"},
    };
    // The division gives the number of rows only while cases is a true array; for a pointer it
    // would be wrong.
    checkCases(cases, sizeof cases / sizeof *cases);
}

// storedProgram prints facts before rules, which makes the move visible. With facts alone, b5
// comes first. Once b5(3) :- b7 is read, b5(1) and b5(2) are stored behind the rule for b6, and
// the later fact b5(4) joins them there.
TEST(StatementBuilders, FactsMoveToRulesWhenTheirPredicateGetsARule)
{
    parseProgramText("b5(1). b5(2). b6(X) :- b5(X).");
    EXPECT_EQ(storedProgram(), "b5(1).\nb5(2).\nb6(_0) :- b5(_0).\n");
    PARSE_RESULT r = parseProgramText("b5(1). b5(2). b6(X) :- b5(X). b5(3) :- b7. b5(4).");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(storedProgram(), "b6(_0) :- b5(_0).\nb5(1).\nb5(2).\nb5(3) :- b7.\nb5(4).\n");
    // A disjunctive fact is a rule; "a :- ." is a fact.
    parseProgramText("b8 v b9. b10 :- .");
    // b10 is printed first although it was written last, because it is the only one of the two
    // kept as a fact.
    EXPECT_EQ(storedProgram(), "b10.\nb8 v b9.\n");
}

// Builds a list of n distinct variables: 3 gives "V0,V1,V2".
std::string variables(unsigned n)
{
    std::string s;
    for (unsigned i = 0; i < n; ++i) s += (i ? ",V" : "V") + std::to_string(i);
    return s;
}

// The limit counts distinct variables, not occurrences: the first rule names the same 60 in head
// and body and is accepted. One more is refused in each kind of statement below.
TEST(StatementBuilders, AtMostSixtyVariablesPerStatement)
{
    // Arity 60 and arity 61 are different predicates.
    PARSE_RESULT r = parseProgramText("b60(" + variables(60) + ") :- b60(" + variables(60) + ").");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(IDB.size(), 1u);
    const struct {
        std::string program;
        const char* err;
    } cases[] = {
        {"b61(" + variables(61) + ") :- b61(" + variables(61) + ").", "t.lp: line 1: Rule contains too many variables.\n"},
        {":- b61(" + variables(61) + ").", "t.lp: line 1: Constraint contains too many variables.\n"},
        {":~ b61(" + variables(61) + ").", "t.lp: line 1: Weak constraint contains too many variables.\n"},
        {"b61(" + variables(61) + ")?", "t.lp: line 1: Query contains too many variables.\n"},
        {"b4 :- b61(" + variables(61) + "), #count{V0 : b62(V0, V1)} > 0.",
         "t.lp: line 1: Rule contains too many variables.\n"},
    };
    for (const auto& c : cases) {
        r = parseProgramText(c.program);
        EXPECT_EQ(r.err, c.err) << c.program;
    }
    EXPECT_TRUE(IDB.empty());  // no auxiliary rule either
}

// The 500 arguments are constants, so the limit on variables does not apply and the rule counts as
// ground. The fact and the rule are stored once each.
TEST(StatementBuilders, WideAtomsNeedNoFixedArrays)
{
    std::string constants;
    for (int i = 0; i < 500; ++i) constants += (i ? ",c" : "c") + std::to_string(i);
    PARSE_RESULT r = parseProgramText("b500(" + constants + "). b501 :- b500(" + constants + ").");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(EDB.size(), 1u);
    EXPECT_EQ(IDB.size(), 1u);
    EXPECT_TRUE(IsIDBGround);
}

// Each kind of statement has its own flag, cleared when a statement of that kind holds a variable.
// A kind with no statements counts as ground: the second program has no constraint, and
// IsConstraintsGround stays true.
TEST(StatementBuilders, GroundnessFlagsFollowTheVariables)
{
    parseProgramText("b11 :- b12. :- b11. :~ b12.");
    EXPECT_TRUE(IsIDBGround && IsConstraintsGround && IsWConstraintsGround);
    parseProgramText("b13(X) :- b14(X).");
    EXPECT_FALSE(IsIDBGround);
    EXPECT_TRUE(IsConstraintsGround);
    parseProgramText(":- b14(X).");
    EXPECT_FALSE(IsConstraintsGround);
    parseProgramText(":~ b14(X).");
    EXPECT_FALSE(IsWConstraintsGround);
}

}  // namespace
