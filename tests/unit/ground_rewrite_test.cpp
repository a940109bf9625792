// Basic rewriting: rules and constraints over predicates that occur in no
// fact and no head, negated heads, and the built-in flag.
#include <gtest/gtest.h>

#include "base/options.h"
#include "parser_test_support.h"
#include "rewrite/rewrite.h"

namespace {

struct REWRITTEN {
    std::string program;
    bool builtins;
};

REWRITTEN rewrite(const std::string& text)
{
    parseProgramText(text);
    bool builtins = BasicRewriting();
    return {storedProgram(), builtins};
}

TEST(GroundRewrite, Cases)
{
    struct CASE {
        const char* input;
        const char* output;
        bool builtins;
    } cases[] = {
        {"brr(1). brp(X) :- brr(X), brq(X).", "brr(1).\n", false},
        {"brp2 :- not brq2.", "brp2.\n", false},
        {"brr3. brp3 :- brr3, not brq3.", "brr3.\nbrp3 :- brr3.\n", false},
        {"brc4. bra4 v brb4 :- brc4, not bra4.", "brc4.\nbrb4 :- brc4, not bra4.\n", false},
        {"brc5. bra5 :- brc5, not bra5.", "brc5.\n:- brc5, not bra5.\n", false},
        {"bra6 :- not bra6.", ":- not bra6.\n", false},
        {"brr7. :- brq7, brr7. :- brr7, not brq8.", "brr7.\n:- brr7.\n", false},
        // The flag counts built-ins seen before an undefined literal ends the rule.
        {"#maxint=3. brr9(1). brp9(X) :- brr9(X), X < 2, brq9(X).", "brr9(1).\n", true},
        {"brr10(1). brp10(X) :- brr10(X), brq10(X), X < 2.", "brr10(1).\n", false},
        {"#maxint=3. brr11(1). :~ brr11(X), X > 0. [1:1]", "brr11(1).\n:~ brr11(_0), >(_0,0). [1:1]\n", true},
    };
    for (const CASE& c : cases) {
        REWRITTEN r = rewrite(c.input);
        EXPECT_EQ(r.program, c.output) << c.input;
        EXPECT_EQ(r.builtins, c.builtins) << c.input;
    }
}

TEST(GroundRewrite, OptionsLimitTheChanges)
{
    OptionRewriteDeleteRules = false;
    EXPECT_EQ(rewrite("brr12(1). brp12(X) :- brr12(X), brq12(X).").program,
              "brr12(1).\nbrp12(_0) :- brr12(_0), brq12(_0).\n");
    OptionRewriteDeleteRules = true;
    OptionBasicRewrite = false;
    REWRITTEN r = rewrite("#maxint=2. brp13 :- brq13, 1 < 2. brp14 :- not brq14.");
    EXPECT_EQ(r.program, "brp13 :- brq13, <(1,2).\nbrp14 :- not brq14.\n");
    EXPECT_TRUE(r.builtins);
    OptionBasicRewrite = true;
}

// A constraint left without literals: no answer set. The run ends there,
// except under -instantiate, where the grounder reports it.
TEST(GroundRewrite, EmptyConstraint)
{
    OptionInstantiate = true;
    EXPECT_EQ(rewrite("brr15. :- brr15, not brq15.").program, "brr15.\n:- brr15.\n");
    EXPECT_EQ(rewrite(":- not brq16.").program, ":- .\n");
    OptionInstantiate = false;
    parseProgramText(":- not brq17.");
    EXPECT_EXIT(BasicRewriting(), testing::ExitedWithCode(0), "");
}

}  // namespace
