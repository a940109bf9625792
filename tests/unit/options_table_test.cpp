// The option table: matching order and what command lines set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/options.h"
#include "core/predicates.h"
#include "driver/option_table.h"

namespace {

// Runs the command line through the option table; returns the input files.
std::vector<std::string> parse(std::vector<std::string> args)
{
    // The program name fills the first slot, as in a real argv. The other pointers lead into args,
    // a by-value copy that must stay unchanged until the call returns.
    std::vector<char*> argv{const_cast<char*>("kelto")};
    for (std::string& a : args) argv.push_back(a.data());
    std::vector<std::string> files;
    // EXPECT is needed here because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data(), files), -1);
    return files;
}

// Compares each entry with those before it. Names must differ, and a later name must not begin
// with an earlier prefix entry. For example, "-n=all" has to stand before "-n=", or the prefix
// would take it and read "all" as a number.
TEST(OptionTable, NoEntryIsShadowedByAnEarlierPrefix)
{
    const auto& table = optionTable();
    for (size_t later = 0; later < table.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            EXPECT_STRNE(table[earlier].name, table[later].name);
            if (table[earlier].prefix) {
                EXPECT_NE(strncmp(table[later].name, table[earlier].name, strlen(table[earlier].name)), 0)
                    << table[earlier].name << " hides " << table[later].name;
            }
        }
    }
}

TEST(OptionTable, MatchesExactNamesAndPrefixes)
{
    // An exact entry matches the whole argument only, so "-FPx" is unknown although "-FP" exists.
    // A prefix entry needs its full name, so "-n" does not reach "-n=".
    const struct {
        const char* argument;
        const char* entry;  // null: unknown
    } cases[] = {
        {"-n=all", "-n=all"},  {"-n=3", "-n="},         {"-stats++", "-stats++"}, {"-stats+", nullptr},
        {"-FP", "-FP"},        {"-FPx", nullptr},       {"-FPcheck=1", "-FPcheck="}, {"-OMm=2", "-OMm="},
        {"-OM", nullptr},      {"-n", nullptr},         {"--", "--"},            {"-", nullptr},
    };
    for (const auto& c : cases) {
        const OptionEntry* entry = findOption(c.argument);
        // STREQ accepts two null pointers as equal, which is how the rows for unknown arguments
        // pass.
        EXPECT_STREQ(entry ? entry->name : nullptr, c.entry) << c.argument;
    }
    // The second argument is the length of the option name: 2, 5 and 8. The pointer is used
    // without a check, so these three names must stay in the table.
    EXPECT_EQ(findOption("-h")->apply("-h", 2), OptionOutcome::SHOW_HELP);
    EXPECT_EQ(findOption("-help")->apply("-help", 5), OptionOutcome::SHOW_HELP);
    EXPECT_EQ(findOption("-license")->apply("-license", 8), OptionOutcome::SHOW_LICENCE);
}

TEST(CommandLine, CollectsInputFilesInOrder)
{
    // "--" is not collected as a file but turns on OptionReadStdin, and options between file names
    // do not disturb their order.
    EXPECT_EQ(parse({"b.lp", "-silent", "a.lp", "--"}), (std::vector<std::string>{"b.lp", "a.lp"}));
    EXPECT_TRUE(OptionReadStdin);
    // Options are globals shared by the tests in this program, so what was set here is put back by
    // hand.
    OptionReadStdin = false;
    OptionSilent = false;
}

TEST(CommandLine, OptionsApplyLeftToRight)
{
    // Both flags start true, so the false projection flag at the end must come from "-OR-", while
    // "-ORb" after it leaves basic rewriting on.
    OptionBasicRewrite = OptionProjectionRewrite = true;
    parse({"-OR-", "-ORb"});
    EXPECT_TRUE(OptionBasicRewrite);
    EXPECT_FALSE(OptionProjectionRewrite);

    parse({"-O0"});
    EXPECT_FALSE(OptionMagicSets || OptionSubsumptionChecking || OptionBasicRewrite || OptionProjectionRewrite ||
                 OptionGroundingProp || OptionGroundingSemiNaive || OptionUseHeuristics ||
                 OptionPartialChecksForwards);
    EXPECT_EQ(OptionGroundingReorder, 0);
    // "-O0" does not touch the deletion of rules; that takes "-ORdr-", given in the next command
    // line.
    EXPECT_TRUE(OptionRewriteDeleteRules);
    // "-O0" comes first to give a known base, and the later options switch single features on
    // again. "-OR" restores both rewritings but not rule deletion, which stays off although
    // "-ORdr-" was given before it.
    parse({"-O0", "-ORdr-", "-OR", "-OGo2", "-OGp", "-OGs", "-OH", "-OPf"});
    EXPECT_FALSE(OptionRewriteDeleteRules);
    EXPECT_TRUE(OptionBasicRewrite && OptionProjectionRewrite && OptionGroundingProp && OptionGroundingSemiNaive &&
                OptionUseHeuristics && OptionPartialChecksForwards);
    EXPECT_EQ(OptionGroundingReorder, 2);
    OptionRewriteDeleteRules = true;

    parse({"-n=3"});
    EXPECT_EQ(OptionNumberOfModels, 3u);
    // "all" is stored as 0, so zero means no limit on the number of models. The 3 set just before
    // makes the change visible.
    parse({"-n=all"});
    EXPECT_EQ(OptionNumberOfModels, 0u);
}

TEST(CommandLine, FrontEndsAndTheirModes)
{
    // A null mode means that the row checks the front end alone. The modes are not reset between
    // rows, so a row may start from the value of the last one: "-FP" leaves FPlan at 4, and
    // "-FPcheck=2" must itself bring it to 1.
    const struct {
        const char* option;
        FRONTEND frontend;
        int *mode, value;
    } cases[] = {
        {"-brave", FRONTEND_BRAVE, nullptr, 0},
        {"-FC", FRONTEND_CAUTIOUS, nullptr, 0},
        {"-FDmincost", FRONTEND_ABDUCTIVE, &FDiag, 3},
        {"-FDmin", FRONTEND_ABDUCTIVE, &FDiag, 1},
        {"-FRsingle", FRONTEND_REITER, &FDiag, 2},
        {"-FS", FRONTEND_SQL, nullptr, 0},
        {"-FPc", FRONTEND_PLANNING_C, &FPlan, 0},
        {"-FPopt", FRONTEND_PLANNING_K, &FPlan, 2},
        {"-FPsec", FRONTEND_PLANNING_K, &FPlan, 1},
        {"-FP", FRONTEND_PLANNING_K, &FPlan, 4},
        {"-FPcheck=2", FRONTEND_PLANNING_K, &FPlan, 1},
    };
    for (const auto& c : cases) {
        parse({c.option});
        EXPECT_EQ(OptionFrontend, c.frontend) << c.option;
        if (c.mode) {
            EXPECT_EQ(*c.mode, c.value) << c.option;
        }
    }
    // After "-FPcheck=2" in the last row the variable holds 1, not the number written.
    EXPECT_EQ(FPcheck, 1);
    OptionFrontend = FRONTEND_PLAIN;
    FDiag = FPlan = FPcheck = 0;
}

TEST(CommandLine, DebugBitsFiltersAndCostBounds)
{
    parse({"--print-edb", "--print-wconstraints", "--print-interpret"});
    // Print options add their bits to one mask, so several can be given together.
    EXPECT_EQ(OptionDebugPrint, PRINT_EDB | PRINT_WCONSTRAINTS | PRINT_INTERPRET);
    OptionDebugPrint = 0;

    parse({"-filter=p,q", "-pfilter=r"});
    EXPECT_EQ(PredFilter, (std::set<std::string>{"p", "q"}));
    EXPECT_EQ(PredPFilter, (std::set<std::string>{"r"}));
    PredFilter.clear();
    PredPFilter.clear();

    // The bad bound "x" causes a warning on stderr. It is captured to keep the test output quiet
    // and then dropped, since this test looks at the stored values only.
    testing::internal::CaptureStderr();
    parse({"-costbound=_,5", "-costbound=x"});
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(OptionCostBound);
    // The refused "x" neither adds a bound nor removes those read before it.
    EXPECT_EQ(CostBoundList, (std::vector<unsigned long long>{NO_COST_BOUND, 5}));
    // A later reading of bounds would append to this list, so it is emptied along with its flag.
    CostBoundList.clear();
    OptionCostBound = false;
}

}  // namespace
