// The conflict-driven engine against brute force: the solver core alone
// enumerates every model of small random clause sets (learning, backjumping
// and enumeration by flipped decisions), and the whole engine every answer
// set of small random normal programs with positive loops (unfounded sets
// by source pointers), checked through the reduct.
#include <gtest/gtest.h>

#include <random>

#include "generate/cdcl/solver.h"
#include "generate_fixture.h"

namespace {

using cdcl::Lit;

// Every model of the clauses over n variables, as bit masks.
std::set<uint32_t> bruteForceModels(unsigned n, const std::vector<std::vector<Lit>>& clauses)
{
    std::set<uint32_t> models;
    for (uint32_t m = 0; m < (1u << n); ++m) {
        bool ok = true;
        for (const std::vector<Lit>& c : clauses) {
            bool sat = false;
            for (Lit l : c) sat = sat || (((m >> cdcl::varOf(l)) & 1) != cdcl::isNegative(l));
            ok = ok && sat;
        }
        if (ok) models.insert(m);
    }
    return models;
}

TEST(ConflictDriven, EnumeratesEveryModelOfRandomClausesOnce)
{
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        unsigned n = 4 + random() % 9;
        std::vector<std::vector<Lit>> clauses(n * (3 + random() % 3));
        for (std::vector<Lit>& c : clauses) {
            size_t width = 1 + random() % 3;
            while (c.size() < width) c.push_back(cdcl::posLit(random() % n) | (random() & 1));
        }
        cdcl::Solver solver;
        for (unsigned v = 0; v < n; ++v) solver.newVar(random() & 1);
        bool ok = true;
        for (const std::vector<Lit>& c : clauses) ok = solver.addClause(c) && ok;
        std::multiset<uint32_t> found;
        if (ok && solver.start()) {
            while (solver.search() == cdcl::Solver::MODEL) {
                uint32_t m = 0;
                for (unsigned v = 0; v < n; ++v) m |= solver.isTrue(cdcl::posLit(v)) ? 1u << v : 0;
                found.insert(m);
                if (!solver.nextModel()) break;
            }
        }
        std::set<uint32_t> expected = bruteForceModels(n, clauses);
        ASSERT_EQ(std::multiset<uint32_t>(expected.begin(), expected.end()), found) << "round " << round;
    }
}

// Conflict analysis and minimisation are sound: on random clause sets near
// the threshold, where enumeration meets many conflicts, no learned clause
// excludes a model that the enumeration has not found yet (the subtrees it
// has finished are facts to it, so models found earlier may be excluded).
TEST(ConflictDriven, NoLearnedClauseExcludesAModelStillToBeFound)
{
    std::mt19937 random(13);
    uint64_t learnedTotal = 0;
    for (int round = 0; round < 200; ++round) {
        unsigned n = 10 + random() % 5;
        std::vector<std::vector<Lit>> clauses(n * 4 + random() % (n / 2 + 1));
        for (std::vector<Lit>& c : clauses) {
            size_t width = random() % 4 == 0 ? 2 : 3;
            while (c.size() < width) c.push_back(cdcl::posLit(random() % n) | (random() & 1));
        }
        cdcl::Solver solver;
        std::vector<std::vector<Lit>> log;
        solver.learnedLog = &log;
        for (unsigned v = 0; v < n; ++v) solver.newVar(random() & 1);
        bool ok = true;
        for (const std::vector<Lit>& c : clauses) ok = solver.addClause(c) && ok;
        std::set<uint32_t> open = bruteForceModels(n, clauses);
        size_t checked = 0;
        // The clauses learned since the last look, against the models not found yet.
        auto checkLearned = [&]() {
            for (; checked < log.size(); ++checked)
                for (uint32_t m : open) {
                    bool sat = false;
                    for (Lit l : log[checked]) sat = sat || (((m >> cdcl::varOf(l)) & 1) != cdcl::isNegative(l));
                    if (!sat) return false;
                }
            return true;
        };
        bool more = ok && solver.start();
        while (more) {
            bool model = solver.search() == cdcl::Solver::MODEL;
            ASSERT_TRUE(checkLearned()) << "round " << round << ": a learned clause excludes a model still to be found";
            if (!model) break;
            uint32_t m = 0;
            for (unsigned v = 0; v < n; ++v) m |= solver.isTrue(cdcl::posLit(v)) ? 1u << v : 0;
            open.erase(m);
            more = solver.nextModel();
            ASSERT_TRUE(checkLearned()) << "round " << round << ": a learned clause excludes a model still to be found";
        }
        EXPECT_TRUE(open.empty()) << "round " << round;
        learnedTotal += log.size();
    }
    EXPECT_GT(learnedTotal, 100u);  // the rounds do reach conflict analysis
}

// Brave and cautious consequences over a subset of the variables, as the
// query pruning computes them: after each model one clause demands a
// variable that can still change the answer, from the top of the search.
TEST(ConflictDriven, ClausesAddedBetweenModelsGiveBraveAndCautiousConsequences)
{
    std::mt19937 random(5);
    for (int round = 0; round < 400; ++round) {
        bool brave = round % 2 == 0;
        unsigned n = 4 + random() % 9;
        std::vector<std::vector<Lit>> clauses(n * (2 + random() % 3));
        for (std::vector<Lit>& c : clauses) {
            size_t width = 1 + random() % 3;
            while (c.size() < width) c.push_back(cdcl::posLit(random() % n) | (random() & 1));
        }
        uint32_t query = static_cast<uint32_t>(random()) & ((1u << n) - 1);
        std::set<uint32_t> models = bruteForceModels(n, clauses);
        uint32_t expected = brave ? 0 : query;
        for (uint32_t m : models) expected = brave ? expected | (m & query) : expected & m;
        if (models.empty()) expected = brave ? 0 : query;

        cdcl::Solver solver;
        for (unsigned v = 0; v < n; ++v) solver.newVar(random() & 1);
        bool ok = true;
        for (const std::vector<Lit>& c : clauses) ok = solver.addClause(c) && ok;
        uint32_t open = query, found = brave ? 0 : query;
        int modelsSeen = 0;
        if (ok && solver.start()) {
            while (solver.search() == cdcl::Solver::MODEL) {
                ++modelsSeen;
                uint32_t m = 0;
                for (unsigned v = 0; v < n; ++v) m |= solver.isTrue(cdcl::posLit(v)) ? 1u << v : 0;
                found = brave ? found | (m & query) : found & m;
                open = brave ? open & ~m : open & m;
                std::vector<Lit> clause;
                for (unsigned v = 0; v < n; ++v)
                    if ((open >> v) & 1) clause.push_back(brave ? cdcl::posLit(v) : cdcl::negLit(v));
                if (clause.empty() || !solver.restartWithClause(clause)) break;
            }
        }
        ASSERT_EQ(expected, found) << "round " << round;
        // Each model changes the answer: never more models than query variables, plus one.
        EXPECT_LE(modelsSeen, __builtin_popcount(query) + 1) << "round " << round;
    }
}

// The answer sets of a normal program with constraints, by the reduct.
std::set<std::string> bruteForceAnswerSets(unsigned n, const std::vector<std::array<std::vector<unsigned>, 3>>& rules)
{
    std::set<std::string> sets;
    for (uint32_t m = 0; m < (1u << n); ++m) {
        uint32_t least = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (const auto& [head, pos, neg] : rules) {
                bool fires = true;
                for (unsigned a : pos) fires = fires && ((least >> a) & 1);
                for (unsigned a : neg) fires = fires && !((m >> a) & 1);
                if (!fires) continue;
                if (head.empty()) least = ~0u;  // a violated constraint: no answer set
                else if (!((least >> head[0]) & 1)) {
                    least |= 1u << head[0];
                    changed = true;
                }
            }
        }
        if (least != m) continue;
        std::string text = "{";
        for (unsigned a = 0; a < n; ++a)
            if ((m >> a) & 1) text += std::string(text.size() > 1 ? ", " : "") + "cd_a" + std::to_string(a);
        sets.insert(text + "}");
    }
    return sets;
}

TEST(ConflictDriven, AnswerSetsOfRandomProgramsWithLoopsMatchTheReduct)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        unsigned n = 3 + random() % 6;
        std::vector<std::array<std::vector<unsigned>, 3>> rules(n + random() % (2 * n));
        std::string text;
        for (auto& [head, pos, neg] : rules) {
            if (random() % 8 != 0) head.push_back(random() % n);
            for (unsigned k = random() % 3; k > 0; --k) pos.push_back(random() % n);
            for (unsigned k = random() % 3; k > 0; --k) neg.push_back(random() % n);
            std::string body;
            for (unsigned a : pos) body += (body.empty() ? "" : ", ") + std::string("cd_a") + std::to_string(a);
            for (unsigned a : neg) body += (body.empty() ? "not cd_a" : ", not cd_a") + std::to_string(a);
            if (head.empty() && body.empty()) {
                pos.push_back(0);
                neg.push_back(0);
                body = "cd_a0, not cd_a0";
            }
            text += (head.empty() ? "" : "cd_a" + std::to_string(head[0])) + (body.empty() ? "" : " :- " + body) + ".\n";
        }
        // Every atom is named, so that the atom table knows all of them.
        for (unsigned a = 0; a < n; ++a) text += "cd_a" + std::to_string(a) + " :- cd_a" + std::to_string(a) + ".\n";
        ASSERT_TRUE(generate_fixture::load(text)) << text;
        GeneratorSettings settings = generate_fixture::defaultSettings();
        settings.conflictDriven = true;
        std::vector<std::string> found = generate_fixture::solve(settings);
        std::set<std::string> unique(found.begin(), found.end());
        EXPECT_EQ(unique.size(), found.size()) << text;
        ASSERT_EQ(bruteForceAnswerSets(n, rules), unique) << text;
    }
}

}  // namespace
