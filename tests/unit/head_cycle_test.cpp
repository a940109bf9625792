// The minimality check of the conflict-driven engine against brute force:
// the solver core solving again and again under changing assumptions with
// its learned clauses kept, the whole engine on small random disjunctive
// programs with head cycles, whose answer sets are the minimal models of
// their reducts, and on ∃∀ formulas by saturation, whose answer sets are
// the winning assignments of the ∃ variables.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "generate/cdcl/solver.h"
#include "generate_fixture.h"

namespace {

using cdcl::Lit;

bool satisfies(uint32_t m, const std::vector<Lit>& clause)
{
    for (Lit l : clause)
        if (((m >> cdcl::varOf(l)) & 1) != cdcl::isNegative(l)) return true;
    return false;
}

TEST(HeadCycleCheck, SolvesUnderChangingAssumptionsWithLearnedClausesAndLevelsKept)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        unsigned n = 5 + random() % 8;
        std::vector<std::vector<Lit>> clauses(n * (2 + random() % 3));
        for (std::vector<Lit>& c : clauses)
            while (c.size() < 3) c.push_back(cdcl::posLit(random() % n) | (random() & 1));
        cdcl::Solver solver;
        for (unsigned v = 0; v < n; ++v) solver.newVar(random() & 1);
        bool ok = true;
        for (const std::vector<Lit>& c : clauses) ok = solver.addClause(c) && ok;
        ok = ok && solver.start();
        // One solver answers every call of the round. Calls often begin
        // with the assumptions of the last one, as checks along one branch
        // of the search do, and now and then a literal becomes a fact.
        std::vector<Lit> assumptions, facts;
        for (int call = 0; call < 12; ++call) {
            assumptions.resize(random() % 2 ? random() % (assumptions.size() + 1) : 0);
            for (unsigned k = random() % 5; k > 0; --k) assumptions.push_back(cdcl::posLit(random() % n) | (random() & 1));
            if (random() % 4 == 0) {
                facts.push_back(cdcl::posLit(random() % n) | (random() & 1));
                solver.addFact(facts.back());
            }
            bool expected = false;
            for (uint32_t m = 0; m < (1u << n) && !expected; ++m) {
                bool fits = true;
                for (const std::vector<Lit>& c : clauses) fits = fits && satisfies(m, c);
                for (Lit a : assumptions) fits = fits && satisfies(m, {a});
                for (Lit a : facts) fits = fits && satisfies(m, {a});
                expected = fits;
            }
            bool found = ok && solver.solve(assumptions) == cdcl::Solver::MODEL;
            ASSERT_EQ(expected, found) << "round " << round << " call " << call;
            if (!found) continue;
            uint32_t m = 0;
            for (unsigned v = 0; v < n; ++v) m |= solver.isTrue(cdcl::posLit(v)) ? 1u << v : 0;
            for (const std::vector<Lit>& c : clauses) ASSERT_TRUE(satisfies(m, c)) << "round " << round;
            for (Lit a : assumptions) ASSERT_TRUE(satisfies(m, {a})) << "round " << round;
            for (Lit a : facts) ASSERT_TRUE(satisfies(m, {a})) << "round " << round;
        }
    }
}

struct Rule {
    std::vector<unsigned> head, pos, neg;
};

// Does n satisfy the rules, the negative bodies read in m (the reduct by m)?
bool modelOf(uint32_t n, uint32_t m, const std::vector<Rule>& rules)
{
    for (const Rule& r : rules) {
        bool body = true;
        for (unsigned a : r.pos) body = body && ((n >> a) & 1);
        for (unsigned a : r.neg) body = body && !((m >> a) & 1);
        bool head = false;
        for (unsigned a : r.head) head = head || ((n >> a) & 1);
        if (body && !head) return false;
    }
    return true;
}

// The answer sets of a disjunctive program: models of their reduct with no
// smaller model of it.
std::set<std::string> bruteForceAnswerSets(unsigned n, const std::vector<Rule>& rules)
{
    std::set<std::string> sets;
    for (uint32_t m = 0; m < (1u << n); ++m) {
        if (!modelOf(m, m, rules)) continue;
        bool minimal = true;
        for (uint32_t sub = (m - 1) & m; minimal && sub != m; sub = (sub - 1) & m) {
            minimal = !modelOf(sub, m, rules);
            if (sub == 0) break;
        }
        if (!minimal) continue;
        std::string text = "{";
        for (unsigned a = 0; a < n; ++a)
            if ((m >> a) & 1) text += std::string(text.size() > 1 ? ", " : "") + "hc_a" + std::to_string(a);
        sets.insert(text + "}");
    }
    return sets;
}

std::string name(unsigned a) { return "hc_a" + std::to_string(a); }

// Programs dense in positive loops through disjunctive heads, with some
// negation and constraints, as the engine sees them by default.
TEST(HeadCycleCheck, AnswerSetsOfRandomDisjunctiveProgramsAreTheMinimalModels)
{
    std::mt19937 random(13);
    for (int round = 0; round < 600; ++round) {
        unsigned n = 3 + random() % 7;
        std::vector<Rule> rules(n + random() % (2 * n));
        std::string text;
        for (Rule& r : rules) {
            unsigned heads = random() % 10 == 0 ? 0 : 1 + random() % 3;
            for (unsigned k = 0; k < heads; ++k) r.head.push_back(random() % n);
            for (unsigned k = random() % 3; k > 0; --k) r.pos.push_back(random() % n);
            for (unsigned k = random() % 4 == 0 ? 1 : 0; k > 0; --k) r.neg.push_back(random() % n);
            if (r.head.empty() && r.pos.empty() && r.neg.empty()) r.pos.push_back(0);
            std::string head, body;
            for (unsigned a : r.head) head += (head.empty() ? "" : " v ") + name(a);
            for (unsigned a : r.pos) body += (body.empty() ? "" : ", ") + name(a);
            for (unsigned a : r.neg) body += (body.empty() ? "not " : ", not ") + name(a);
            text += head + (body.empty() ? "" : " :- " + body) + ".\n";
        }
        for (unsigned a = 0; a < n; ++a) text += name(a) + " :- " + name(a) + ".\n";
        ASSERT_TRUE(generate_fixture::load(text)) << text;
        GeneratorSettings settings = generate_fixture::withoutHCF();
        settings.conflictDriven = true;
        std::vector<std::string> found = generate_fixture::solve(settings);
        std::set<std::string> unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << text;
        ASSERT_EQ(bruteForceAnswerSets(n, rules), unique) << text;
    }
}

// ∃x ∀y over a DNF of terms, each two x and two y literals, by saturation:
// the candidates of one component differ only in the atoms outside it, so
// that partial checks are left for later and the total check must make up
// for them.
TEST(HeadCycleCheck, SaturationAnswerSetsAreTheWinningAssignments)
{
    std::mt19937 random(29);
    for (int round = 0; round < 150; ++round) {
        unsigned nx = 2 + random() % 5, ny = 2 + random() % 4, terms = 2 + random() % 14;
        struct Term {
            unsigned var[4];
            bool positive[4];
        };
        std::vector<Term> dnf(terms);
        std::string text;
        for (unsigned i = 0; i < nx; ++i) text += "qx" + std::to_string(i) + " v qnx" + std::to_string(i) + ".\n";
        for (unsigned i = 0; i < ny; ++i) {
            std::string y = std::to_string(i);
            text += "qy" + y + " v qny" + y + ".\nqy" + y + " :- qw.\nqny" + y + " :- qw.\n";
        }
        for (Term& t : dnf) {
            text += "qw :- ";
            for (unsigned k = 0; k < 4; ++k) {
                t.var[k] = random() % (k < 2 ? nx : ny);
                t.positive[k] = random() % 2;
                text += std::string(k ? ", " : "") + "q" + (t.positive[k] ? "" : "n") + (k < 2 ? "x" : "y") + std::to_string(t.var[k]);
            }
            text += ".\n";
        }
        text += ":- not qw.\n";
        std::set<uint32_t> winning;
        for (uint32_t x = 0; x < (1u << nx); ++x) {
            bool all = true;
            for (uint32_t y = 0; y < (1u << ny) && all; ++y) {
                bool some = false;
                for (const Term& t : dnf) {
                    bool holds = true;
                    for (unsigned k = 0; k < 4; ++k) holds = holds && (((k < 2 ? x : y) >> t.var[k]) & 1) == t.positive[k];
                    some = some || holds;
                }
                all = some;
            }
            if (all) winning.insert(x);
        }
        ASSERT_TRUE(generate_fixture::load(text)) << text;
        GeneratorSettings settings = generate_fixture::withoutHCF();
        settings.conflictDriven = true;
        std::set<uint32_t> found;
        for (const std::string& answer : generate_fixture::solve(settings)) {
            std::istringstream atoms(answer.substr(1, answer.size() - 2));
            uint32_t x = 0;
            for (std::string atom; std::getline(atoms, atom, ',');) {
                atom.erase(0, atom.find_first_not_of(' '));
                if (atom.rfind("qx", 0) == 0) x |= 1u << std::stoi(atom.substr(2));
            }
            EXPECT_TRUE(found.insert(x).second) << text;
        }
        ASSERT_EQ(winning, found) << text;
    }
}

}  // namespace
