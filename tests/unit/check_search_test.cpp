// The stability check inside the search: programs with head cycles, solved
// with the check installed as the search's stability hook, in every check
// mode, give exactly their answer sets.
#include <gtest/gtest.h>

#include "base/options.h"
#include "check/check.h"
#include "generate/stability_hook.h"
#include "generate_fixture.h"

namespace {

using Sets = std::set<std::string>;

TEST(StabilityCheckInSearch, HeadCycleProgramsGiveExactlyTheirAnswerSets)
{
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
            for (const GeneratorSettings& settings :
                 {generate_fixture::defaultSettings(), generate_fixture::withoutGUS(generate_fixture::withoutHCF())}) {
                std::vector<std::string> all = generate_fixture::solve(settings);
                std::string label = std::string(c.program) + " mode " + std::to_string(mode) + " " +
                                    generate_fixture::describe(settings);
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
