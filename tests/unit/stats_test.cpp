// Statistics: the TIMER arithmetic and printed form, and the tallies that
// estimate the size of a full grounding.
#include <gtest/gtest.h>

#include <sstream>

#include "base/timer.h"
#include "driver/stats.h"
#include "parser_test_support.h"

namespace {

std::string shown(const TIMER& t)
{
    std::ostringstream out;
    out << t;
    return out.str();
}

TIMER timerOf(int64_t sec, int32_t usec)
{
    TIMER t;
    t.sec = sec;
    t.usec = usec;
    return t;
}

std::string tally(TALLY value)
{
    std::ostringstream out;
    printTally(out, value);
    return out.str();
}

}  // namespace

TEST(Timer, PrintsSecondsAndSixDigitsOrATimingError)
{
    EXPECT_EQ(shown(timerOf(2, 5)), "2.000005");
    EXPECT_EQ(shown(timerOf(0, 0)), "0.000000");
    EXPECT_EQ(shown(timerOf(3, 250)), "3.000250");
    EXPECT_EQ(shown(timerOf(-1, 999999)), "TIMING ERROR.");
    EXPECT_EQ(shown(timerOf(1, -1)), "TIMING ERROR.");
}

TEST(Timer, SumsAndDifferencesCarryMicroseconds)
{
    EXPECT_EQ(shown(timerOf(0, 999999) + timerOf(0, 2)), "1.000001");
    EXPECT_EQ(shown(timerOf(2, 1) - timerOf(0, 2)), "1.999999");
    // A part larger than the whole (a spoiled clock) shows as an error.
    EXPECT_EQ(shown(timerOf(0, 5) - timerOf(0, 6)), "TIMING ERROR.");
}

TEST(Timer, AccumulatesOverStartStopPairs)
{
    TIMER t;
    t.start();
    EXPECT_TRUE(t.running);
    t.stop();
    EXPECT_FALSE(t.running);
    TIMER first = t;
    t.start();
    t.stop();
    EXPECT_GE(t.sec * 1000000 + t.usec, first.sec * 1000000 + first.usec);
    EXPECT_GE(t.sec, 0);
    EXPECT_GE(t.usec, 0);
    EXPECT_LE(t.usec, 999999);
}

TEST(Tally, HerbrandBaseSkipsTheBuiltins)
{
    parseProgramText("stt_p(a,b).\nstt_q :- stt_p(X,Y), X < Y.\n");
    EXPECT_EQ(tallyGroundAtoms(PREDICATE_NAMES::EDB, 3), 9);  // stt_p/2
    EXPECT_EQ(tallyGroundAtoms(PREDICATE_NAMES::IDB, 3), 1);  // stt_q/0; `<` is not counted
}

TEST(Tally, RulesAndConstraintsCountDistinctVariablesOutsideAggregates)
{
    parseProgramText(
        "stt_r(X,Y) :- stt_s(X), stt_t(Y).\n"        // X, Y: U^2
        "stt_u(X) :- stt_s(X), stt_t(X), not stt_v(X).\n"  // X only: U
        "stt_w :- stt_s(a).\n"                         // ground: 1
        "stt_z(X) :- stt_s(X), #count{Y : stt_t(Y)} > 1.\n"  // Y is local to the aggregate: U
        ":- stt_s(X), stt_t(Y), stt_t(Z).\n"          // U^3
        ":- stt_w.\n");                                // 1
    ASSERT_EQ(IDB.size(), 4u);
    EXPECT_EQ(tallyGroundRules(IDB, 10), 100 + 10 + 1 + 10);
    EXPECT_EQ(tallyGroundConstraints(Constraints, 10), 1000 + 1);
}

TEST(Tally, PrintsExactlyBelowTwoToTheSixtyFour)
{
    EXPECT_EQ(tally(0), "0");
    EXPECT_EQ(tally(18446744073709551615.0L), "18446744073709551615");
    // 1000 constants and a rule with 60 variables.
    TALLY huge = 1;
    for (int i = 0; i < 60; ++i) huge *= 1000;
    EXPECT_EQ(tally(huge), "1.000000e+180");
}
