// The model generator on small ground programs: exactly the answer sets,
// each once, under every propagation mode; large rules and atoms counted
// without wrap-around; callbacks ending the search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <regex>
#include <sstream>

#include "base/options.h"
#include "driver/callbacks.h"
#include "driver/phases.h"
#include "generate_fixture.h"

namespace {

std::string own(const std::string& text) { return generate_fixture::prefixed("s_", text); }
std::set<std::string> own(const std::set<std::string>& sets) { return generate_fixture::prefixed("s_", sets); }

using generate_fixture::load;
using generate_fixture::solve;
using generate_fixture::solveSet;
using Sets = std::set<std::string>;

using generate_fixture::defaultSettings;
using generate_fixture::describe;
using generate_fixture::withoutGUS;
using generate_fixture::withoutHCF;

struct Case {
    const char* program;
    Sets expected;
};

// Each program is solved under the default flags, without unfounded-set
// propagation (the model check must then reject positive loops), and
// without the head-cycle-free hint.
TEST(Search, FindsExactlyTheAnswerSets)
{
    const Case cases[] = {
        {"", {"{}"}},
        {"a v b. c :- a. :- not c.", {"{a, c}"}},
        {"a :- not b. b :- not a.", {"{a}", "{b}"}},
        {"a :- not a.", {}},                                   // odd loop
        {"a :- not a, b. b :- not c. c :- not b.", {"{c}"}},  // odd loop blocked by c
        {"a :- b. b :- a.", {"{}"}},                          // positive loop
        {"a :- b. b :- a. b :- not c. c v d.", {"{c}", "{a, b, d}"}},
        {"a :- b. b :- a. a :- not c. c :- not a.", {"{a, b}", "{c}"}},
        {"a v b. a :- b.", {"{a}"}},
        {"a v b. b v c. a v c.", {"{a, b}", "{a, c}", "{b, c}"}},
        {":- not a. a :- b. b :- not c. c :- not b.", {"{a, b}"}},
        {"a :- not b. b :- not a. :- a, not b.", {"{b}"}},
        {"p. q :- p, not r. r :- not q.", {"{p, q}", "{p, r}"}},
        {"x v y :- z. z :- not w. w :- not z. :- x.", {"{w}", "{y, z}"}},
        {"a v b v c. :- a. :- b. :- c.", {}},
        {"-a :- not a. a :- not -a. :- a, -a.", {"{a}", "{-a}"}},
        // Head cycles: minimality needs the model check.
        {"a v b. a :- b. b :- a.", {"{a, b}"}},
        {"a v b :- c. a :- b. b :- a. c v d.", {"{d}", "{a, b, c}"}},
        {"a v b. a :- b. b :- a. c :- not a.", {"{a, b}"}},
        {"a v b v c. a :- b. b :- c. c :- a. d :- not a.", {"{a, b, c}"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(own(c.program))) << c.program;
        for (const GeneratorSettings& settings : {defaultSettings(), withoutGUS(), withoutHCF()}) {
            std::vector<std::string> all = solve(settings);
            EXPECT_EQ(Sets(all.begin(), all.end()), own(c.expected)) << c.program << " " << describe(settings);
            EXPECT_EQ(all.size(), c.expected.size()) << c.program << ": an answer set was found twice";
        }
    }
}

// The well-founded model decides everything: one candidate, no choice.
TEST(Search, TotalWellFoundedModelNeedsNoChoice)
{
    ASSERT_TRUE(load(own("a. b :- a, not c. c :- not a. d :- b. e :- d, not b.")));
    GeneratorSettings settings = defaultSettings();
    settings.modelCallback = generate_fixture::collect;
    settings.statsLevel = 2;
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generate_fixture::collected().clear();
    generator.run();
    std::ostringstream stats;
    generator.printStatistics(stats);
    EXPECT_EQ(generate_fixture::collected(), std::vector<std::string>{own("{a, b, d}")});
    EXPECT_NE(stats.str().find("Choice Points             : 0\n"), std::string::npos) << stats.str();
    EXPECT_NE(stats.str().find("Answer set candidates     : 1\n"), std::string::npos) << stats.str();
}

TEST(Search, StopsAtTheRequestedNumberOfAnswerSets)
{
    ASSERT_TRUE(load(own("a :- not b. b :- not a. c :- not d. d :- not c. e v f.")));
    EXPECT_EQ(solve().size(), 8u);
    EXPECT_EQ(solve(defaultSettings(), 3).size(), 3u);
}

TEST(Search, CallbackReturningFalseEndsTheSearch)
{
    ASSERT_TRUE(load(own("a :- not b. b :- not a. c :- not d. d :- not c.")));
    unsigned calls = 0;
    static unsigned* counter;
    counter = &calls;
    auto once = [](MODEL_GENERATOR*, const INTERPRET*, const GINTERPRET*) {
        ++*counter;
        return false;
    };
    GeneratorSettings settings = defaultSettings();
    settings.modelCallback = once;
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generator.run();
    EXPECT_EQ(calls, 1u);
}

// Counters that the classic design kept in 16 bits: a body of 70000
// literals and an atom in 70000 rules must be counted exactly.
TEST(Search, CountsLargeRulesAndAtomsWithoutWrapping)
{
    std::ostringstream body;
    body << "a :- ";
    for (int i = 0; i < 70000; ++i) body << (i ? ", " : "") << "b" << i;
    body << ".\n";
    for (int i = 0; i < 69999; ++i) body << "b" << i << ".\n";  // b69999 has no rule: a stays false
    ASSERT_TRUE(load(own(body.str())));
    std::vector<std::string> sets = solve();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].find("s_a,"), std::string::npos);
    EXPECT_NE(sets[0].find("s_b69998"), std::string::npos);

    std::ostringstream heads;
    for (int i = 0; i < 70000; ++i) heads << "a :- c" << i << ".\n";  // no c has a rule
    heads << "a :- not x. x :- not a.\n";
    ASSERT_TRUE(load(own(heads.str())));
    EXPECT_EQ(solveSet(), own(Sets{"{a}", "{x}"}));
}

// A statement violated before anything is decided makes the program
// inconsistent; the search never starts on the partly set-up store.
TEST(Search, ViolatedStatementAtSetUpGivesNoAnswerSet)
{
    ASSERT_TRUE(load(own("a :- not b. b :- not a.")));
    GroundIDB.push_back(GRULE());  // neither head nor body
    EXPECT_TRUE(solve().empty());
    ASSERT_TRUE(load(own("a :- not b. b :- not a.")));
    GroundConstraints.push_back(GCONSTRAINT());  // empty body: always violated
    EXPECT_TRUE(solve().empty());
}

}  // namespace

// Standard output closed by the reader (a pipe into `head`): the search must
// stop early and the run end quietly as other tools end, by SIGPIPE, never
// as a success. The program has 2^40 answer sets, so a search that did not
// stop would hang.
TEST(SearchOutput, ClosedPipeEndsTheRunQuietly)
{
    std::ostringstream text;
    for (int i = 0; i < 40; ++i) text << "a" << i << " :- not b" << i << ". b" << i << " :- not a" << i << ".\n";
    ASSERT_TRUE(load(own(text.str())));
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0) exit(3);
            close(fds[0]);
            dup2(fds[1], 1);
            ModelCallback = DatalogCallback;
            SafeExit(RunSearchPhase(true));
        },
        ::testing::KilledBySignal(SIGPIPE), "^$");
}
