// Readers of option values: heuristic and cost-bound lists with their
// warnings, bounded numbers, predicate lists.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "base/options.h"
#include "driver/option_values.h"

namespace {

// One row: the whole argument, the numbers expected in order, and the exact warning text, which is
// empty when nothing is to be reported and can hold two lines.
struct HeuristicCase {
    const char* argument;
    std::vector<unsigned> expected;
    std::string warnings;
};

// Numbers and commas are read in turn, and reading stops at the first thing that does not fit;
// what was read so far is kept. In "3,,4" the 3 is stored, no number starts at the second comma,
// and the rest ",4" is quoted in the warning, so 4 is never stored.
TEST(HeuristicSpecification, ReadsListsLikeScanfAndWarns)
{
    // This message quotes all the remaining text, while the delimiter message quotes a single
    // character.
    const std::string bad = "Warning: Heuristic specification is bad: ";
    const std::string delimiter = "Warning: Heuristic specification contains a bad delimiter: ";
    const std::string empty = "Warning: Empty heuristic specification. Using default heuristic.\n";
    const HeuristicCase cases[] = {
        {"--heuristic=0,2,4,15,37,7,8,9,10,11", {0, 2, 4, 15, 37, 7, 8, 9, 10, 11}, ""},
        {"--heuristic=1,2,", {1, 2}, "Warning: Heuristic specification terminated by comma.\n"},
        {"--heuristic=1;2", {1}, delimiter + "';'\n"},
        // The blank before 2 is read by the number conversion, but only
        // digits are skipped afterwards.
        {"--heuristic=1, 2", {1, 2}, delimiter + "' '\n"},
        {"--heuristic=+7,3", {7}, delimiter + "'+'\n"},
        {"--heuristic=3,,4", {3}, bad + "',4'\n"},
        {"--heuristic=", {}, bad + "''\n" + empty},
        {"--heuristic=x1", {}, bad + "'x1'\n" + empty},
    };
    for (const HeuristicCase& c : cases) {
        std::vector<unsigned> sequence;
        std::ostringstream warnings;
        // The second argument is the offset at which the value begins, here just behind the equals
        // sign.
        ParseHeuristicSpecification(c.argument, strlen("--heuristic="), sequence, warnings);
        EXPECT_EQ(sequence, c.expected) << c.argument;
        EXPECT_EQ(warnings.str(), c.warnings) << c.argument;
    }
}

// Starts from {9}: "x" adds nothing and "4" is appended, giving {9, 4}. The literal 12 is the
// length of "--heuristic=" and has to change with that name.
TEST(HeuristicSpecification, AppendsToEarlierValues)
{
    std::vector<unsigned> sequence{9};
    std::ostringstream warnings;
    ParseHeuristicSpecification("--heuristic=x", 12, sequence, warnings);
    ParseHeuristicSpecification("--heuristic=4", 12, sequence, warnings);
    EXPECT_EQ(sequence, (std::vector<unsigned>{9, 4}));
    // Not empty thanks to the earlier value: no "Empty" warning.
    EXPECT_EQ(warnings.str(), "Warning: Heuristic specification is bad: 'x'\n");
}

// Unlike the heuristic rows, text holds the value alone, without the option name before it.
struct CostBoundCase {
    const char* text;
    std::vector<unsigned long long> expected;
    const char* warnings;
};

// An underscore leaves its level unbounded but still takes a place in the list, so "3,_" gives two
// entries. It is a complete value by itself: in "_5" the 5 stands where a comma is needed and is
// reported as the delimiter.
TEST(CostBoundSpecification, ReadsBoundsPerLevel)
{
    const unsigned long long none = NO_COST_BOUND;
    const CostBoundCase cases[] = {
        {"_,5", {none, 5}, ""},
        {"3,_", {3, none}, ""},
        {"1,", {1}, "Warning: costbound specification terminated by comma.\n"},
        {"1;2", {1}, "Warning: Heuristic specification contains a bad delimiter: ';'\n"},
        {"_5", {none}, "Warning: Heuristic specification contains a bad delimiter: '5'\n"},
        // The all-bits-set number means "no bound" and ends the list.
        {"4294967295,3", {none}, "Warning: Heuristic specification contains a bad delimiter: '4'\n"},
        {"x", {}, "Warning: costbound specification is bad: 'x'\n"
                  "Warning: Empty costbound specification. Using default costbound.\n"},
        {"", {}, "Warning: costbound specification is bad: ''\n"
                 "Warning: Empty costbound specification. Using default costbound.\n"},
    };
    for (const CostBoundCase& c : cases) {
        std::vector<unsigned long long> bounds;
        std::ostringstream warnings;
        ParseCostBoundSpecification(c.text, bounds, warnings);
        EXPECT_EQ(bounds, c.expected) << c.text;
        EXPECT_EQ(warnings.str(), c.warnings) << c.text;
    }
}

// The return value says whether the argument belongs to the option, not whether its number was
// good: refused values also return true, with a warning and the target left alone. Trailing text,
// a missing number and numbers too long for an int are refused alike.
TEST(NumberOption, StoresOnlyWholeNumbersInRange)
{
    // The text is built from the option name and the bounds passed in, so it must agree with the 0
    // and 999999999 of the call below.
    const std::string warning =
        "Argument to -N=<n> must be an integer between 0 and 999999999 (inclusive) - ignored.\n";
    const struct {
        const char* argument;
        int stored;  // -7: unchanged
    } cases[] = {
        {"-N=5", 5},   {"-N=0", 0},     {"-N=999999999", 999999999}, {"-N=-1", -7},
        {"-N=12x", -7}, {"-N=", -7},    {"-N=1000000000", -7},       {"-N=99999999999999999999", -7},
    };
    for (const auto& c : cases) {
        // -7 lies outside the accepted range, so an untouched target cannot be mistaken for a
        // stored value.
        int target = -7;
        std::ostringstream warnings;
        EXPECT_TRUE(readNumberOption("-N=", c.argument, target, 0, 999999999, warnings));
        EXPECT_EQ(target, c.stored) << c.argument;
        EXPECT_EQ(warnings.str(), c.stored == -7 ? warning : "") << c.argument;
    }
    // "-n=4" differs from "-N=" by case alone, which is enough for false: the argument is not this
    // option's, and the target keeps its 3.
    int untouched = 3;
    std::ostringstream silent;
    EXPECT_FALSE(readNumberOption("-N=", "-n=4", untouched, 0, 9, silent));
    EXPECT_EQ(untouched, 3);

    // The same reader with an unsigned target: -3 must be refused instead of wrapping round to a
    // large number. The one warning expected at the end shows that 7 was taken silently.
    unsigned actions = 1;
    std::ostringstream warnings;
    readNumberOption("-planminactions=", "-planminactions=-3", actions, 0u, 999999999u, warnings);
    readNumberOption("-planminactions=", "-planminactions=7", actions, 0u, 999999999u, warnings);
    EXPECT_EQ(actions, 7u);
    EXPECT_EQ(warnings.str(),
              "Argument to -planminactions=<n> must be an integer between 0 and 999999999 (inclusive) - ignored.\n");
}

// This reader cannot report an error. Leading digits count and the rest is ignored, so "12x" gives
// 12, and a caller cannot tell "abc" from a written 0.
TEST(UnsignedValue, NoCheckAndZeroForText)
{
    EXPECT_EQ(readUnsignedValue("3"), 3u);
    EXPECT_EQ(readUnsignedValue("12x"), 12u);
    EXPECT_EQ(readUnsignedValue("abc"), 0u);
    EXPECT_EQ(readUnsignedValue(""), 0u);
}

// Two commas in a row and a comma at the start yield an empty name, but one at the end does not:
// "a,,b" gives three names and "a," only one. An empty list gives no name at all.
TEST(FilteredPredicates, SplitsAtEveryComma)
{
    const struct {
        const char* list;
        std::set<std::string> names;
    } cases[] = {
        {"p,q", {"p", "q"}}, {"a,,b", {"a", "", "b"}}, {"a,", {"a"}}, {",a", {"", "a"}}, {"", {}},
    };
    for (const auto& c : cases) {
        std::set<std::string> names;
        ParseFilteredPredicates(c.list, names);
        EXPECT_EQ(names, c.names) << c.list;
    }
}

}  // namespace
