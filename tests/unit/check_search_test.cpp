// The stability check inside the search: programs with head cycles, solved
// with the check installed as the search's stability hook, in every check
// mode, give exactly their answer sets.
#include <gtest/gtest.h>

#include "check/check.h"
#include "driver/options.h"
#include "generate/stability_hook.h"
#include "generate_fixture.h"

namespace {

using Sets = std::set<std::string>;

TEST(StabilityCheckInSearch, HeadCycleProgramsGiveExactlyTheirAnswerSets)
{
    const unsigned GUS = MODEL_GENERATOR::FLAG_GUS, CHECK = MODEL_GENERATOR::FLAG_MODEL_CHECK,
                   HCF = MODEL_GENERATOR::FLAG_HCF;
    struct Case {
        const char* program;
        Sets expected;
    } cases[] = {
        {"a v b. a :- b. b :- a.", {"{a, b}"}},
        {"a v b v c. a :- b. b :- c. c :- a. d :- not a.", {"{a, b, c}"}},
        // Strategic companies: c1 is controlled by c2 and c3, c2 by c1.
        {"c1 v c2. c2 v c3. c3 v c1. c1 :- c2, c3. c2 :- c1.", {"{c1, c2}"}},
        // 2QBF by saturation: some x makes (x and y) or (x and not y) hold for all y ...
        {"x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- x, ny. :- not w.", {"{ny, w, x, y}"}},
        // ... but no x makes (x and y) or (not x and not y) hold for all y.
        {"x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- nx, ny. :- not w.", {}},
        {"x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- nx, ny.", {"{nx, y}", "{ny, x}"}},
        {"p v q :- not r. r :- not s. s :- not r. p :- q. q :- p.", {"{p, q, s}", "{r}"}},
    };
    STABILITY_CHECK savedHook = StabilityCheck;
    unsigned savedMode = OptionModelCheckMode;
    StabilityCheck = IsStableHook;
    for (const Case& c : cases) {
        ASSERT_TRUE(generate_fixture::load(c.program)) << c.program;
        for (unsigned mode : {0u, 1u, 5u, 9u}) {
            OptionModelCheckMode = mode;
            for (unsigned flags : {GUS | CHECK | HCF, CHECK}) {
                std::vector<std::string> all = generate_fixture::solve(flags);
                std::string label = std::string(c.program) + " mode " + std::to_string(mode) + " flags " +
                                    std::to_string(flags);
                EXPECT_EQ(Sets(all.begin(), all.end()), c.expected) << label;
                EXPECT_EQ(all.size(), c.expected.size()) << label << ": an answer set was found twice";
            }
        }
    }
    OptionModelCheckMode = savedMode;
    StabilityCheck = savedHook;
    GATOM::frozen = false;  // loading froze the atom table
}

}  // namespace
