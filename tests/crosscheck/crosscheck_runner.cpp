// Cross-check of answer sets against an independent solver: for each seed
// a random program is written in both syntaxes, both solvers enumerate all
// answer sets, and the two sets of answer sets are compared (order of
// answer sets and of atoms does not matter). A disagreeing program is kept
// under the failures folder with both outputs. Where the peer is shown
// wrong instead (it answers as we do with --eq=0, or each disputed set of
// a plain program is decided by the definition in our favour), the program
// is kept as peer_seed_N and counted apart.
//
// Usage: crosscheck_runner --kelto PATH [--clingo PATH] [--seeds N]
//        [--first SEED] [--classes LIST|weak|aggregates|SEARCH_CLASS|queries|diagnosis|sql|objects]
//        [--failures DIR] [--timeout SEC] [--options "KELTO OPTIONS[|...]"] [--scale N]
//        [--engine alternate|cdcl|lookahead|compare] [--sqlite PATH]
// The search classes (search, headcycle, nonground, companies, qbf,
// minimal, classics, aggcycles) also require every answer set to be printed once.
// The sql class compares the rows of random SQL queries with sqlite3's.
// Programs with weak constraints are compared by their optimal answer sets;
// for the others the aggregate classes also check -n=1, -brave or
// -cautious, by seed.
// Options separated by "|" are taken in turn, one set per seed.
// Exit status: 0 all agreed, 1 some disagreed, 77 the peer is missing.
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_generator.h"
#include "aggregate_cycle_programs.h"
#include "answer_set_referee.h"
#include "aggregate_programs.h"
#include "diag_crosscheck.h"
#include "object_crosscheck.h"
#include "peer_process.h"
#include "query_crosscheck.h"
#include "reasoning_modes.h"
#include "search_programs.h"
#include "sql_crosscheck.h"
#include "weak_crosscheck.h"

namespace {

constexpr size_t MAX_ANSWER_SETS = 2000;

// Our output: one "{...}" line per answer set (with "Best model: " before
// it when weak constraints exist). Returns the number of such lines.
size_t parseOurs(const std::string& out, std::set<ANSWER_SET>& sets)
{
    std::istringstream in(out);
    std::string line;
    size_t lines = 0;
    while (std::getline(in, line)) {
        size_t open = line.find('{');
        if (open == std::string::npos || line.back() != '}') continue;
        sets.insert(splitAtoms(line.substr(open + 1, line.size() - open - 2), ','));
        ++lines;
    }
    return lines;
}

// The peer's output: "Answer: k" followed by a line of blank-separated
// atoms; "UNSATISFIABLE" for none. With weak constraints the peer prints
// only the optimal answer sets and ends with "OPTIMUM FOUND".
bool parsePeer(const std::string& out, std::set<ANSWER_SET>& sets, size_t& answers)
{
    std::istringstream in(out);
    std::string line;
    bool complete = false;
    answers = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Answer:", 0) == 0) {
            std::string atoms;
            std::getline(in, atoms);
            sets.insert(splitAtoms(atoms, ' '));
            ++answers;
        }
        if (line == "SATISFIABLE" || line == "UNSATISFIABLE" || line == "OPTIMUM FOUND") complete = true;
    }
    return complete;
}

std::string show(const std::set<ANSWER_SET>& sets)
{
    std::string s;
    for (const ANSWER_SET& a : sets) {
        s += "{";
        for (size_t i = 0; i < a.size(); ++i) s += (i ? ", " : "") + a[i];
        s += "}\n";
    }
    return s.empty() ? "(no answer set)\n" : s;
}

void write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// The classes aimed at the search, each a generator of one program per seed.
using SEARCH_GENERATOR = GENERATED_PROGRAM (*)(uint64_t seed, int scale);

GENERATED_PROGRAM anySearchProgram(uint64_t seed, int scale)
{
    return generateSearchProgram(seed, static_cast<SEARCH_KIND>(seed % SK_KINDS), scale);
}

GENERATED_PROGRAM headCycleProgram(uint64_t seed, int scale)
{
    return generateSearchProgram(seed, SK_HEADCYCLE, scale);
}

GENERATED_PROGRAM classicProgram(uint64_t seed, int scale)
{
    switch (seed % 3) {
    case 0: return generateStrategicCompanies(seed, scale);
    case 1: return generateQbf(seed, scale);
    default: return generateMinimalModels(seed, scale);
    }
}

SEARCH_GENERATOR searchClass(const std::string& name)
{
    static const std::pair<const char*, SEARCH_GENERATOR> table[] = {
        {"search", anySearchProgram},
        {"headcycle", headCycleProgram},
        {"nonground", generateNongroundSearchProgram},
        {"companies", generateStrategicCompanies},
        {"qbf", generateQbf},
        {"minimal", generateMinimalModels},
        {"classics", classicProgram},
        {"aggcycles", generateAggregateCycleProgram},
    };
    for (const auto& [text, generator] : table)
        if (name == text) return generator;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string kelto, clingo = "clingo", sqlite = "sqlite3", failures = "crosscheck-failures", classNames = "stratified", options;
    unsigned long seeds = 300, first = 1, timeout = 20, scale = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--kelto") kelto = value;
        else if (option == "--clingo") clingo = value;
        else if (option == "--sqlite") sqlite = value;
        else if (option == "--seeds") seeds = std::stoul(value);
        else if (option == "--first") first = std::stoul(value);
        else if (option == "--classes") classNames = value;
        else if (option == "--failures") failures = value;
        else if (option == "--timeout") timeout = std::stoul(value);
        else if (option == "--options") options = value;
        else if (option == "--scale") scale = std::stoul(value);
        else if (option == "--engine") EngineMode = value;
        else {
            std::cerr << "unknown option " << option << std::endl;
            return 2;
        }
    }
    if (classNames == "weak" && !kelto.empty())
        return runWeakCrosscheck(WEAK_CHECK_CONFIG{kelto, clingo, failures, options, seeds, first, timeout, scale});
    if (classNames == "sql" && !kelto.empty())
        return runSqlCrosscheck(SQL_CHECK_CONFIG{kelto, sqlite, failures, seeds, first, timeout});
    if (classNames == "diagnosis" && !kelto.empty())
        return runDiagCrosscheck(DIAG_CHECK_CONFIG{kelto, clingo, failures, options, seeds, first, timeout});
    if (classNames == "queries" && !kelto.empty())
        return runQueryCrosscheck(QUERY_CHECK_CONFIG{kelto, clingo, failures, options, seeds, first, timeout, scale});
    if (classNames == "objects" && !kelto.empty())
        return runObjectCrosscheck(OBJECT_CHECK_CONFIG{kelto, clingo, failures, options, seeds, first, timeout});
    bool aggregates = classNames == "aggregates";
    SEARCH_GENERATOR search = searchClass(classNames);
    unsigned classes = aggregates || search ? PC_ALL : parseProgramClasses(classNames);
    if (kelto.empty() || !classes) {
        std::cerr << "usage: crosscheck_runner --kelto PATH [--clingo PATH] [--seeds N] [--first SEED] "
                     "[--classes joins,recursion,negation,builtins,strong,unstratified,disjunction,constraints"
                     "|stratified|all|weak|aggregates|search|headcycle|nonground|companies|qbf|minimal|classics|aggcycles|queries|diagnosis|sql|objects]"
                     " [--failures DIR] [--timeout SEC] [--options \"KELTO OPTIONS[|...]\"] [--scale N]"
                     " [--engine alternate|cdcl|lookahead|compare]"
                  << std::endl;
        return 2;
    }
    if (EngineMode != "compare" && run("command -v " + clingo + " > /dev/null 2>&1 && echo yes").output.find("yes") == std::string::npos) {
        std::cout << "clingo not found: cross-check skipped (apt-get install gringo)." << std::endl;
        return 77;
    }
    mkdir(failures.c_str(), 0755);
    char dirTemplate[] = "/tmp/crosscheck.XXXXXX";
    const char* dir = mkdtemp(dirTemplate);
    if (!dir) return 2;
    std::string ours = std::string(dir) + "/ours.lp", peer = std::string(dir) + "/peer.lp", mode = std::string(dir) + "/mode.lp";
    bool aggregateClass = aggregates || search == generateAggregateCycleProgram;
    std::string limit = "timeout " + std::to_string(timeout) + " ";
    unsigned long passed = 0, failed = 0, empty = 0, skipped = 0, peerFaults = 0, peerRefuted = 0;
    for (unsigned long seed = first; seed < first + seeds; ++seed) {
        GENERATED_PROGRAM program = aggregates ? generateAggregateProgram(seed, static_cast<int>(scale))
                                    : search   ? search(seed, static_cast<int>(scale))
                                               : PROGRAM_GENERATOR(seed, classes, static_cast<int>(scale)).generate();
        write(ours, program.ours);
        write(peer, program.peer);
        // Programs with a huge number of answer sets check nothing more
        // than smaller ones and take long: they are skipped.
        // With weak constraints only the optimal answer sets are compared.
        std::string models = program.optimize ? "--opt-mode=optN --quiet=1 -n 0"
                                              : "-n " + std::to_string(MAX_ANSWER_SETS + 1);
        std::set<ANSWER_SET> x, y;
        size_t peerAnswers = 0;
        bool peerDone;
        RUN b;
        std::string seedOptions = optionsFor(options, seed);
        if (EngineMode == "compare") {
            // The look-ahead engine is the peer, bounded as clingo is: the
            // output of millions of answer sets would fill the memory.
            std::string bound = program.optimize ? "" : " -n=" + std::to_string(MAX_ANSWER_SETS + 1);
            b = run(limit + kelto + " -silent " + otherEngine(seedOptions) + bound + " " + ours + " 2>&1");
            peerAnswers = parseOurs(b.output, y);
            peerDone = b.status == 0;
        } else {
            b = run(limit + clingo + " " + models + " --verbose=1 " + peer + " 2>&1");
            peerDone = parsePeer(b.output, y, peerAnswers);
        }
        if (peerAnswers > MAX_ANSWER_SETS) {
            ++skipped;
            continue;
        }
        RUN a = run(limit + kelto + " -silent " + seedOptions + " " + ours + " 2>&1");
        size_t printed = parseOurs(a.output, x);
        // The search classes print no hidden atoms: an answer set printed
        // twice was found twice.
        bool once = !search || printed == x.size();
        // The peer's equivalence preprocessing loses answer sets on a few
        // aggregate programs (it then answers differently with --eq=0, and
        // adding an integrity constraint can bring an answer set back):
        // where that run agrees with ours, the peer has contradicted itself.
        if (EngineMode != "compare" && a.status == 0 && peerDone && x != y && once) {
            std::set<ANSWER_SET> z;
            size_t answers = 0;
            RUN c = run(limit + clingo + " " + models + " --eq=0 --verbose=1 " + peer + " 2>&1");
            if (parsePeer(c.output, z, answers) && z == x) {
                ++peerFaults;
                std::string base = failures + "/peer_seed_" + std::to_string(seed);
                write(base + ".clingo.lp", program.peer);
                std::cout << "seed " << seed << ": the peer answers otherwise with --eq=0, as we do; kept as " << base
                          << ".clingo.lp" << std::endl;
                y = z;
            }
        }
        // Still apart: each disputed set decided by the definition, for
        // the programs of plain rules.
        if (EngineMode != "compare" && a.status == 0 && peerDone && x != y && once && !program.optimize &&
            refereeFindsForUs(program.ours, x, y)) {
            ++peerRefuted;
            std::string base = failures + "/peer_seed_" + std::to_string(seed);
            write(base + ".clingo.lp", program.peer);
            std::cout << "seed " << seed << ": the peer's answer sets are wrong by the definition, ours right; kept as "
                      << base << ".clingo.lp" << std::endl;
            y = x;
        }
        bool agreed = a.status == 0 && peerDone && x == y && once;
        // The aggregate classes also ask for one answer set or a query
        // verdict, once the answer sets are known.
        std::string problem, modeLog;
        if (agreed && aggregateClass && !program.optimize)
            problem = checkReasoningMode(limit + kelto + " -silent " + seedOptions, mode, program.ours, y,
                                         seed, modeLog);
        if (agreed && problem.empty()) {
            ++passed;
            empty += x.empty();
            continue;
        }
        ++failed;
        std::string base = failures + "/seed_" + std::to_string(seed);
        write(base + ".lp", program.ours);
        write(base + ".clingo.lp", program.peer);
        write(base + ".txt", problem + (problem.empty() ? "" : "\n" + modeLog + "\n") + "ours (status " +
                                 std::to_string(a.status) + "):\n" + a.output + "\nparsed:\n" + show(x) + "\npeer (status " +
                                 std::to_string(b.status) + "):\n" + b.output + "\nparsed:\n" + show(y));
        std::cout << "seed " << seed << ": " << (problem.empty() ? "answer sets differ" : problem) << ", kept as " << base
                  << ".lp" << std::endl;
    }
    for (const std::string& file : {ours, peer, mode}) std::remove(file.c_str());
    rmdir(dir);
    if (skipped) std::cout << "(" << skipped << " programs with more than " << MAX_ANSWER_SETS << " answer sets skipped)" << std::endl;
    if (empty) std::cout << "(" << empty << " of the programs have no answer set)" << std::endl;
    if (peerFaults) std::cout << "(" << peerFaults << " programs on which the peer contradicted itself)" << std::endl;
    if (peerRefuted)
        std::cout << "(" << peerRefuted << " programs on which the peer's answer sets are wrong by the definition)" << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
