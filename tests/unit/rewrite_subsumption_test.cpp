// Subsumption checking on parsed programs: which rules go, which stay, and
// the subsumption test itself on pairs of rules.
#include <gtest/gtest.h>

#include "parser_test_support.h"
#include "rewrite/subsumption.h"

namespace {

std::string checked(const std::string& text)
{
    PARSE_RESULT r = parseProgramText(text);
    EXPECT_EQ(r.err, "") << text;
    EXPECT_TRUE(SubsumptionCheckingRewriting(IDB));
    return storedProgram();
}

TEST(SubsumptionCheck, RemovesSubsumedRules)
{
    struct CASE {
        const char* input;
        const char* output;
    } cases[] = {
        {"sp1(X) v sr1(X) :- sq1(X), ss1(X). sp1(X) :- sq1(X).", "sp1(_0) :- sq1(_0).\n"},
        {"sp2(X) :- sq2(X). sp2(X) v sr2(X) :- sq2(X), ss2(X).", "sp2(_0) :- sq2(_0).\n"},
        // Of two equal rules the earlier goes (the later one is printed).
        {"sa3 :- sq3(X), not ss3(X). sa3 :- sq3(Y), not ss3(Y).", "sa3 :- sq3(_0), not ss3(_0).\n"},
        {"sp4(X) :- sq4(X, Y). sp4(a) :- sq4(a, b). sp4(a) :- sq4(b, a).",
         "sp4(_0) :- sq4(_0,_1).\nsp4(a) :- sq4(b,a).\n"},
        // Negative literals must be matched by negative literals.
        {"sp5(X) :- sq5(X), not ss5(X). sp5(X) :- sq5(X), sr5(X).",
         "sp5(_0) :- sq5(_0), not ss5(_0).\nsp5(_0) :- sq5(_0), sr5(_0).\n"},
        {"sp6(X) :- sq6(X), not ss6(X). sp6(X) :- sq6(X), sr6(X), not ss6(X).", "sp6(_0) :- sq6(_0), not ss6(_0).\n"},
        // The exchanged arguments of == are tried.
        {"sb7 :- X == Y, sq7(X, Y). sb7 :- B == A, sq7(A, B).", "sb7 :- ==(_0,_1), sq7(_1,_0).\n"},
        // A rule with an aggregate subsumes nothing, but may be subsumed.
        {"#maxint=5. sc8(X) :- sq8(X), #count{Y : sr8(Y)} > 1. sc8(X) :- sq8(X), ss8(X).",
         "sc8(_0) :- sq8(_0), 2 <= #count{_1 : sr8(_1)} <= 2147483647.\nsc8(_0) :- sq8(_0), ss8(_0).\n"},
        {"#maxint=5. sc9(X) :- sq9(X). sc9(X) :- sq9(X), #count{Y : sr9(Y)} > 1.", "sc9(_0) :- sq9(_0).\n"},
        // Constraints are never removed.
        {"sd10 :- sq10(X). :- sq10(X). :- sq10(X), sr10(X).", "sd10 :- sq10(_0).\n:- sq10(_0).\n:- sq10(_0), sr10(_0).\n"},
    };
    for (const CASE& c : cases) EXPECT_EQ(checked(c.input), c.output) << c.input;
}

TEST(SubsumptionCheck, VariablesOfTheSubsumedRuleActAsConstants)
{
    // X cannot stand for both Y and Z; and a variable of the second rule is
    // matched only by a variable of the first.
    parseProgramText("se20(X) :- sq20(X, X). se20(Y) :- sq20(Y, Z).");
    ASSERT_EQ(IDB.size(), 2u);
    EXPECT_FALSE(subsumes(IDB[0], IDB[1]));
    EXPECT_TRUE(subsumes(IDB[1], IDB[0]));
    parseProgramText("sf21(a) :- sq21(a). sf21(X) :- sq21(X).");
    ASSERT_EQ(IDB.size(), 2u);
    EXPECT_FALSE(subsumes(IDB[0], IDB[1]));
    EXPECT_TRUE(subsumes(IDB[1], IDB[0]));
}

}  // namespace
