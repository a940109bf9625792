// Costs of weak constraints: sparse levels, their order and printed form,
// the -costbound= bound, the range check of cost sums, and a search whose
// level numbers are far apart.
#include <gtest/gtest.h>

#include <sstream>

#include "base/options.h"
#include "driver/output.h"
#include "driver/weak_costs.h"
#include "generate_fixture.h"

namespace {

// Checks costs held as weights paired with level numbers: how they compare, look up a level and
// print. The driver's functions then turn the global constraint lists and bound list into a sorted
// list of levels and into costs laid out over it, and a generator run uses both.
// WeakConstraintLevels comes first, because the weights from CostBoundOver and ViolatedCostOver
// follow the positions of the list it returns. Weights are in thousandths throughout, so 1500
// prints as 1.500.
COST costOf(std::vector<uint64_t> levels, std::vector<uint64_t> weights)
{
    COST c;
    c.levelNumbers = std::move(levels);
    c.weights = std::move(weights);
    return c;
}

std::string printed(const COST& c)
{
    std::ostringstream out;
    printCost(out, c);
    return out.str();
}

// The body is an empty conjunction, since these tests read only weight and level. The weight is
// already scaled: 1000 stands for a written weight of 1.
GWEAKCONSTRAINT weakAt(int64_t weight, int64_t level)
{
    return GWEAKCONSTRAINT(GCONJUNCTION(), TERM::integer(weight), TERM::integer(level));
}

// Restores the globals the driver's cost functions read.
struct DRIVER_COSTS : testing::Test {
    // The lists are globals, so entries left behind would add levels and weights to the next test.
    void TearDown() override
    {
        GroundWConstraints.clear();
        ViolatedWConstraints.clear();
        CostBoundList.clear();
        MaxWeakConstraintLevel = 0;
    }
};

}  // namespace

TEST(Cost, ComparesFromTheHighestLevelWhateverTheLayout)
{
    COST dense;
    dense.weights = {5, 0, 1};  // levels 1, 2, 3
    COST sparse = costOf({3, 999999999}, {1, 0});
    COST higher = costOf({1, 999999999}, {0, 1});
    EXPECT_LT(compareCosts(sparse, dense), 0);  // equal at 3, 0 < 5 at 1
    EXPECT_GT(compareCosts(higher, dense), 0);  // decided at 999999999
    // A level held with weight 0 equals a level not held at all.
    EXPECT_EQ(compareCosts(costOf({2, 7}, {0, 3}), costOf({7}, {3})), 0);
    EXPECT_EQ(sparse.weightAt(999999999), 0u);
    // The second argument is what comes back for a level the cost does not hold.
    EXPECT_EQ(sparse.weightAt(2, 42), 42u);
    // Without level numbers the position gives the level, so level 3 is at index 2.
    EXPECT_EQ(dense.find(3), 2);
    EXPECT_EQ(dense.find(4), -1);
}

TEST(Cost, PrintsEveryLevelUpToAModestOneElseOnlyTheLevelsHeld)
{
    EXPECT_EQ(printed(COST()), "<0>");
    // Level 2 is not held but lies below the highest level, so it prints with weight 0.
    EXPECT_EQ(printed(costOf({1, 3}, {1500, 2000})), "<[1.500:1],[0:2],[2:3]>");
    EXPECT_EQ(printed(costOf({2, DENSE_COST_LEVELS + 1}, {1050, 0})),
              "<[1.050:2],[0:" + std::to_string(DENSE_COST_LEVELS + 1) + "]>");
    // A sum beyond the range of one signed weight still prints as a number.
    EXPECT_EQ(printed(costOf({1}, {18446744073709551614ull})), "<[18446744073709551.614:1]>");
}

TEST(Cost, BoundEntriesScaleToThousandthsUnlessUnbounded)
{
    EXPECT_EQ(ScaledCostBound(5), 5000u);
    EXPECT_EQ(ScaledCostBound(0), 0u);
    EXPECT_EQ(ScaledCostBound(NO_COST_BOUND), UNBOUNDED_COST);
    EXPECT_EQ(ScaledCostBound(4294967295ull), 4294967295000ull);
    EXPECT_EQ(ScaledCostBound(UNBOUNDED_COST / 1000 + 1), UNBOUNDED_COST);  // would wrap around
}

TEST_F(DRIVER_COSTS, LevelsAreThoseInUseAndTheBoundedOnesUpToTheHighest)
{
    GroundWConstraints.push_back(weakAt(1000, 7));
    GroundWConstraints.push_back(weakAt(1000, 999999999));
    ViolatedWConstraints.push_back(weakAt(2500, 2));
    MaxWeakConstraintLevel = 999999999;
    // Entry i bounds level i + 1: level 2 gets 4 and level 4 gets 1, while the unbounded levels 1
    // and 3 add nothing to the list.
    CostBoundList = {NO_COST_BOUND, 4, NO_COST_BOUND, 1};
    EXPECT_EQ(WeakConstraintLevels(), (std::vector<uint64_t>{2, 4, 7, 999999999}));

    std::vector<uint64_t> levels = WeakConstraintLevels();
    COST bound = CostBoundOver(levels), violated = ViolatedCostOver(levels);
    // Levels 7 and 999999999 lie past the end of the bound list and so count as unbounded.
    EXPECT_EQ(bound.weights, (std::vector<uint64_t>{4000, 1000, UNBOUNDED_COST, UNBOUNDED_COST}));
    EXPECT_EQ(violated.weights, (std::vector<uint64_t>{2500, 0, 0, 0}));
}

TEST_F(DRIVER_COSTS, SumsBeyondSixtyFourBitsAreRefused)
{
    // Three times 2^63 - 1 exceeds 2^64 - 1, while two of them make 2^64 - 2.
    for (int i = 0; i < 3; ++i) GroundWConstraints.push_back(weakAt(INT64_MAX, 3));
    MaxWeakConstraintLevel = 3;
    std::vector<uint64_t> levels = WeakConstraintLevels();
    // The exit happens in a child process, so the lists are still intact here for the second call.
    EXPECT_EXIT(CheckCostRange(levels), testing::ExitedWithCode(1),
                "Error: the weights of the weak constraints at level 3 add up to more than a cost can hold");
    GroundWConstraints.pop_back();
    CheckCostRange(levels);  // two of them still fit
}

TEST_F(DRIVER_COSTS, SearchWithFarApartLevelsFindsTheOptimum)
{
    ASSERT_TRUE(generate_fixture::load("wt_a v wt_b v wt_c.\n"
                                       ":~ wt_a. [1:999999999]\n"
                                       ":~ wt_b. [1:3]\n"
                                       ":~ wt_c. [0.5:3]\n"
                                       ":~ wt_c. [0.5:3]\n"));
    std::vector<uint64_t> levels = WeakConstraintLevels();
    ASSERT_EQ(levels, (std::vector<uint64_t>{3, 999999999}));
    COST bound = CostBoundOver(levels), violated = ViolatedCostOver(levels);
    // Static, so that the lambda can reach it without a capture; it is cleared because a static
    // outlives one run of the test.
    static std::vector<std::string> found;
    found.clear();
    auto record = [](MODEL_GENERATOR* g, const INTERPRET*, const GINTERPRET* I) {
        if (g->optimumReached) found.push_back(generate_fixture::showAnswerSet(*I) + " " + printed(I->cost));
        return true;
    };
    StabilityCheck = IsStableHook;
    GeneratorSettings settings;
    settings.modelCallback = record;
    settings.optimizing = settings.hasWeakConstraints = true;
    settings.levels = static_cast<unsigned>(levels.size());
    settings.costBound = bound;
    settings.initialCost = violated;
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generator.run();
    // Models count as answers only once optimumReached is set. If the first run ends without it, a
    // second run starts again from the violated cost with the flag on, and the callback records.
    if (!generator.optimumReached) {
        generator.optimumReached = true;
        generator.initialCost = violated;
        generator.run();
    }
    // The two halves at level 3 add up: c ties with b.
    std::sort(found.begin(), found.end());
    // wt_a is missing although it costs nothing at level 3, because its weight at 999999999 is
    // compared first.
    EXPECT_EQ(found, (std::vector<std::string>{"{wt_b} <[1:3],[0:999999999]>", "{wt_c} <[1:3],[0:999999999]>"}));
}
