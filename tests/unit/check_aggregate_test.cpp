// The stability check on programs whose loops run through aggregate atoms:
// an aggregate supports its rules only while it holds with the unfounded
// set false. Hand-made candidates for each aggregate function, then random
// programs with aggregates of every kind against an exhaustive search that
// evaluates the aggregates on its own.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "check/check.h"
#include "check/check_steps.h"
#include "core/aggregate.h"
#include "core/gatom.h"
#include "core/program.h"
#include "ground_text.h"

namespace {

const ground_text::READER ca("ca_");
using ground_text::freezeAtoms;
using ground_text::split;
using ground_text::TEST_AGGREGATE;

// Whether t holds when exactly the atoms for which isTrue holds are true.
template <class F>
bool holds(const TEST_AGGREGATE& t, F&& isTrue)
{
    std::vector<int64_t> values = t.certain;
    for (const auto& [v, name] : t.elements)
        if (isTrue(ca.atom(name).getIndex())) values.push_back(v);
    int64_t value = 0;
    switch (t.type) {
    case AGGREGATEFUNCTION::COUNT: value = static_cast<int64_t>(values.size()); break;
    case AGGREGATEFUNCTION::SUM:
        for (int64_t v : values) value += v;
        break;
    case AGGREGATEFUNCTION::TIMES:
        value = 1;
        for (int64_t v : values) value *= v;
        break;
    case AGGREGATEFUNCTION::MIN:
    case AGGREGATEFUNCTION::MAX:
        if (values.empty()) return false;  // no element: beyond every guard
        value = t.type == AGGREGATEFUNCTION::MIN ? *std::min_element(values.begin(), values.end())
                                                 : *std::max_element(values.begin(), values.end());
        break;
    }
    return t.lower <= value && value <= t.upper;
}

// A program over named atoms and named aggregates (names of the
// aggregates map), e.g. "a v b. c :- A, not d.".
struct PROGRAM {
    GRULES rules;
    std::map<unsigned, TEST_AGGREGATE> aggregates;  // by ground atom
    std::string text;
};

PROGRAM parseProgram(const std::string& text, const std::map<std::string, TEST_AGGREGATE>& aggregates)
{
    PROGRAM p;
    p.text = text;
    p.rules = ca.rules(text, aggregates, &p.aggregates);
    return p;
}

// The candidate with the given atoms true and the others false; each
// aggregate atom takes the value its elements give it.
GINTERPRET candidate(const PROGRAM& p, const std::string& trueAtoms)
{
    GINTERPRET I(TV_FALSE);
    for (const std::string& n : split(trueAtoms, " ")) I.values[ca.atom(n).getIndex()] = TV_TRUE;
    for (const auto& [g, t] : p.aggregates)
        I.values[g] = holds(t, [&](unsigned a) { return I.isTrue(a); }) ? TV_TRUE : TV_FALSE;
    return I;
}

// X is unfounded for the total candidate I: every rule with a head atom in
// X has a true head atom outside X or a body literal false once X is false.
bool isUnfounded(const PROGRAM& p, const GINTERPRET& I, const std::vector<uint8_t>& inX)
{
    auto trueWithoutX = [&](unsigned a) { return I.isTrue(a) && !inX[a]; };
    for (const GRULE& rule : p.rules) {
        bool touches = false, otherHead = false;
        for (const GATOM& h : rule.head) {
            touches = touches || inX[h.getIndex()];
            otherHead = otherHead || (!inX[h.getIndex()] && I.isTrue(h.getIndex()));
        }
        if (!touches || otherHead) continue;
        bool blocked = false;
        for (const GLITERAL& l : rule.body) {
            auto it = p.aggregates.find(l.atom.getIndex());
            bool now = it != p.aggregates.end() ? holds(it->second, trueWithoutX) : trueWithoutX(l.atom.getIndex());
            // A negated literal is false once its atom is true in I; the
            // aggregate may also come to hold without X.
            bool falseInI = l.negative ? I.isTrue(l.atom.getIndex()) : !I.isTrue(l.atom.getIndex());
            if (falseInI || now == l.negative) blocked = true;
        }
        if (!blocked) return false;
    }
    return true;
}

std::vector<unsigned> trueOrdinaryAtoms(const PROGRAM& p, const GINTERPRET& I)
{
    std::vector<unsigned> atoms;
    for (unsigned a = 0; a < GINTERPRET::SIZE; ++a)
        if (I.isTrue(a) && !p.aggregates.count(a)) atoms.push_back(a);
    return atoms;
}

// Stable exactly when no non-empty set of true atoms is unfounded.
bool stableByEnumeration(const PROGRAM& p, const GINTERPRET& I)
{
    std::vector<unsigned> atoms = trueOrdinaryAtoms(p, I);
    std::vector<uint8_t> inX(GINTERPRET::SIZE, 0);
    for (unsigned mask = 1; mask < (1u << atoms.size()); ++mask) {
        for (size_t i = 0; i < atoms.size(); ++i) inX[atoms[i]] = mask >> i & 1;
        if (isUnfounded(p, I, inX)) return false;
    }
    return true;
}

struct ModeGuard {
    unsigned saved = OptionModelCheckMode;
    ~ModeGuard() { OptionModelCheckMode = saved; }
};

// IsStable in every mode, and through the hook; a reported set must be
// non-empty and unfounded.
void expectInEveryMode(const PROGRAM& p, const GINTERPRET& I, const GATOMSET& checkAtoms, bool expected,
                       const std::string& label)
{
    ModeGuard guard;
    for (unsigned mode : {0u, 1u, 5u, 9u}) {
        OptionModelCheckMode = mode;
        GATOMSET out;
        bool known = false;
        std::string where = label + " in mode " + std::to_string(mode);
        ASSERT_EQ(IsStable(I, p.rules, false, nullptr, checkAtoms, &out, &known), expected) << where;
        bool groundIsHCF = graphIsHCF(*buildCheckGraph(p.rules));
        ASSERT_EQ(IsStableHook(I, p.rules, groundIsHCF, checkAtoms, nullptr, nullptr), expected) << where << " (hook)";
        if (!known) continue;
        ASSERT_FALSE(expected) << where;
        std::vector<uint8_t> inX(GINTERPRET::SIZE, 0);
        bool empty = true;
        for (unsigned a = 0; a < GATOMSET::SIZE; ++a)
            if (out.contains(a)) {
                inX[a] = 1;
                empty = false;
                ASSERT_TRUE(I.isTrue(a)) << where << ": reported " << ca.show(out);
            }
        ASSERT_FALSE(empty) << where;
        ASSERT_TRUE(isUnfounded(p, I, inX)) << where << ": reported " << ca.show(out);
    }
}

constexpr int COUNT = AGGREGATEFUNCTION::COUNT, SUM = AGGREGATEFUNCTION::SUM, TIMES = AGGREGATEFUNCTION::TIMES,
              MIN = AGGREGATEFUNCTION::MIN, MAX = AGGREGATEFUNCTION::MAX;
constexpr int64_t TOP = AGG_MAXINT;

// Saturation: x_i v y_i guesses, s saturates them. The saturated candidate
// is stable exactly when every guess makes the aggregate A true.
const char* const saturation =
    "x1 v y1. x2 v y2. x3 v y3. s :- A. x1 :- s. y1 :- s. x2 :- s. y2 :- s. x3 :- s. y3 :- s.";

TEST(AggregateCheck, SaturationThroughEachFunction)
{
    struct Case {
        const char* label;
        TEST_AGGREGATE a;
        bool stable;
    } cases[] = {
        {"count over one of each pair", {COUNT, 3, TOP, {{1, "x1"}, {1, "y1"}, {2, "x2"}, {2, "y2"}, {3, "x3"}, {3, "y3"}}, {}}, true},
        {"count missing a guess", {COUNT, 1, TOP, {{1, "x1"}, {2, "x2"}}, {}}, false},
        {"count with a certain element", {COUNT, 1, TOP, {{1, "x1"}}, {7}}, true},
        // x weighs 2, y 1: the lightest guess weighs 3, the heaviest 6.
        {"sum reached by every guess", {SUM, 3, TOP, {{2, "x1"}, {1, "y1"}, {2, "x2"}, {1, "y2"}, {2, "x3"}, {1, "y3"}}, {}}, true},
        {"sum missed by the light guess", {SUM, 4, TOP, {{2, "x1"}, {1, "y1"}, {2, "x2"}, {1, "y2"}, {2, "x3"}, {1, "y3"}}, {}}, false},
        {"sum with large weights", {SUM, 3000, TOP, {{2000, "x1"}, {1000, "y1"}, {2000, "x2"}, {1000, "y2"}, {2000, "x3"}, {1000, "y3"}}, {}}, true},
        {"max reached by every guess", {MAX, 2, TOP, {{2, "x1"}, {3, "y1"}}, {}}, true},
        {"max missed by a guess", {MAX, 3, TOP, {{2, "x1"}, {3, "y1"}, {1, "x2"}}, {}}, false},
        {"min within the guard for every guess", {MIN, 0, 1, {{1, "x1"}, {0, "y1"}, {5, "x2"}}, {}}, true},
        {"min beyond the guard for a guess", {MIN, 0, 1, {{1, "x1"}, {4, "y1"}, {0, "x2"}}, {}}, false},
        // Not monotone: a negative weight, a zero factor.
        {"sum with a negative weight", {SUM, 0, TOP, {{-1, "y1"}, {1, "x1"}, {1, "x2"}, {1, "y2"}}, {}}, true},
        {"sum pulled below the guard", {SUM, 1, TOP, {{-1, "y1"}, {1, "x1"}, {1, "x2"}, {1, "y2"}}, {}}, false},
        // Coprime weights near 10000: too large a counter, so candidate
        // sets are checked one by one.
        {"sum of large coprime weights reached", {SUM, 29997, TOP, {{10001, "x1"}, {9999, "y1"}, {10001, "x2"}, {9999, "y2"}, {10001, "x3"}, {9999, "y3"}}, {}}, true},
        {"sum of large coprime weights missed", {SUM, 30000, TOP, {{10001, "x1"}, {9999, "y1"}, {10001, "x2"}, {9999, "y2"}, {10001, "x3"}, {9999, "y3"}}, {}}, false},
        {"times of factors", {TIMES, 4, TOP, {{2, "x1"}, {2, "y1"}, {2, "x2"}, {2, "y2"}}, {}}, true},
        {"times with a zero", {TIMES, 1, TOP, {{0, "y1"}, {2, "x1"}}, {}}, false},
        // All six true in the saturated candidate: the count is false there.
        {"count within two guards", {COUNT, 3, 3, {{1, "x1"}, {1, "y1"}, {2, "x2"}, {2, "y2"}, {3, "x3"}, {3, "y3"}}, {}}, false},
    };
    for (const Case& c : cases) {
        PROGRAM p = parseProgram(saturation, {{"A", c.a}});
        freezeAtoms();
        GINTERPRET I = candidate(p, "x1 y1 x2 y2 x3 y3 s");
        GATOMSET checkAtoms;
        for (unsigned a : trueOrdinaryAtoms(p, I)) checkAtoms.add(a);
        ASSERT_EQ(stableByEnumeration(p, I), c.stable) << c.label;
        expectInEveryMode(p, I, checkAtoms, c.stable, c.label);
    }
}

TEST(AggregateCheck, LoopsThroughAggregatesInsideHeadCycles)
{
    TEST_AGGREGATE some{COUNT, 1, TOP, {{1, "q1"}}, {}};
    TEST_AGGREGATE none{COUNT, 0, 0, {{1, "q1"}}, {}};  // "not none" reads "some"
    struct Case {
        const char* program;
        const char* trueAtoms;
        bool stable;
    } cases[] = {
        // c and q1 hold only through each other: {c, q1} is unfounded.
        {"a v b. a :- b. b :- a. c :- S. q1 :- c.", "a b c q1", false},
        {"a v b. a :- b. b :- a. c :- S. q1 :- c. q1 :- a.", "a b c q1", true},
        {"a v b. a :- b. b :- a. c :- not N. q1 :- c.", "a b c q1", false},
        // The loop inside the disjunctive component itself.
        {"a v q1. a :- S. q1 :- a.", "a q1", true},
        {"x v y. a v c :- x. a :- c. c :- a. a :- S. q1 :- c.", "y a c q1", false},
    };
    for (const Case& c : cases) {
        PROGRAM p = parseProgram(c.program, {{"S", some}, {"N", none}});
        freezeAtoms();
        GINTERPRET I = candidate(p, c.trueAtoms);
        GATOMSET checkAtoms;
        for (unsigned a : trueOrdinaryAtoms(p, I)) checkAtoms.add(a);
        ASSERT_EQ(stableByEnumeration(p, I), c.stable) << c.program;
        expectInEveryMode(p, I, checkAtoms, c.stable, c.program);
    }
}

TEST(AggregateCheck, AggregateMadeTrueThroughMustBeTrueElementsIsLookedAt)
{
    // c was derived from S while q1 was only must-be-true, and only S is
    // flagged: the unfounded set {c, q1} holds no flagged ordinary atom.
    PROGRAM p = parseProgram("a v b. a :- b. b :- a. c :- S. q1 :- c.", {{"S", {COUNT, 1, TOP, {{1, "q1"}}, {}}}});
    freezeAtoms();
    GINTERPRET I = candidate(p, "a b c q1");
    GATOMSET checkAtoms;
    for (const auto& entry : p.aggregates) checkAtoms.add(entry.first);
    expectInEveryMode(p, I, checkAtoms, false, "flagged aggregate");
    // With nothing flagged the set is not sought.
    ModeGuard guard;
    OptionModelCheckMode = 0;
    EXPECT_TRUE(IsStable(I, p.rules, false, nullptr, GATOMSET(), nullptr, nullptr));
}

// --- random programs -----------------------------------------------------

TEST_AGGREGATE randomAggregate(std::mt19937& rng, const std::vector<std::string>& atoms)
{
    static const int types[] = {COUNT, SUM, SUM, TIMES, MIN, MAX};
    TEST_AGGREGATE t;
    t.type = types[rng() % 6];
    for (const std::string& a : atoms)
        if (rng() % 2) {
            int64_t v = static_cast<int64_t>(rng() % 4);
            if (t.type == SUM && rng() % 4 == 0) v = -v - 1;
            t.elements.emplace_back(v, a);
        }
    if (rng() % 4 == 0) t.certain.push_back(static_cast<int64_t>(rng() % 3));
    t.lower = static_cast<int64_t>(rng() % 4);
    t.upper = rng() % 3 ? TOP : t.lower + static_cast<int64_t>(rng() % 3);
    return t;
}

// Rules over a few atoms and aggregates A0..A2 over them; the candidates
// are a stable and an unstable model of the rules, where there are such.
TEST(AggregateCheck, AgreesWithExhaustiveSearchOnRandomPrograms)
{
    std::mt19937 rng(5);
    const unsigned atomCount = 6;
    std::vector<std::string> atoms;
    for (unsigned i = 0; i < atomCount; ++i) atoms.push_back("r" + std::to_string(i));
    int stableCount = 0, unstableCount = 0;
    for (int round = 0; round < 1000; ++round) {
        std::map<std::string, TEST_AGGREGATE> aggregates;
        for (int k = 0; k < 3; ++k) aggregates["A" + std::to_string(k)] = randomAggregate(rng, atoms);
        std::string text;
        unsigned rules = 2 + rng() % 7;
        for (unsigned r = 0; r < rules; ++r) {
            unsigned heads = 1 + rng() % 2;
            for (unsigned i = 0; i < heads; ++i) text += (i ? " v " : "") + atoms[rng() % atomCount];
            std::vector<std::string> body;
            for (unsigned i = rng() % 3; i > 0; --i) body.push_back(atoms[rng() % atomCount]);
            if (rng() % 3) body.push_back(std::string(rng() % 5 == 0 ? "not " : "") + "A" + std::to_string(rng() % 3));
            if (rng() % 6 == 0) body.push_back("not " + atoms[rng() % atomCount]);
            for (size_t i = 0; i < body.size(); ++i) text += (i ? ", " : " :- ") + body[i];
            text += ". ";
        }
        PROGRAM p = parseProgram(text, aggregates);
        for (const std::string& a : atoms) ca.atom(a);
        freezeAtoms();
        // Of all models of the rules, a stable and an unstable one.
        std::vector<GINTERPRET> models[2];
        for (unsigned mask = 0; mask < (1u << atomCount); ++mask) {
            std::string trueAtoms;
            for (unsigned i = 0; i < atomCount; ++i)
                if (mask >> i & 1) trueAtoms += atoms[i] + " ";
            GINTERPRET I = candidate(p, trueAtoms);
            bool model = true;
            for (const GRULE& rule : p.rules) {
                bool bodyTrue = true, headTrue = false;
                for (const GLITERAL& l : rule.body) bodyTrue = bodyTrue && I.isTrue(l.atom.getIndex()) != l.negative;
                for (const GATOM& h : rule.head) headTrue = headTrue || I.isTrue(h.getIndex());
                model = model && (!bodyTrue || headTrue);
            }
            if (model) models[stableByEnumeration(p, I)].push_back(I);
        }
        for (bool expected : {false, true}) {
            if (models[expected].empty()) continue;
            const GINTERPRET& I = models[expected][rng() % models[expected].size()];
            (expected ? stableCount : unstableCount)++;
            GATOMSET checkAtoms;
            for (unsigned a : trueOrdinaryAtoms(p, I)) checkAtoms.add(a);
            std::ostringstream label;
            label << p.text << " with {" << ca.show(checkAtoms) << "}";
            for (const auto& [name, t] : aggregates) {
                label << " " << name << "=" << AGGREGATEFUNCTION::Names[t.type] << "[" << t.lower << "," << t.upper
                      << "]{";
                for (const auto& [v, a] : t.elements) label << v << ":" << a << " ";
                for (int64_t v : t.certain) label << v << ":certain ";
                label << "}";
            }
            expectInEveryMode(p, I, checkAtoms, expected, label.str());
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(stableCount, 100) << unstableCount;
    EXPECT_GT(unstableCount, 100) << stableCount;
}

// On a partial interpretation the check may only reject what no total
// extension turns into an answer set (undefined atoms either way, must-be-
// true ones true, aggregate atoms as their elements decide).
TEST(AggregateCheck, PartialCandidatesAreRejectedOnlyWithoutStableExtension)
{
    std::mt19937 rng(9);
    const unsigned atomCount = 5;
    std::vector<std::string> atoms;
    for (unsigned i = 0; i < atomCount; ++i) atoms.push_back("u" + std::to_string(i));
    int rejected = 0;
    for (int round = 0; round < 1500; ++round) {
        std::map<std::string, TEST_AGGREGATE> aggregates;
        for (int k = 0; k < 2; ++k) aggregates["A" + std::to_string(k)] = randomAggregate(rng, atoms);
        std::string text;
        for (unsigned r = 2 + rng() % 6; r > 0; --r) {
            for (unsigned i = 1 + rng() % 2; i > 0; --i) text += atoms[rng() % atomCount] + (i > 1 ? " v " : "");
            std::vector<std::string> body;
            if (rng() % 2) body.push_back(atoms[rng() % atomCount]);
            if (rng() % 3) body.push_back(std::string(rng() % 5 == 0 ? "not " : "") + "A" + std::to_string(rng() % 2));
            for (size_t i = 0; i < body.size(); ++i) text += (i ? ", " : " :- ") + body[i];
            text += ". ";
        }
        PROGRAM p = parseProgram(text, aggregates);
        for (const std::string& a : atoms) ca.atom(a);
        freezeAtoms();
        const TruthValue values[] = {TV_UNDEFINED, TV_FALSE, TV_MUST_BE_TRUE, TV_TRUE};
        GINTERPRET I(TV_FALSE);
        for (const std::string& a : atoms) I.values[ca.atom(a).getIndex()] = values[rng() % 4];

        // The extensions that are models and agree with I on the aggregate
        // atoms I decides; an aggregate atom left open may be decided in I
        // now and then, as a choice or a constraint would.
        std::vector<unsigned> open;
        for (const std::string& a : atoms)
            if (I.values[ca.atom(a).getIndex()] == TV_UNDEFINED) open.push_back(ca.atom(a).getIndex());
        std::vector<GINTERPRET> extensions;
        for (unsigned mask = 0; mask < (1u << open.size()); ++mask) {
            GINTERPRET J = I;
            for (size_t i = 0; i < open.size(); ++i) J.values[open[i]] = mask >> i & 1 ? TV_TRUE : TV_FALSE;
            for (unsigned a = 0; a < GINTERPRET::SIZE; ++a)
                if (J.values[a] == TV_MUST_BE_TRUE) J.values[a] = TV_TRUE;
            for (const auto& [g, t] : p.aggregates)
                J.values[g] = holds(t, [&](unsigned a) { return J.isTrue(a); }) ? TV_TRUE : TV_FALSE;
            extensions.push_back(J);
        }
        for (const auto& [g, t] : p.aggregates) {
            bool always = true, never = true;
            for (const GINTERPRET& J : extensions) (J.isTrue(g) ? never : always) = false;
            I.values[g] = always ? TV_TRUE : never ? TV_FALSE : values[rng() % 3];
        }
        bool someStable = false;
        for (const GINTERPRET& J : extensions) {
            bool agrees = true, model = true;
            for (const auto& [g, t] : p.aggregates)
                if (I.values[g] != TV_UNDEFINED) agrees = agrees && J.isTrue(g) == (I.values[g] != TV_FALSE);
            for (const GRULE& rule : p.rules) {
                bool bodyTrue = true, headTrue = false;
                for (const GLITERAL& l : rule.body) bodyTrue = bodyTrue && J.isTrue(l.atom.getIndex()) != l.negative;
                for (const GATOM& h : rule.head) headTrue = headTrue || J.isTrue(h.getIndex());
                model = model && (!bodyTrue || headTrue);
            }
            if (agrees && model && stableByEnumeration(p, J)) someStable = true;
        }
        GATOMSET checkAtoms;
        for (unsigned a = 0; a < GINTERPRET::SIZE; ++a)
            if (isTrueOrMBT(I.values[a])) checkAtoms.add(a);
        ModeGuard guard;
        for (unsigned mode : {0u, 1u, 5u, 9u}) {
            OptionModelCheckMode = mode;
            bool stable = IsStable(I, p.rules, false, nullptr, checkAtoms, nullptr, nullptr);
            rejected += !stable;
            ASSERT_TRUE(stable || !someStable) << p.text << " in mode " << mode;
        }
    }
    EXPECT_GT(rejected, 200);
}

}  // namespace
