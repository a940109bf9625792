// The stability check: candidates of small ground programs in every check
// mode, the unfounded sets it reports, its reduction against the plain
// sweep, and random programs against an exhaustive search for unfounded
// sets.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "check/check.h"
#include "check/check_steps.h"
#include "core/gatom.h"
#include "core/program.h"
#include "ground_text.h"

namespace {

const ground_text::READER ck("ck_");
using ground_text::freezeAtoms;
using ground_text::split;

GATOMSET setOf(const std::string& names)
{
    GATOMSET s;
    for (const std::string& n : split(names, " ")) s.add(ck.atom(n).getIndex());
    return s;
}

struct ModeGuard {
    unsigned saved = OptionModelCheckMode;
    ~ModeGuard() { OptionModelCheckMode = saved; }
};

// The result of IsStable in one mode; a reported set must be a non-empty
// unfounded set of true or must-be-true atoms.
bool checkInMode(unsigned mode, const GRULES& rules, const GINTERPRET& I, const GATOMSET& checkAtoms,
                 GATOMSET& out, bool& known, const std::string& label)
{
    ModeGuard guard;
    OptionModelCheckMode = mode;
    out.clear();
    known = true;
    bool stable = IsStable(I, rules, false, nullptr, checkAtoms, &out, &known);
    if (stable) {
        EXPECT_FALSE(known) << label;
    }
    // The hook, told whether the ground program has a head cycle, agrees.
    bool groundIsHCF = graphIsHCF(*buildCheckGraph(rules));
    GATOMSET hookOut;
    bool hookKnown = true;
    EXPECT_EQ(IsStableHook(I, rules, groundIsHCF, checkAtoms, &hookOut, &hookKnown), stable) << label << " (hook)";
    EXPECT_EQ(hookKnown, known) << label << " (hook)";
    if (known) {
        bool empty = true;
        for (unsigned a = 0; a < GATOMSET::SIZE; ++a)
            if (out.contains(a)) {
                empty = false;
                EXPECT_TRUE(isTrueOrMBT(I.values[a])) << label << ": reported set " << ck.show(out);
            }
        EXPECT_FALSE(empty) << label;
        EXPECT_TRUE(IsUnfoundedSet(out, I, rules, nullptr)) << label << ": reported set " << ck.show(out);
    }
    return stable;
}

TEST(StabilityCheck, CandidatesInEveryMode)
{
    const char* const companies = "c1 v c2. c2 v c3. c3 v c1. c1 :- c2, c3. c2 :- c1.";
    // There is an x such that for every y: (x and y) or (x and not y).
    const char* const qbf = "x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- x, ny.";
    struct Case {
        const char* program;
        const char* candidate;  // true atoms; all others false
        const char* mbt;
        const char* checkAtoms;
        bool stable;
        const char* unfoundedSet;  // what the default mode reports, when it reports one
    } cases[] = {
        {"a :- b. b :- a.", "a b", "", "a b", false, nullptr},
        {"a v b. a :- b. b :- a.", "a b", "", "a b", true, nullptr},
        {"a v b. a :- b. b :- a.", "a b", "", "a", true, nullptr},
        {"a v b.", "a", "", "a", true, nullptr},
        {"a v b. a :- b. b :- a.", "", "", "", true, nullptr},
        {"a :- b. b :- a. a :- not c.", "a b", "", "a", true, nullptr},
        {"a :- b. b :- a. a :- not c.", "a b c", "", "a c", false, nullptr},
        {"a :- b. b :- a.", "b", "a", "", false, nullptr},
        {companies, "c1 c2", "", "c1 c2", true, nullptr},
        {companies, "c1 c2 c3", "", "c1 c2 c3", false, "c3"},
        {qbf, "x y ny w", "", "y ny w", true, nullptr},
        {qbf, "nx y ny w", "", "y ny w", false, "y w"},
        {"a. b :- b.", "a b", "", "b", false, nullptr},
        {"a.", "a z", "", "a z", false, nullptr},  // z has no rule at all
    };
    for (const Case& c : cases) {
        GRULES rules = ck.rules(c.program);
        std::string names = std::string(c.candidate) + " " + c.mbt + " " + c.checkAtoms;
        for (const std::string& n : split(names, " ")) ck.atom(n);
        freezeAtoms();
        GINTERPRET I = ck.interpretation(c.candidate, c.mbt);
        GATOMSET checkAtoms = setOf(c.checkAtoms), out;
        bool known;
        for (unsigned mode : {0u, 1u, 5u, 9u}) {
            std::string label = std::string(c.program) + " {" + c.candidate + "} mode " + std::to_string(mode);
            EXPECT_EQ(checkInMode(mode, rules, I, checkAtoms, out, known, label), c.stable) << label;
            if (mode == 0 && c.unfoundedSet) {
                EXPECT_TRUE(known) << label;
                EXPECT_EQ(ck.show(out), ck.show(setOf(c.unfoundedSet))) << label;
            }
        }
    }
}

TEST(StabilityCheck, OnlySetsWithUnprovenSupportAreSought)
{
    // {w} is unfounded, but w is neither a check atom nor must-be-true.
    GRULES rules = ck.rules("x v nx. y v ny. y :- w. ny :- w. w :- x, y. w :- x, ny.");
    freezeAtoms();
    GINTERPRET I = ck.interpretation("nx y ny w");
    GATOMSET out;
    bool known = true;
    for (unsigned mode : {0u, 1u, 9u})
        EXPECT_TRUE(checkInMode(mode, rules, I, GATOMSET(), out, known, "mode " + std::to_string(mode)));
    I.values[ck.atom("w").getIndex()] = TV_MUST_BE_TRUE;
    EXPECT_FALSE(checkInMode(0, rules, I, GATOMSET(), out, known, "w must be true"));
    EXPECT_TRUE(known);
}

TEST(StabilityCheck, HeadCycleFreeProgramsNeedNoGraph)
{
    GRULES rules = ck.rules("a :- b. b :- a. c v d.");
    freezeAtoms();
    GATOMSET checkAtoms = setOf("a b c"), out;
    bool known = true;
    ModeGuard guard;
    OptionModelCheckMode = 0;
    EXPECT_FALSE(IsStable(ck.interpretation("a b c"), rules, true, nullptr, checkAtoms, &out, &known));
    EXPECT_FALSE(known);
    EXPECT_TRUE(IsStable(ck.interpretation("c"), rules, true, nullptr, checkAtoms, &out, &known));
}

TEST(StabilityCheck, NoRelevantRuleReportsTheRemainingSet)
{
    // z supports only itself, so {z} is unfounded and no rule constrains
    // it; the head cycle keeps the check from stopping after the reduction.
    GRULES rules = ck.rules("p v q. p :- q. q :- p. z :- z.");
    freezeAtoms();
    GINTERPRET I = ck.interpretation("z");
    for (const char* checkAtoms : {"", "z"}) {
        GATOMSET out = setOf("p"), check = setOf(checkAtoms);
        bool known = false;
        ModeGuard guard;
        OptionModelCheckMode = 0;
        EXPECT_FALSE(IsStable(I, rules, false, nullptr, check, &out, &known)) << checkAtoms;
        EXPECT_TRUE(known) << checkAtoms;
        EXPECT_EQ(ck.show(out), "z") << checkAtoms;
    }
}

TEST(StabilityCheck, UnknownModeIsAnInternalError)
{
    GRULES rules = ck.rules("a v b. a :- b. b :- a.");
    freezeAtoms();
    GINTERPRET I = ck.interpretation("a b");
    GATOMSET checkAtoms = setOf("a b");
    ModeGuard guard;
    OptionModelCheckMode = 3;
    EXPECT_EXIT(IsStable(I, rules, false, nullptr, checkAtoms, nullptr, nullptr), ::testing::ExitedWithCode(99),
                "An internal error occurred \\(model check\\)");
}

TEST(UnfoundedSet, RecheckWhileBacktracking)
{
    GRULES rules = ck.rules("a :- b. b :- a. a v c. d :- not e. a :- f.");
    freezeAtoms();
    struct Case {
        const char* set;
        const char* trueAtoms;
        const char* undefined;
        bool unfounded;
        size_t relevant;  // rules with a head atom in the set (when unfounded)
    } cases[] = {
        {"a b", "a b c", "", true, 4},   // c true outside the set, f false
        {"a b", "a b", "c", false, 0},   // `a v c.` could support a once c is undone
        {"a b", "a b c f", "", false, 0},  // `a :- f.` supports a
        {"a b", "a b c", "f", false, 0},   // f undefined: `a :- f.` is not blocked
        {"d", "d", "", false, 0},        // e false
        {"d", "d e", "", true, 1},       // `not e` is false
    };
    for (const Case& c : cases) {
        GINTERPRET I = ck.interpretation(c.trueAtoms, "", c.undefined);
        GATOMSET X = setOf(c.set);
        std::vector<const GRULE*> relevant;
        std::string label = std::string("{") + c.set + "} with " + c.trueAtoms + " true";
        EXPECT_EQ(IsUnfoundedSet(X, I, rules, &relevant), c.unfounded) << label;
        if (!c.unfounded) continue;
        EXPECT_EQ(relevant.size(), c.relevant) << label;
        EXPECT_TRUE(IsUnfoundedSet(X, I, relevant)) << label;
        // Making a relevant rule's body true and its other head atoms false
        // is seen through the list alone.
        GINTERPRET changed = I;
        for (const char* n : {"c", "e"}) changed.values[ck.atom(n).getIndex()] = TV_FALSE;
        EXPECT_FALSE(IsUnfoundedSet(X, changed, relevant)) << label;
    }
}

TEST(ModelCheckerStatistics, PrintsTheThreeLines)
{
    long double worst = global_worst_time, inner = global_worst_inner_time;
    unsigned most = global_max_rwiplus;
    global_worst_time = 0.25;
    global_worst_inner_time = 0.125;
    global_max_rwiplus = 17;
    std::ostringstream out;
    ModelCheckerStats(out);
    EXPECT_EQ(out.str(),
              "Worst single MC time      : 0.25s\n"
              "Worst single inner MC time: 0.125s\n"
              "Max. atoms for inner MC   : 17\n");
    global_worst_time = worst;
    global_worst_inner_time = inner;
    global_max_rwiplus = most;
}

// --- random programs -----------------------------------------------------

struct RandomProgram {
    GRULES rules;
    std::vector<GATOM> atoms;
    std::string text;
};

RandomProgram randomProgram(std::mt19937& rng, unsigned atomCount, unsigned ruleCount)
{
    RandomProgram p;
    for (unsigned i = 0; i < atomCount; ++i) p.atoms.push_back(ck.atom("r" + std::to_string(i)));
    for (unsigned r = 0; r < ruleCount; ++r) {
        GRULE rule;
        unsigned heads = 1 + rng() % 3, pos = rng() % 3, neg = rng() % 4 == 0 ? 1 : 0;
        for (unsigned i = 0; i < heads; ++i) rule.head.push_back(p.atoms[rng() % atomCount]);
        for (unsigned i = 0; i < pos; ++i) rule.body.add(GLITERAL(p.atoms[rng() % atomCount], false));
        for (unsigned i = 0; i < neg; ++i) rule.body.add(GLITERAL(p.atoms[rng() % atomCount], true));
        std::ostringstream s;
        printRule(s, rule);
        p.text += s.str() + " ";
        p.rules.push_back(rule);
    }
    return p;
}

bool isModel(const GRULES& rules, const GINTERPRET& I)
{
    for (const GRULE& rule : rules) {
        bool bodyTrue = true, headTrue = false;
        for (const GLITERAL& l : rule.body) bodyTrue = bodyTrue && (I.isTrue(l.atom.getIndex()) != l.negative);
        for (const GATOM& h : rule.head) headTrue = headTrue || I.isTrue(h.getIndex());
        if (bodyTrue && !headTrue) return false;
    }
    return true;
}

TEST(StabilityCheck, ReductionMatchesRepeatedSweeps)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 1500; ++round) {
        RandomProgram p = randomProgram(rng, 7, 1 + rng() % 10);
        freezeAtoms();
        GINTERPRET I(TV_FALSE);
        const TruthValue values[] = {TV_UNDEFINED, TV_FALSE, TV_MUST_BE_TRUE, TV_TRUE_FROM_MBT, TV_TRUE};
        for (const GATOM& a : p.atoms) I.values[a.getIndex()] = values[rng() % 5];

        GATOMSET swept, counted;
        unsigned sweptSize = buildCandidateSet(I, swept), countedSize = buildCandidateSet(I, counted);
        while (R(p.rules, I, swept, sweptSize)) {
        }
        reduceToFixpoint(p.rules, I, counted, countedSize);
        ASSERT_EQ(ck.show(counted), ck.show(swept)) << p.text;
        ASSERT_EQ(countedSize, sweptSize) << p.text;

        // The same over a rule list, as a component hands it over.
        CHECK_PROGRAM list;
        for (const GRULE& r : p.rules) list.push_back(&r);
        GATOMSET listed;
        unsigned listedSize = buildCandidateSet(I, listed);
        reduceToFixpoint(list, I, listed, listedSize);
        ASSERT_EQ(ck.show(listed), ck.show(swept)) << p.text;
    }
}

TEST(StabilityCheck, AgreesWithExhaustiveSearchOnRandomPrograms)
{
    std::mt19937 rng(11);
    const unsigned atomCount = 6;
    int stableCount = 0, unstableCount = 0;
    for (int round = 0; round < 1500; ++round) {
        RandomProgram p = randomProgram(rng, atomCount, 2 + rng() % 8);
        freezeAtoms();
        // A random model of the rules is the candidate.
        GINTERPRET I(TV_FALSE);
        bool found = false;
        for (int attempt = 0; attempt < 20 && !found; ++attempt) {
            for (const GATOM& a : p.atoms) I.values[a.getIndex()] = rng() % 2 ? TV_TRUE : TV_FALSE;
            found = isModel(p.rules, I);
        }
        if (!found) continue;

        // Stable exactly when no non-empty subset of the true atoms is unfounded.
        std::vector<unsigned> trueAtoms;
        for (const GATOM& a : p.atoms)
            if (I.isTrue(a.getIndex())) trueAtoms.push_back(a.getIndex());
        bool expected = true;
        for (unsigned mask = 1; mask < (1u << trueAtoms.size()) && expected; ++mask) {
            GATOMSET X;
            for (size_t i = 0; i < trueAtoms.size(); ++i)
                if (mask >> i & 1) X.add(trueAtoms[i]);
            if (IsUnfoundedSet(X, I, p.rules, nullptr)) expected = false;
        }
        (expected ? stableCount : unstableCount)++;

        GATOMSET checkAtoms, out;
        for (unsigned a : trueAtoms) checkAtoms.add(a);
        bool known;
        for (unsigned mode : {0u, 1u, 5u, 9u}) {
            std::string label = p.text + " with {" + ck.show(checkAtoms) + "} in mode " + std::to_string(mode);
            ASSERT_EQ(checkInMode(mode, p.rules, I, checkAtoms, out, known, label), expected) << label;
        }
    }
    EXPECT_GT(stableCount, 50);
    EXPECT_GT(unstableCount, 50);
}

}  // namespace
