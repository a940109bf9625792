// The branching heuristic: the comparison table and the combinations of a
// literal with its complement, the bounded PT list, and searches whose
// answer sets must not depend on how literals are chosen.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>

#include "base/options.h"
#include "generate/heuristic_compare.h"
#include "generate_fixture.h"

namespace {

std::string own(const std::string& text) { return generate_fixture::prefixed("h_", text); }
std::set<std::string> own(const std::set<std::string>& sets) { return generate_fixture::prefixed("h_", sets); }

using Sets = std::set<std::string>;
using generate_fixture::defaultSettings;
using generate_fixture::withoutGUS;
using generate_fixture::withoutHCF;

// Counters from a compact description: e/i = mbt eliminated/introduced,
// e2/i2, e3/i3 the same for atoms with two and three supports.
struct C {
    int e = 0, i = 0, e2 = 0, i2 = 0, e3 = 0, i3 = 0, sat = 0, crit = 0, red = 0, derived = 0;
    unsigned nonHcf = 0, trueNonHcf = 0;
    std::vector<uint64_t> cost = {}, weak = {};
    operator HeuristicCounters() const
    {
        HeuristicCounters h(static_cast<unsigned>(cost.size()));
        h.mbtEliminated = e, h.mbtIntroduced = i, h.mbt2Eliminated = e2, h.mbt2Introduced = i2;
        h.mbt3Eliminated = e3, h.mbt3Introduced = i3, h.rulesSatisfied = sat, h.criticalRulesSatisfied = crit;
        h.rulesReduced = red, h.atomsDerived = derived;
        h.nonHcfRulesTrueBodyTrueHead = nonHcf, h.trueInNonHcfComponents = trueNonHcf;
        h.costAfterLookahead = cost;
        h.weakSatisfiedPerLevel = weak.empty() ? std::vector<uint64_t>(cost.size(), 0) : weak;
        return h;
    }
};

int sign(int v) { return (v > 0) - (v < 0); }

TEST(HeuristicCompare, EachIndexComparesItsCriterion)
{
    struct Row {
        unsigned index;
        C x, y;
        int expected;  // sign: x better, worse, equal
    };
    const Row rows[] = {
        {0, {.e = 3, .i = 1}, {.e = 1}, 1},             // net 2 against 1
        {0, {.e = 3, .i = 3}, {.e = 1, .i = 1}, 0},
        {1, {.e = 2}, {.e = 0, .i = 5}, 0},             // only y has nothing eliminated
        {1, {.e = 2}, {.e = 1}, 1},
        {2, {.e2 = 1}, {.i2 = 1}, 1},
        {3, {.e = 1, .e2 = 1}, {.i2 = 1}, 0},
        {4, {.i3 = 2}, {.i3 = 1}, -1},
        {5, {.e = 1, .e3 = 2}, {.e = 1, .e3 = 1}, 1},
        {6, {.sat = 4}, {.sat = 5}, -1},
        {7, {.cost = {5, 1}}, {.cost = {0, 2}}, 1},     // the higher level decides: 1 < 2
        {7, {}, {}, 0},                                 // no weak constraints: equal
        {8, {.cost = {0, 0}, .weak = {9, 1}}, {.cost = {0, 0}, .weak = {0, 2}}, -1},
        {9, {.e = 2}, {.e = 1}, 1},
        {10, {.e2 = 0}, {.e2 = 1}, -1},
        {11, {.e3 = 3}, {.e3 = 3}, 0},
        {12, {}, {}, 1},                                // never a tie
        {12, {.crit = 1}, {.crit = 2}, -1},
        {12, {.e3 = 1}, {.e3 = 2}, -1},
        {13, {.e = 1}, {}, 1},
        {13, {.e = 1}, {.e = 7}, 0},
        {14, {.i = 1}, {.i2 = 1}, -1},                  // 1 - 2
        {15, {.crit = 2}, {.crit = 1}, 1},
        {16, {.crit = 2, .red = 3}, {.crit = 1}, -1},
        {21, {.derived = 9}, {.derived = 10}, -1},
        {29, {.e = 1}, {.i2 = 1}, -1},                  // 1 against 24
        {30, {.e = 9}, {.i2 = 1}, 1},                   // 9 against 8
        {31, {.e = 3}, {.i2 = 1}, 0},                   // 3 against 3
        {33, {.e = 2}, {.i2 = 1, .i3 = 1}, 1},          // 8 against 7
        {34, {.i2 = 1}, {.i3 = 1}, 1},                  // 16 - 9 against 12 - 9
        {37, {.nonHcf = 3, .trueNonHcf = 1}, {.nonHcf = 1}, 1},  // 1500 against 1000
        {37, {.nonHcf = 2, .trueNonHcf = 2}, {.nonHcf = 1}, -1}, // 666 against 1000, divided per side
        {1000, {.e = 3, .i = 1}, {.e = 1}, -1},         // reversed
        {1012, {}, {}, -1},
    };
    std::vector<unsigned> none;
    GreaterEqualHeuristic h(none, none);
    for (const Row& r : rows)
        EXPECT_EQ(sign(h.compareByIndex(r.index, r.x, r.y)), r.expected) << "index " << r.index;
}

TEST(HeuristicCompare, CombinationsOfALiteralAndItsComplement)
{
    struct Row {
        unsigned combination;
        int64_t a, b, expected;
    };
    const Row rows[] = {
        {0, 2, 3, 5},     {1, 2, 3, 6},     {2, 2, 3, 2 + 3 + 1024 * 6}, {2, -2, 1, -1},
        {2, -2, 3, 1 + 1024 * 6},            {3, 2, 3, 12},               {4, 2, 3, 7},
        {5, 2, 3, 2},     {6, 2, 3, 3},     {7, 2, 3, 12},               {8, 2, 3, 17},
        {9, 2, 3, 0},     // unknown combinations give 0
        {1, INT64_MAX, 2, INT64_MAX},        // products saturate instead of wrapping
    };
    for (const Row& r : rows)
        EXPECT_EQ(GreaterEqualHeuristic::CombineHeuristics(r.combination, r.a, r.b), r.expected)
            << "combination " << r.combination << " of " << r.a << ", " << r.b;
}

HeuristicItem item(uint32_t atom, const C& literal, const C& complement)
{
    HeuristicItem x;
    x.atom = atom;
    x.counters = literal;
    x.complement = complement;
    x.hasComplement = true;
    return x;
}

// Indices 0, 2 and 4 combine the net values; the others combine the fields
// and compare the results. With a product the two differ: x's nets are 2
// and 1 (product 2), y's 3 and 1 (product 3); x's fields multiply to 6
// eliminated and 1 introduced, y's to 3 and 0.
TEST(HeuristicCompare, ItemsCombineNetValuesOrFields)
{
    std::vector<unsigned> sequence = {0}, combination = {1};
    GreaterEqualHeuristic h(sequence, combination);
    HeuristicItem x = item(1, {.e = 3, .i = 1}, {.e = 2, .i = 1});
    HeuristicItem y = item(2, {.e = 3}, {.e = 1});
    EXPECT_LT(h.compareByIndex(0, 1, x, y), 0);
    EXPECT_GT(h.compareByIndex(9, 1, x, y), 0);  // 6 eliminated against 3
    EXPECT_LT(h.compare(x, y), 0);
    EXPECT_GT(h.compareByIndex(1000, 1, x, y), 0);
    // Index 1: of the combined records exactly one eliminates nothing.
    HeuristicItem z = item(3, {.e = 0, .i = 4}, {.e = 5});
    EXPECT_EQ(h.compareByIndex(1, 1, x, z), 0);
    EXPECT_TRUE(h.exactlyOneHCHasNoMBTEliminated(1, x, z));
}

// The polarity: the complement is explored first when its own counters
// are better under the sequence.
TEST(HeuristicCompare, ComplementFirstWhenItLooksBetter)
{
    std::vector<unsigned> sequence = {0, 15}, combination = {0, 0};
    GreaterEqualHeuristic h(sequence, combination);
    EXPECT_LT(h.compareWithComplement(item(1, {.e = 1}, {.e = 2})), 0);
    EXPECT_GT(h.compareWithComplement(item(1, {.crit = 3}, {.crit = 2})), 0);
    EXPECT_EQ(h.compareWithComplement(item(1, {}, {})), 0);
}

// The keys kept per item answer every criterion exactly as comparing the
// counters does: random records, with and without complements and levels,
// under every known index, reversed or not, and every combination.
TEST(HeuristicCompare, KeysAgreeWithTheComparison)
{
    std::mt19937 random(7);
    auto value = [&](int range) { return static_cast<int>(random() % (2 * range + 1)) - range; };
    auto record = [&](size_t levels) {
        HeuristicCounters c(static_cast<unsigned>(levels));
        // Small values collide often, so that ties reach the later criteria.
        c.mbtEliminated = value(2), c.mbt2Eliminated = value(1), c.mbt3Eliminated = value(1);
        c.mbtIntroduced = value(2), c.mbt2Introduced = value(1), c.mbt3Introduced = value(1);
        c.rulesSatisfied = value(2), c.criticalRulesSatisfied = value(2), c.rulesReduced = value(1);
        c.atomsDerived = value(3);
        c.nonHcfRulesTrueBodyTrueHead = random() % 3, c.trueInNonHcfComponents = random() % 3;
        for (size_t l = 0; l < levels; ++l) c.costAfterLookahead[l] = random() % 2, c.weakSatisfiedPerLevel[l] = random() % 2;
        return c;
    };
    std::vector<unsigned> indices;
    for (unsigned i = 0; i < 40; ++i)
        if (GreaterEqualHeuristic::validIndex(i)) indices.push_back(i);
    for (int round = 0; round < 3000; ++round) {
        std::vector<unsigned> sequence, combination;
        size_t length = 1 + random() % 4;
        for (size_t i = 0; i < length; ++i) {
            sequence.push_back(indices[random() % indices.size()] + (random() % 4 == 0 ? 1000 : 0));
            combination.push_back(random() % 10);
        }
        if (random() % 3 == 0) combination.resize(random() % length);
        GreaterEqualHeuristic h(sequence, combination);
        size_t levels = random() % 3 == 0 ? 2 : 0;
        bool complements = random() % 2 == 0;
        HeuristicItem x, y;
        for (HeuristicItem* it : {&x, &y}) {
            it->counters = record(levels);
            it->hasComplement = complements;
            if (complements) it->complement = record(levels);
            h.computeKeys(*it);
        }
        EXPECT_EQ(h.compareKeyed(x, y), h.compare(x, y)) << "round " << round;
        EXPECT_EQ(h.compareKeyed(y, x), h.compare(y, x)) << "round " << round;
    }
}

TEST(HeuristicCompare, KnownIndices)
{
    for (unsigned i : {0u, 5u, 16u, 21u, 29u, 30u, 31u, 33u, 34u, 37u, 1000u, 1037u, 2012u})
        EXPECT_TRUE(GreaterEqualHeuristic::validIndex(i)) << i;
    for (unsigned i : {17u, 20u, 22u, 32u, 35u, 36u, 38u, 999u, 1017u})
        EXPECT_FALSE(GreaterEqualHeuristic::validIndex(i)) << i;
}

// The list keeps the best items first, ties in arrival order, and at most
// its capacity.
TEST(HeuristicList, KeepsTheBestInOrder)
{
    ASSERT_TRUE(generate_fixture::load(own("a v b.")));
    GINTERPRET I;
    auto fill = [&](unsigned capacity, const std::vector<std::pair<uint32_t, int>>& offers) {
        GeneratorSettings settings = defaultSettings();
        settings.heuristicSequence = {9};
        settings.considerComplementaryPT = false;
        settings.ptCacheSize = capacity;
        MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
        HeuristicPT list;
        list.start(generator, I);
        for (auto [atom, eliminated] : offers) {
            HeuristicCounters c = C{.e = eliminated};
            list.insertIntoCache(atom, false, &c, nullptr);
        }
        std::vector<uint32_t> atoms;
        for (size_t i = 0; i < list.size(); ++i) atoms.push_back(list.at(i).atom);
        return atoms;
    };
    EXPECT_EQ(fill(5, {{1, 2}, {2, 5}, {3, 2}, {4, 7}, {5, 0}}), (std::vector<uint32_t>{4, 2, 1, 3, 5}));
    EXPECT_EQ(fill(3, {{1, 2}, {2, 5}, {3, 2}, {4, 7}, {5, 0}}), (std::vector<uint32_t>{4, 2, 1}));
    EXPECT_EQ(fill(1, {{1, 2}, {2, 5}, {3, 5}}), (std::vector<uint32_t>{2}));
    // A capacity of 0 would keep nothing and make every node a leaf.
    EXPECT_EQ(fill(0, {{1, 2}, {2, 5}}), (std::vector<uint32_t>{2}));
}

struct OptionSet {
    const char* name;
    bool heuristics = true, oldPTs = true, complements = true, chooseComplement = true;
    unsigned cache = 5, combination = 0;
    std::vector<unsigned> sequence = {};
};

// Every way of choosing literals finds the same answer sets, each once:
// the heuristic decides the order only.
TEST(HeuristicSearch, ChoiceRulesChangeOnlyTheOrder)
{
    const std::pair<const char*, Sets> programs[] = {
        {"a :- not b. b :- not a. c :- not d. d :- not c. :- a, d.", {"{a, c}", "{b, c}", "{b, d}"}},
        {"a v b. b v c. a v c. :- a, b, c.", {"{a, b}", "{a, c}", "{b, c}"}},
        {"a v b. a :- b. b :- a.", {"{a, b}"}},                                  // head cycle
        {"a v b :- c. a :- b. b :- a. c v d. e :- not a.", {"{d, e}", "{a, b, c}"}},
        {"p v q. r :- p. r :- q. :- not r. s v t :- r. s :- t. t :- s.", {"{p, r, s, t}", "{q, r, s, t}"}},
        {"x :- not y. y :- not z. z :- not x.", {}},                             // odd loop
        {"a :- b. b :- a. b :- not c. c :- not b.", {"{c}", "{a, b}"}},
        // ∃x ∀y: x v nx. y v ny. saturated when a term holds.
        {"x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- x, ny. :- not w.", {"{ny, w, x, y}"}},
    };
    const OptionSet sets[] = {
        {"default"},
        {"-OH-", false},
        {"--pospts", true, false},
        {"-OH- --pospts", false, false},
        {"--nocomplpt", true, true, false},
        {"--cannotchoosecomplpt", true, true, true, false},
        {"--ptcache=1", true, true, true, true, 1},
        {"--ptcache=0", true, true, true, true, 0},
        {"--combinecomplpt=2", true, true, true, true, 5, 2},
        {"--heuristic=12", true, true, true, true, 5, 0, {12}},
        {"--heuristic=1014,3,29", true, true, true, true, 5, 0, {1014, 3, 29}},
    };
    StabilityCheck = IsStableHook;
    for (const OptionSet& s : sets) {
        for (const auto& [program, expected] : programs) {
            ASSERT_TRUE(generate_fixture::load(own(program))) << program;
            for (GeneratorSettings settings : {defaultSettings(), withoutGUS(withoutHCF())}) {
                settings.useHeuristics = s.heuristics;
                settings.useOldPTs = s.oldPTs;
                settings.considerComplementaryPT = s.complements;
                settings.canChooseComplementaryPT = s.chooseComplement;
                settings.ptCacheSize = s.cache;
                settings.combineComplementaryPT = s.combination;
                if (!s.sequence.empty()) settings.heuristicSequence = s.sequence;
                std::vector<std::string> all = generate_fixture::solve(settings);
                EXPECT_EQ(Sets(all.begin(), all.end()), own(expected)) << program << " with " << s.name;
                EXPECT_EQ(all.size(), expected.size()) << program << " with " << s.name << ": found twice";
            }
        }
    }
}

// With --pospts a rule whose head atoms are all decided offers no head PT;
// its negated literals must still be chosen. Here m needs one of two
// supports, each blocked by a positive loop (left alone without unfounded-set
// propagation): at a leaf with both rules open, making x and z false in
// atom order would decide u v w before the search could branch on it.
TEST(HeuristicSearch, OpenRulesWithoutHeadPTsStillBranch)
{
    ASSERT_TRUE(generate_fixture::load(
        own(":- not m. m :- not x. m :- not z. x :- m, y. y :- m, x. z :- m, t. t :- m, z. u v w :- m.")));
    GeneratorSettings settings = defaultSettings();
    settings.useOldPTs = false;
    EXPECT_EQ(generate_fixture::solveSet(withoutGUS(settings)), own(Sets{"{m, u}", "{m, w}"}));
    EXPECT_EQ(generate_fixture::solveSet(settings), own(Sets{"{m, u}", "{m, w}"}));
}

// A failed lookahead is a consequence at the node: `a` true makes c and d
// true and violates the constraint, so `a` is false and b true without any
// branch.
TEST(HeuristicSearch, FailedLookaheadBecomesAConsequence)
{
    ASSERT_TRUE(generate_fixture::load(own("a v b. c :- a. d :- a. :- c, d.")));
    StabilityCheck = IsStableHook;
    GeneratorSettings settings = defaultSettings();
    settings.modelCallback = generate_fixture::collect;
    settings.statsLevel = 2;
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generate_fixture::collected().clear();
    generator.run();
    std::ostringstream stats;
    generator.printStatistics(stats);
    EXPECT_EQ(generate_fixture::collected(), std::vector<std::string>{own("{b}")});
    EXPECT_NE(stats.str().find(" Inconsistent lookaheads  : 1\n"), std::string::npos) << stats.str();
    EXPECT_NE(stats.str().find("Choice Points (internal)  : 0\n"), std::string::npos) << stats.str();
}

}  // namespace
