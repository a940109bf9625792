// Projection rewriting on parsed programs, read before the internal
// predicates get their printable names, so the keys that name the
// auxiliary predicates show.
#include <gtest/gtest.h>

#include "parser_test_support.h"
#include "rewrite/projection.h"

namespace {

std::string project(const std::string& text)
{
    PARSE_RESULT r = parseProgramText(text);
    EXPECT_EQ(r.err, "") << text;
    ProjectionsExist = false;
    ProjectionRewriting(IDB);
    ProjectionRewriting(Constraints, IDB);
    return storedProgram();
}

TEST(ProjectionRewrite, Cases)
{
    struct CASE {
        const char* input;
        const char* output;
    } cases[] = {
        // Projection with the comparison moved into both auxiliary rules.
        {"#maxint=9. pa1(X) :- pp1(X, Y), pq1(X, Z, 3), X < 5.",
         "pa1(_0) :- \"_pp1,2<,1,[2=int[5]]\"(_0), \"_pq1,2,[3=int[3]]<,1,[2=int[5]]\"(_0).\n"
         "\"_pp1,2<,1,[2=int[5]]\"(_0) :- <(_0,5), pp1(_0,_1).\n"
         "\"_pq1,2,[3=int[3]]<,1,[2=int[5]]\"(_0) :- <(_0,5), pq1(_0,_2,3).\n"},
        // The same pattern in a second rule and a constraint shares one rule.
        {"pa2(X) :- pp2(X, Y), pq2(X). pb2(Z) :- pp2(Z, W), pr2(Z). :- pp2(U, V), pr2(U).",
         "pa2(_0) :- \"_pp2,2\"(_0), pq2(_0).\n"
         "pb2(_0) :- \"_pp2,2\"(_0), pr2(_0).\n"
         "\"_pp2,2\"(_0) :- pp2(_0,_1).\n"
         ":- \"_pp2,2\"(_0), pr2(_0).\n"},
        // Nothing projectable and no built-in: unchanged.
        {"pa3(X) :- pp3(X, Y), pq3(Y).", "pa3(_0) :- pp3(_0,_1), pq3(_1).\n"},
        // Repeats of projected and kept variables, constants, empty heads.
        {"pa4 :- pp4(X, X), pq4(Y, c).",
         "pa4 :- \"_pp4,1,2=1\", \"_pq4,1,[2=c]\".\n"
         "\"_pp4,1,2=1\" :- pp4(_0,_0).\n"
         "\"_pq4,1,[2=c]\" :- pq4(_1,c).\n"},
        {"pa5(X) :- pp5(X, X, Y, 7), pq5(X).",
         "pa5(_0) :- \"_pp5,[2=1],3,[4=int[7]]\"(_0,_0), pq5(_0).\n"
         "\"_pp5,[2=1],3,[4=int[7]]\"(_0,_0) :- pp5(_0,_0,_1,7).\n"},
        // Only filters: the new atom keeps every argument; the remaining
        // built-in, which reads two literals, stays.
        {"#maxint=9. pa6(X) :- pp6(X, Y), pq6(Y, Z), X > 2, X != Z.",
         "pa6(_0) :- \"_pp6>,1,[2=int[2]]\"(_0,_1), pq6(_1,_2), !=(_0,_2).\n"
         "\"_pp6>,1,[2=int[2]]\"(_0,_1) :- >(_0,2), pp6(_0,_1).\n"},
        // Variables of the head, negative literals, built-ins and aggregate
        // guards and conjunctions are never projected.
        {"#maxint=9. pa7(X) :- pp7(X, Y), pq7(Z, W), not pr7(Z), W = Y + 1.",
         "pa7(_0) :- pp7(_0,_1), pq7(_2,_3), +(_1,1,_3), not pr7(_2).\n"},
        {"#maxint=9. pa8(X) :- pp8(X, Y), pq8(X, W), #count{Z : pr8(Z)} > Y.",
         "pa8(_0) :- \"_pq8,2\"(_0), pp8(_0,_1), _1 < #count{_3 : pr8(_3)} <= 2147483647.\n"
         "\"_pq8,2\"(_0) :- pq8(_0,_2).\n"},
    };
    for (const CASE& c : cases) EXPECT_EQ(project(c.input), c.output) << c.input;
}

TEST(ProjectionRewrite, QualificationSetsTheFlag)
{
    project("pa9(X) :- pp9(X, Y). :- pq9(X, Y).");
    EXPECT_FALSE(ProjectionsExist);
    project("pa10(X) :- pp10(X), pq10(X).");
    EXPECT_TRUE(ProjectionsExist);
}

TEST(ProjectionRewrite, WeakConstraintsStay)
{
    EXPECT_EQ(project("pa11(1). :~ pp11(X, Y), pq11(X). [1:1]"), "pa11(1).\n:~ pp11(_0,_1), pq11(_0). [1:1]\n");
}

}  // namespace
