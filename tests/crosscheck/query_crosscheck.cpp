// Runs the query class of the cross-check: for each seed a program with
// variables, a reasoning mode and a query over one of its predicates. The
// peer computes the brave or cautious consequences (and, for a verdict
// with a witness, every answer set); kelto answers the query.
#include "query_crosscheck.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "peer_process.h"
#include "search_programs.h"

namespace {

// Compares one solver's answers to brave and cautious queries with a peer's, one seed at a time.
// The seed fixes the program, the mode, the query and the choice of options, so a single
// disagreement can be repeated by running its seed alone. Queries with a variable are compared as
// sorted lists of values; ground queries are compared by verdict, and a printed witness is looked
// up in a full enumeration by the peer. The helpers here split output into lines and format them
// for messages.
std::vector<std::string> lines(const std::string& out)
{
    std::vector<std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) result.push_back(line);
    return result;
}

// Brackets show where each line begins and ends, so stray blanks are visible: "[1][2]".
std::string joined(const std::vector<std::string>& items)
{
    std::string s;
    for (const std::string& i : items) s += "[" + i + "]";
    return s.empty() ? "(nothing)" : s;
}

}  // namespace

int runQueryCrosscheck(const QUERY_CHECK_CONFIG& config)
{
    std::string dir;
    // A nonzero status ends the run before any file is written. Otherwise dir is the working
    // directory, removed again at the end.
    if (int status = prepareCrosscheck(config.clingo, config.failures, dir)) return status;
    std::string ours = dir + "/ours.lp", peer = dir + "/peer.lp";
    std::string limit = "timeout " + std::to_string(config.timeout) + " ";
    unsigned long passed = 0, failed = 0;
    for (unsigned long seed = config.first; seed < config.first + config.seeds; ++seed) {
        GENERATED_PROGRAM program = generateNongroundSearchProgram(seed, static_cast<int>(config.scale));
        // The query has its own random stream, so changes to how it is drawn leave the program for
        // a seed untouched.
        std::mt19937_64 rng(seed * 31 + 7);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
        bool brave = pick(2) == 0;
        std::string mode = brave ? "brave" : "cautious";
        std::string predicate = std::string(1, "pqs"[pick(3)]);
        // Draws -1 to 3, and 0 is folded into -1. That leaves a variable in two cases of five and
        // each of the constants 1, 2 and 3, the program's domain, in one.
        int value = pick(5) - 1;  // -1 (twice as likely): a query with a variable
        if (value == 0) value = -1;
        std::string query = predicate + (value < 0 ? "(X)" : "(" + std::to_string(value) + ")");

        // The unnamed streams are destroyed at the end of their statements, which flushes and
        // closes both files before a solver reads them.
        std::ofstream(ours) << program.ours << query << "?\n";
        std::ofstream(peer) << program.peer;
        bool complete = false;
        // In these modes clingo prints successive approximations, so only the last set holds the
        // final consequences. An empty list means there is no answer set.
        std::vector<ANSWER_SET> consequences =
            peerAnswers(run(limit + config.clingo + " --enum-mode=" + mode + " -n 0 " + peer + " 2>/dev/null").output,
                        complete);
        RUN ours_ = run(limit + config.kelto + " -silent -" + mode + " " + optionsFor(config.options, seed) + " " + ours + " 2>&1");
        std::vector<std::string> got = lines(ours_.output);
        std::string problem;
        // A peer that was cut off gives nothing to compare with, and the seed counts as failed.
        if (!complete) {
            problem = "the peer did not finish";
        } else if (value < 0) {
            std::vector<std::string> expected;
            if (consequences.empty()) {
                expected.push_back("No stable model found.");
            } else {
                for (const std::string& a : consequences.back())
                    if (a.rfind(predicate + "(", 0) == 0) expected.push_back(a.substr(2, a.size() - 3));
            }
            // The order of values carries no meaning. A copy is sorted so that the message can
            // show the output as printed.
            std::vector<std::string> sortedGot = got;
            std::sort(sortedGot.begin(), sortedGot.end());
            std::sort(expected.begin(), expected.end());
            if (ours_.status != 0 || sortedGot != expected)
                problem = mode + " " + query + "?: expected " + joined(expected) + " got " + joined(got);
        } else {
            bool any = !consequences.empty();
            const ANSWER_SET* last = any ? &consequences.back() : nullptr;
            // Without any answer set nothing is bravely true and everything is cautiously true, so
            // both verdicts then come without a witness.
            bool holds = any && std::find(last->begin(), last->end(), query) != last->end();
            std::string verdict = brave ? (holds ? "bravely true, evidenced by" : "bravely false.")
                                        : (any && !holds ? "cautiously false, evidenced by" : "cautiously true.");
            std::string expected = query + " is " + verdict;
            // Only the start is compared, because the witness that follows may be any fitting
            // answer set.
            if (ours_.status != 0 || got.size() != 1 || got[0].rfind(expected, 0) != 0) {
                problem = mode + " " + query + "?: expected '" + expected + "' got " + joined(got);
            } else if (got[0].find("evidenced by ") != std::string::npos) {
                // The witness must be an answer set showing the verdict.
                std::string text = got[0].substr(got[0].find("evidenced by ") + 13);
                ANSWER_SET witness = splitAtoms(text.substr(1, text.size() - 2), ',');
                bool done = false;
                // The earlier run gave only consequences, so checking a witness needs a second one
                // that lists every answer set.
                std::vector<ANSWER_SET> all =
                    peerAnswers(run(limit + config.clingo + " -n 0 " + peer + " 2>/dev/null").output, done);
                bool isAnswerSet = std::find(all.begin(), all.end(), witness) != all.end();
                bool contains = std::find(witness.begin(), witness.end(), query) != witness.end();
                // A brave witness must contain the query and a cautious counterexample must lack
                // it, hence the comparison with the mode.
                if (!done || !isAnswerSet || contains != brave)
                    problem = mode + " " + query + "?: witness " + text + " is no fitting answer set";
            }
        }
        if (problem.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        // The names depend only on the seed, so running it again replaces the files kept before.
        std::string base = config.failures + "/query_" + std::to_string(seed);
        std::ofstream(base + ".lp") << program.ours << query << "?\n";
        std::ofstream(base + ".clingo.lp") << program.peer;
        std::ofstream(base + ".txt") << problem << "\n\nours (status " << ours_.status << "):\n" << ours_.output;
        std::cout << "seed " << seed << ": " << problem << ", kept as " << base << ".lp" << std::endl;
    }
    // The files go first, since rmdir removes only an empty directory.
    std::remove(ours.c_str());
    std::remove(peer.c_str());
    rmdir(dir.c_str());
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
