// The satisfiability solver: random small instances against exhaustive
// search, and fixtures for empty clauses, instances larger than any fixed
// table, and variables that the search leaves unassigned.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "check/satz.h"
#include "check/satz_state.h"
#include "core/gatom.h"
#include "core/program.h"

namespace {

// Clause literals as +k / -k for the k-th atom of the test (1-based).
using Clause = std::vector<int>;

class SatSolver : public ::testing::Test {
protected:
    std::vector<GATOM> atoms;

    // Interns atoms sat_<tag>(0..n-1) and sizes the atom sets to the table.
    void makeAtoms(const std::string& tag, unsigned n)
    {
        atoms.clear();
        GATOM::frozen = false;  // another suite may have left the table frozen
        for (unsigned i = 0; i < n; ++i) {
            TERMS args{TERM::integer(static_cast<int>(i))};
            atoms.emplace_back(ATOM("sat_" + tag, &args, PREDICATE_NAMES::UNDEF));
        }
        GATOMSET::SIZE = GINTERPRET::SIZE = GATOM::size();
    }

    // A clause with a positive literal becomes a rule (positive literals in
    // the head, the others in the body), an all-negative one a constraint.
    void toProgram(const std::vector<Clause>& clauses, GRULES& rules, GCONSTRAINTS& constraints)
    {
        rules.clear();
        constraints.clear();
        for (const Clause& clause : clauses) {
            GRULE rule;
            GCONJUNCTION body;
            for (int l : clause)
                if (l > 0)
                    rule.head.push_back(atoms[l - 1]);
                else
                    body.add(GLITERAL(atoms[-l - 1], false));
            if (rule.head.empty() && !body.empty()) {
                constraints.emplace_back(body);
            } else {
                rule.body = body;
                rules.push_back(rule);
            }
        }
    }

    GATOMSET setOf(unsigned count)
    {
        GATOMSET u;
        for (unsigned i = 0; i < count; ++i)
            u.add(atoms[i].getIndex());
        return u;
    }
};

// Truth of a clause when the first inU atoms may be true and the rest are false.
bool satisfies(const Clause& clause, unsigned mask, unsigned inU)
{
    for (int l : clause) {
        unsigned k = static_cast<unsigned>(l > 0 ? l : -l) - 1;
        bool value = k < inU && (mask >> k & 1);
        if ((l > 0) == value) return true;
    }
    return false;
}

std::string describe(const std::vector<Clause>& clauses, unsigned inU)
{
    std::string text = "U = 1.." + std::to_string(inU) + ", clauses:";
    for (const Clause& c : clauses) {
        text += " (";
        for (int l : c) text += " " + std::to_string(l);
        text += " )";
    }
    return text;
}

bool bruteForce(const std::vector<Clause>& clauses, unsigned inU)
{
    // Each clause as the assignments that satisfy a literal of it.
    std::vector<std::pair<unsigned, unsigned>> masks;  // (positive, negative)
    for (const Clause& c : clauses) {
        unsigned pos = 0, neg = 0;
        bool alwaysTrue = false;
        for (int l : c) {
            unsigned k = static_cast<unsigned>(l > 0 ? l : -l) - 1;
            if (k >= inU)
                alwaysTrue = alwaysTrue || l < 0;
            else
                (l > 0 ? pos : neg) |= 1u << k;
        }
        if (!alwaysTrue) masks.emplace_back(pos, neg);
    }
    for (unsigned mask = 0; mask < (1u << inU); ++mask) {
        bool all = true;
        for (auto [pos, neg] : masks)
            if (!((mask & pos) | (~mask & neg))) { all = false; break; }
        if (all) return true;
    }
    return false;
}

struct Instance {
    unsigned n;      // atoms 1..n form U
    unsigned total;  // literals range over atoms 1..total
    std::vector<Clause> clauses;
};

Clause randomClause(std::mt19937& rng, unsigned length, unsigned total)
{
    Clause c;
    for (unsigned j = 0; j < length; ++j) {
        int k = 1 + static_cast<int>(rng() % total);
        c.push_back(rng() % 2 ? k : -k);
    }
    return c;
}

class SatSolverRandom : public SatSolver {
protected:
    // Solves rounds instances from make and checks each answer against
    // exhaustive search, and each reported set against the clauses.
    template <class MAKE>
    void compare(unsigned maxAtoms, int rounds, unsigned seed, MAKE make)
    {
        makeAtoms("random", maxAtoms);
        std::mt19937 rng(seed);
        int satisfiable = 0, unsatisfiable = 0;
        for (int round = 0; round < rounds; ++round) {
            Instance instance = make(rng);
            const unsigned n = instance.n;
            const std::vector<Clause>& clauses = instance.clauses;
            GRULES rules;
            GCONSTRAINTS constraints;
            toProgram(clauses, rules, constraints);
            GATOMSET u = setOf(n), out;
            for (unsigned i = 0; i < maxAtoms; ++i) out.add(atoms[i].getIndex());

            bool expected = bruteForce(clauses, n);
            ASSERT_EQ(run_satz(rules, constraints, u, &out), expected) << describe(clauses, n);
            if (!expected) {
                ++unsatisfiable;
                for (unsigned i = 0; i < maxAtoms; ++i)
                    ASSERT_TRUE(out.contains(atoms[i].getIndex())) << "output touched";
                continue;
            }
            ++satisfiable;
            unsigned mask = 0;
            for (unsigned i = 0; i < maxAtoms; ++i) {
                bool member = out.contains(atoms[i].getIndex());
                if (i >= n) {
                    ASSERT_FALSE(member) << describe(clauses, n) << ": atom outside U reported";
                }
                if (member) mask |= 1u << i;
            }
            for (const Clause& c : clauses) ASSERT_TRUE(satisfies(c, mask, n)) << describe(clauses, n);
        }
        // The generator must produce both kinds in quantity.
        EXPECT_GT(satisfiable, rounds / 5);
        EXPECT_GT(unsatisfiable, rounds / 5);
    }
};

TEST_F(SatSolverRandom, SmallMixedInstances)
{
    // Clauses of 0 to 4 literals, duplicates and tautologies included; in
    // every third instance two atoms lie outside U.
    compare(14, 4000, 20240611, [](std::mt19937& rng) {
        Instance i;
        i.n = 1 + rng() % 12;
        i.total = i.n + (rng() % 3 == 0 ? 2 : 0);
        i.clauses.resize(rng() % (5 * i.n + 2));
        for (Clause& c : i.clauses) c = randomClause(rng, rng() % 200 == 0 ? 0 : 1 + rng() % 4, i.total);
        return i;
    });
}

TEST_F(SatSolverRandom, InstancesNearTheThreshold)
{
    // Binary and ternary clauses in a ratio that keeps both answers common:
    // enough for the look-ahead, its second level and backtracking to work.
    compare(16, 600, 99, [](std::mt19937& rng) {
        Instance i;
        i.n = i.total = 14 + rng() % 3;
        unsigned binary = i.n / 2 + rng() % i.n, ternary = 2 * i.n + rng() % (2 * i.n);
        for (unsigned k = 0; k < binary; ++k) i.clauses.push_back(randomClause(rng, 2, i.total));
        for (unsigned k = 0; k < ternary; ++k) i.clauses.push_back(randomClause(rng, 3, i.total));
        return i;
    });
}

TEST_F(SatSolver, EmptyClauseMeansUnsatisfiableAndEnds)
{
    makeAtoms("empty", 3);
    GATOMSET u = setOf(2);  // the third atom lies outside U
    struct Case {
        const char* name;
        std::vector<Clause> clauses;
    } cases[] = {
        {"no literals at all", {{1, 2}, {}}},
        {"only an atom outside U", {{3}, {1}}},
        {"empty clause among satisfiable ones", {{1}, {-2}, {}, {1, 2}}},
    };
    for (const Case& c : cases) {
        GRULES rules;
        GCONSTRAINTS constraints;
        toProgram(c.clauses, rules, constraints);
        GATOMSET out;
        out.add(atoms[2].getIndex());
        EXPECT_FALSE(run_satz(rules, constraints, u, &out)) << c.name;
        EXPECT_TRUE(out.contains(atoms[2].getIndex())) << c.name << ": output touched";
    }
    // A constraint with no body is an empty clause too.
    GRULES rules;
    GCONSTRAINTS constraints(1);
    EXPECT_FALSE(run_satz(rules, constraints, u, nullptr));
}

TEST_F(SatSolver, InstancesBeyondAnyFixedCapacity)
{
    // 150000 variables and 450000 clauses: x0, and x(i+1) :- x(i) three
    // times over; one clause also repeats its body literal far more often
    // than there are atoms.
    const unsigned n = 150000;
    makeAtoms("big", n);
    std::vector<Clause> clauses{{1}};
    for (int i = 1; i < static_cast<int>(n); ++i)
        for (int copy = 0; copy < 3; ++copy) clauses.push_back({i + 1, -i});
    Clause longClause{1, 2, 3};
    for (int j = 0; j < 2 * static_cast<int>(n); ++j) longClause.push_back(-(1 + j % 5));
    clauses.push_back(longClause);
    GRULES rules;
    GCONSTRAINTS constraints;
    toProgram(clauses, rules, constraints);
    GATOMSET u = setOf(n);
    GATOMSET out;
    ASSERT_TRUE(run_satz(rules, constraints, u, &out));
    for (unsigned i = 0; i < n; ++i) ASSERT_TRUE(out.contains(atoms[i].getIndex())) << i;

    constraints.emplace_back();
    constraints.back().body.add(GLITERAL(atoms[n - 1], false));
    EXPECT_FALSE(run_satz(rules, constraints, u, &out));
}

TEST_F(SatSolver, UnassignedVariableIsNotAMember)
{
    // w is variable 0. A first instance leaves w's value cell at true.
    // In the second, pass A tests ten hub variables, so no later pass
    // examines w; the pure literal p satisfies w's clauses and the search
    // ends with w never assigned or tried.
    const unsigned hubs = 10;
    makeAtoms("free", 4 + 5 * hubs);
    auto atom = [](unsigned i) { return static_cast<int>(i) + 1; };
    const int w = atom(0), p = atom(1), q = atom(2), r = atom(3);

    GRULES rules;
    GCONSTRAINTS constraints;
    toProgram({{w}}, rules, constraints);
    GATOMSET out;
    ASSERT_TRUE(run_satz(rules, constraints, setOf(1), &out));
    ASSERT_TRUE(out.contains(atoms[0].getIndex()));

    std::vector<Clause> clauses{{w, p, q}, {-w, p, r}};
    for (unsigned i = 0; i < hubs; ++i) {
        int h = atom(4 + i), a = atom(4 + hubs + 4 * i);
        clauses.push_back({h, a});
        clauses.push_back({h, a + 1});
        clauses.push_back({-h, a + 2});
        clauses.push_back({-h, a + 3});
    }
    toProgram(clauses, rules, constraints);
    ASSERT_TRUE(run_satz(rules, constraints, setOf(4 + 5 * hubs), &out));
    ASSERT_EQ(satz::var_state[0], 1) << "fixture no longer leaves w unassigned";
    EXPECT_FALSE(out.contains(atoms[0].getIndex()));
    EXPECT_TRUE(out.contains(atoms[1].getIndex()));
}

}  // namespace
