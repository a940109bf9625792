// Magic-set rewriting on parsed programs with a ground query: the rewritten
// rules as text, the choice of the next body literal, and the programs the
// rewriting refuses (with their messages).
#include <gtest/gtest.h>

#include "parser_test_support.h"
#include "rewrite/magic_sets.h"

namespace {

struct REWRITTEN {
    std::string program;
    std::string err;
};

// The program's query is not turned into constraints here, so the rewriting
// sees only the rules and constraints of the text.
REWRITTEN rewritten(const std::string& text)
{
    PARSE_RESULT r = parseProgramText(text);
    EXPECT_EQ(r.err, "") << text;
    testing::internal::CaptureStderr();
    MagicRewriting();
    REWRITTEN out;
    out.err = testing::internal::GetCapturedStderr();
    delete Query;
    Query = nullptr;
    out.program = storedProgram();
    return out;
}

TEST(MagicSets, RewritesReachableRules)
{
    struct CASE {
        const char* input;
        const char* output;
    } cases[] = {
        // Transitive closure: magic rule, seed, modified rules, query rule.
        {"me1(a,b). me1(b,c). mp1(X,Y) :- me1(X,Y). mp1(X,Y) :- me1(X,Z), mp1(Z,Y). mp1(a,c)?",
         "me1(a,b).\nme1(b,c).\n"
         "mp1(a,c) :- mp1#bb(a,c).\n"
         "_mp1#bb(_2,_1) :- _mp1#bb(_0,_1), me1(_0,_2).\n"
         "_mp1#bb(a,c).\n"
         "mp1#bb(_0,_1) :- _mp1#bb(_0,_1), me1(_0,_1).\n"
         "mp1#bb(_0,_1) :- _mp1#bb(_0,_1), me1(_0,_2), mp1#bb(_2,_1).\n"},
        // Rules the query cannot reach go; the comparison waits for Y.
        {"me2(1,2). mq2(X) :- Y > X, me2(X,Y). mr2(X) :- me2(X,X). mq2(1)?",
         "me2(1,2).\n"
         "mq2(1) :- mq2#b(1).\n"
         "_mq2#b(1).\n"
         "mq2#b(_0) :- _mq2#b(_0), me2(_0,_1), >(_1,_0).\n"},
        // Two binding patterns of one predicate: two copies of its rules.
        {"me3(1,2). mp3(X,Y) :- me3(X,Y). mq3(X) :- mp3(X,Y), mp3(Y,X). mq3(1)?",
         "me3(1,2).\n"
         "mq3(1) :- mq3#b(1).\n"
         "_mp3#bf(_0) :- _mq3#b(_0).\n"
         "_mp3#bb(_1,_0) :- _mq3#b(_0), mp3#bf(_0,_1).\n"
         "_mq3#b(1).\n"
         "mq3#b(_0) :- _mq3#b(_0), mp3#bf(_0,_1), mp3#bb(_1,_0).\n"
         "mp3#bb(_0,_1) :- _mp3#bb(_0,_1), me3(_0,_1).\n"
         "mp3#bf(_0,_1) :- _mp3#bf(_0), me3(_0,_1).\n"},
        // A negative literal waits until its variables are bound; #int
        // comes last.
        {"#maxint=3. me4(1,1). mf4(1). mp4(X) :- mf4(X). mq4(X) :- #int(X), not mp4(Y), me4(X,Y), X < 2. mq4(1)?",
         "me4(1,1).\nmf4(1).\n"
         "mq4(1) :- mq4#b(1).\n"
         "_mp4#b(_1) :- _mq4#b(_0), me4(_0,_1), <(_0,2).\n"
         "_mq4#b(1).\n"
         "mq4#b(_0) :- _mq4#b(_0), me4(_0,_1), <(_0,2), #int(_0), not mp4#b(_1).\n"
         "mp4#b(_0) :- _mp4#b(_0), mf4(_0).\n"},
        // A head without arguments passes constants on: its body's magic
        // predicate is seeded by a rule of its own.
        {"me5(1). mp5(X) :- me5(X). mz5 :- mp5(1). mq5(X) :- me5(X), mz5. mq5(1)?",
         "me5(1).\n"
         "mq5(1) :- mq5#b(1).\n"
         "_mp5#b(1).\n"
         "_mq5#b(1).\n"
         "mq5#b(_0) :- _mq5#b(_0), me5(_0), mz5.\n"
         "mz5 :- mp5#b(1).\n"
         "mp5#b(_0) :- _mp5#b(_0), me5(_0).\n"},
    };
    for (const CASE& c : cases) {
        REWRITTEN r = rewritten(c.input);
        EXPECT_EQ(r.err, "") << c.input;
        EXPECT_EQ(r.program, c.output) << c.input;
    }
}

TEST(MagicSets, RefusesAndLeavesTheProgramAlone)
{
    const char* refused = "It is not possible to apply the Magic Sets optimization.\n";
    struct CASE {
        const char* input;
        std::string err;
    } cases[] = {
        {"xn1 :- xf1(X). xn1?", std::string("The query must have at least one not propositional IDB atom.\n") + refused},
        {"xp2(X) :- xf2(X). :- xp2(b). xp2(a)?", std::string("Magic Sets for constraints are not yet implemented.\n") + refused},
        {"xp3(X) :- xf3(X). :~ xp3(b). [1:1] xp3(a)?",
         std::string("Magic Sets for constraints are not yet implemented.\n") + refused},
        // The disjunctive message ends the checks at once; the final line
        // is written once.
        {"xn4 :- xf4(X). xs4 v xt4. :- xs4. xn4?",
         std::string("The query must have at least one not propositional IDB atom.\n"
                     "Magic Sets for constraints are not yet implemented.\n"
                     "Magic Sets for disjunctive programs are not yet implemented.\n") +
             refused},
        // A rule the query cannot reach may still leave no answer set.
        {"xp5(X) :- xf5(X). xa5 :- not xa5. xp5(a)?",
         std::string("Magic Sets for unstratified programs are not yet implemented.\n") + refused},
    };
    for (const CASE& c : cases) {
        PARSE_RESULT parsed = parseProgramText(c.input);
        ASSERT_EQ(parsed.err, "") << c.input;
        delete Query;
        Query = nullptr;
        std::string before = storedProgram();
        REWRITTEN r = rewritten(c.input);
        EXPECT_EQ(r.err, c.err) << c.input;
        EXPECT_EQ(r.program, before) << c.input;
    }
}

TEST(MagicSets, AggregateKeepsTheRulesOfItsElements)
{
    REWRITTEN r = rewritten("#maxint=5. me6(1). me6(2). mp6(X) :- me6(X). mq6(X) :- me6(X), #count{Y : mp6(Y)} > 1. mq6(1)?");
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.program.find("mp6(_0) :- me6(_0).\n"), std::string::npos) << r.program;
}

}  // namespace
