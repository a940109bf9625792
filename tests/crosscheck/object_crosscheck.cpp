// Runs the object class: for each seed one program in the object notation
// and its translation; both solvers enumerate the answer sets (the optimal
// ones, with their cost, under a weak constraint), which must agree as sets
// of atom sets. An atom that several objects hold may be printed once per
// object: the atoms of an answer set are compared as a set.
#include "object_crosscheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "object_programs.h"
#include "peer_process.h"

namespace {

// Draws one program per seed, writes it in object notation and in the peer's translation, and
// compares what the two solvers print. Both outputs are parsed into ANSWERS, so the order of
// models and atoms has no influence on the comparison. The peer runs first, because its result
// decides whether the seed is usable at all. A seed is skipped, passed or failed, and only a
// failure leaves files behind and changes the exit status.
constexpr size_t MAX_ANSWER_SETS = 2000;

// The sets ignore repeated models while count goes up for each one printed, so count can exceed
// sets.size().
struct ANSWERS {
    std::set<ANSWER_SET> sets;
    std::set<long> costs;  // every printed cost (level 1)
    size_t count = 0;
};

// std::unique drops only adjacent repeats, which is enough because splitAtoms returns its atoms
// sorted.
ANSWER_SET distinct(ANSWER_SET atoms)
{
    atoms.erase(std::unique(atoms.begin(), atoms.end()), atoms.end());
    return atoms;
}

// "{...}" lines, after "Best model: " with weak constraints, each followed
// by "Cost ([Weight:Level]): <[W:1]>".
ANSWERS parseOurs(const std::string& out)
{
    ANSWERS answers;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Cost ([Weight:Level]): ", 0) == 0) {
            // Searching from index 10 skips the "[" inside the label. "<[3:1]>" then yields 3, as
            // stol stops at the colon, and a line without a second bracket counts as cost 0.
            size_t open = line.find('[', 10);
            answers.costs.insert(open == std::string::npos ? 0 : std::stol(line.substr(open + 1)));
            continue;
        }
        size_t open = line.find('{');
        if (open == std::string::npos || line.back() != '}') continue;
        // The length drops both braces: "{a, b}" becomes "a, b". "{}" gives an empty atom set,
        // which is still an answer set and differs from having none.
        answers.sets.insert(distinct(splitAtoms(line.substr(open + 1, line.size() - open - 2), ',')));
        ++answers.count;
    }
    return answers;
}

ANSWERS parsePeer(const std::string& out)
{
    ANSWERS answers;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Answer:", 0) == 0) {
            std::string atoms;
            // The atoms stand on the line after "Answer:"; a blank line there is the empty answer
            // set.
            std::getline(in, atoms);
            answers.sets.insert(splitAtoms(atoms, ' '));
            ++answers.count;
        } else if (line.rfind("Optimization: ", 0) == 0) {
            answers.costs.insert(std::stol(line.substr(14)) - 1);  // see OBJECT_PROGRAM_GENERATOR::generate
        }
    }
    return answers;
}

std::string show(const ANSWERS& answers)
{
    std::string s;
    for (const ANSWER_SET& a : answers.sets) {
        s += "{";
        for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i];
        s += "}\n";
    }
    for (long c : answers.costs) s += "cost " + std::to_string(c) + "\n";
    return s.empty() ? "(no answer set)\n" : s;
}

}  // namespace

int runObjectCrosscheck(const OBJECT_CHECK_CONFIG& config)
{
    std::string dir;
    if (int status = prepareCrosscheck(config.clingo, config.failures, dir)) return status;
    std::string ours = dir + "/ours.lp", peer = dir + "/peer.lp";
    std::string limit = "timeout " + std::to_string(config.timeout) + " ";
    unsigned long passed = 0, failed = 0, skipped = 0, empty = 0, overriding = 0;
    for (unsigned long seed = config.first; seed < config.first + config.seeds; ++seed) {
        OBJECT_PROGRAM program = OBJECT_PROGRAM_GENERATOR(seed).generate();
        std::ofstream(ours) << program.ours;
        std::ofstream(peer) << program.peer;
        // Under a weak constraint clingo enumerates all optimal models and prints only those.
        // Otherwise it is asked for one model more than the limit, so 2001 printed models reveal a
        // program that is too large while exactly 2000 are still compared.
        std::string mode = program.weak ? " --opt-mode=optN -q1 -n 0" : " -n " + std::to_string(MAX_ANSWER_SETS + 1);
        RUN b = run(limit + config.clingo + mode + " --verbose=1 --warn=none " + peer + " 2>&1");
        ANSWERS expected = parsePeer(b.output);
        // clingo exits with 10 when it found a model, 20 when the search space is exhausted and 30
        // for both; a run cut off by timeout ends with another status.
        bool peerDone = b.status == 10 || b.status == 20 || b.status == 30;
        if (!peerDone || expected.count > MAX_ANSWER_SETS) {
            ++skipped;
            continue;
        }
        RUN a = run(limit + config.kelto + " -silent " + optionsFor(config.options, seed) + " " + ours + " 2>&1");
        ANSWERS actual = parseOurs(a.output);
        // Without answer sets there is no cost to compare; the comparison of the sets still
        // demands that the peer found none either.
        bool costsAgree = !program.weak || actual.sets.empty() || actual.costs == expected.costs;
        if (a.status == 0 && actual.sets == expected.sets && costsAgree) {
            ++passed;
            empty += actual.sets.empty();
            overriding += program.overrides && !actual.sets.empty();
            continue;
        }
        ++failed;
        std::string base = config.failures + "/objects_seed_" + std::to_string(seed);
        std::ofstream(base + ".lp") << program.ours;
        std::ofstream(base + ".clingo.lp") << program.peer;
        std::ofstream(base + ".txt") << "ours (status " << a.status << "):\n" << a.output << "\nparsed:\n" << show(actual)
                                     << "\npeer (status " << b.status << "):\n" << b.output << "\nparsed:\n" << show(expected);
        std::cout << "seed " << seed << ": answer sets differ, kept as " << base << ".lp" << std::endl;
    }
    // rmdir removes only an empty directory, so both program files have to go first.
    std::remove(ours.c_str());
    std::remove(peer.c_str());
    rmdir(dir.c_str());
    if (skipped) std::cout << "(" << skipped << " programs skipped: the peer did not finish or has more than "
                           << MAX_ANSWER_SETS << " answer sets)" << std::endl;
    if (empty) std::cout << "(" << empty << " of the programs have no answer set)" << std::endl;
    std::cout << "(" << overriding << " programs with answer sets may override an inherited rule or fact)" << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
