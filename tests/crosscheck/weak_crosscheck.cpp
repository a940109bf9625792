// Runs the weak-constraint class: for each seed one program with weak
// constraints, solved by the peer (all optimal models with their
// optimisation values) and by kelto, and compared: the same optimal answer
// sets, each printed once with the optimal cost. Every seed also checks one
// of: -n=1 (one optimal answer set), -wctrace (improving models first, then
// the optimal ones) or -costbound= (every answer set within the bound with
// its own cost, against the peer's enumeration under an equivalent #sum
// constraint; with several levels no bound at all, so all answer sets).
#include "weak_crosscheck.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "peer_process.h"
#include "weak_programs.h"

namespace {

using COST_MAP = std::map<uint64_t, uint64_t>;     // level -> thousandths, no zero entries
constexpr size_t MAX_MODELS = 2000;

struct MODEL {
    ANSWER_SET atoms;
    COST_MAP cost;
    std::string prefix;  // "Best model: ", "Current model [maybe not optimal]: " or ""
    bool hasCost = false;
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "<[1.500:1],[0:2]>" or "<0>".
COST_MAP parseOurCost(const std::string& text)
{
    COST_MAP cost;
    size_t at = text.find('<');
    while (at != std::string::npos && (at = text.find('[', at)) != std::string::npos) {
        size_t colon = text.find(':', at), close = text.find(']', at);
        std::string weight = text.substr(at + 1, colon - at - 1);
        uint64_t level = std::stoull(text.substr(colon + 1, close - colon - 1));
        size_t dot = weight.find('.');
        uint64_t thousandths = std::stoull(weight.substr(0, dot)) * 1000;
        if (dot != std::string::npos) thousandths += std::stoull((weight.substr(dot + 1) + "000").substr(0, 3));
        if (thousandths) cost[level] += thousandths;
        at = close;
    }
    return cost;
}

std::vector<MODEL> parseOurs(const std::string& out)
{
    static const char* const prefixes[] = {"Best model: ", "Current model [maybe not optimal]: ", ""};
    std::vector<MODEL> models;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (startsWith(line, "Cost ([Weight:Level]): ")) {
            if (!models.empty()) {
                models.back().cost = parseOurCost(line);
                models.back().hasCost = true;
            }
            continue;
        }
        for (const char* prefix : prefixes) {
            std::string p = prefix;
            if (!startsWith(line, p + "{") || line.back() != '}') continue;
            models.push_back(MODEL{splitAtoms(line.substr(p.size() + 1, line.size() - p.size() - 2), ','), {}, p});
            break;
        }
    }
    return models;
}

// The peer's values list the levels from the highest down, each paid 1
// more than the program's weak constraints ask.
COST_MAP peerCost(const std::string& values, const std::vector<uint64_t>& levels)
{
    std::istringstream in(values);
    COST_MAP cost;
    for (size_t i = levels.size(); i-- > 0;) {
        long long v = 0;
        in >> v;
        if (v > 1) cost[levels[i]] = static_cast<uint64_t>(v - 1);
    }
    return cost;
}

struct PEER {
    std::vector<MODEL> models;
    bool complete = false;  // the peer ran to its end
    COST_MAP optimum;       // its final optimisation values
};

// The peer's exit status is 10, 20 or 30 exactly when it searched to the
// end (satisfiable, unsatisfiable, optimum proven); anything else (an
// interruption, our time limit) leaves the run incomplete.
PEER parsePeer(const RUN& run, const std::vector<uint64_t>& levels)
{
    const std::string& out = run.output;
    PEER peer;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (startsWith(line, "Answer:")) {
            std::string atoms;
            std::getline(in, atoms);
            peer.models.push_back(MODEL{splitAtoms(atoms, ' '), {}, ""});
        } else if (startsWith(line, "Optimization: ") && !peer.models.empty()) {
            peer.models.back().cost = peerCost(line.substr(14), levels);
            peer.models.back().hasCost = true;
        } else if (startsWith(line, "Optimization : ")) {
            peer.optimum = peerCost(line.substr(15), levels);
        }
    }
    peer.complete = run.status == 10 || run.status == 20 || run.status == 30;
    return peer;
}

// From the highest level down, as costs are ordered.
int compareCostMaps(const COST_MAP& a, const COST_MAP& b)
{
    std::set<uint64_t> levels;
    for (const auto& [level, weight] : a) levels.insert(level);
    for (const auto& [level, weight] : b) levels.insert(level);
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        uint64_t x = a.count(*it) ? a.at(*it) : 0, y = b.count(*it) ? b.at(*it) : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string showCost(const COST_MAP& cost)
{
    std::string s = "<";
    for (const auto& [level, weight] : cost) s += "[" + std::to_string(weight) + "/1000:" + std::to_string(level) + "]";
    return s + ">";
}

std::string show(const std::set<std::pair<ANSWER_SET, COST_MAP>>& models)
{
    std::string s;
    for (const auto& [atoms, cost] : models) {
        s += "{";
        for (size_t i = 0; i < atoms.size(); ++i) s += (i ? ", " : "") + atoms[i];
        s += "} " + showCost(cost) + "\n";
    }
    return s.empty() ? "(none)\n" : s;
}

class WEAK_CHECK {
public:
    explicit WEAK_CHECK(const WEAK_CHECK_CONFIG& c) : config(c) {}
    int run();

private:
    // Returns "" when everything agrees, else what differs; skipped when
    // the peer could not finish or has too many models.
    std::string check(unsigned long seed, const WEAK_PROGRAM& program, bool& skipped);
    std::string checkOptimum(const WEAK_PROGRAM& program, std::set<ANSWER_SET>& optimal, COST_MAP& optimum,
                             bool& skipped);
    std::string checkOneModel(const std::set<ANSWER_SET>& optimal, const COST_MAP& optimum);
    std::string checkTrace(const std::set<ANSWER_SET>& optimal, const COST_MAP& optimum);
    std::string checkBound(unsigned long seed, const WEAK_PROGRAM& program, const COST_MAP& optimum, bool& skipped);
    RUN ours(const std::string& extra);

    const WEAK_CHECK_CONFIG& config;
    std::string dir, oursFile, peerFile, limit, log;
    std::string options;  // Kelto options of the seed being checked
};

RUN WEAK_CHECK::ours(const std::string& extra)
{
    std::string command = limit + config.kelto + " -silent " + options + " " + extra + " " + oursFile + " 2>&1";
    RUN r = ::run(command);
    log += "$ kelto " + extra + " (status " + std::to_string(r.status) + ")\n" + r.output + "\n";
    return r;
}

std::string WEAK_CHECK::checkOptimum(const WEAK_PROGRAM& program, std::set<ANSWER_SET>& optimal, COST_MAP& optimum,
                                     bool& skipped)
{
    // The optimum first (core-guided: the peer's default branch and bound
    // can repeat one model forever on some of these programs), then every
    // model whose cost is within it.
    RUN p = ::run(limit + config.clingo + " --opt-mode=opt --opt-strategy=usc -q1 --verbose=1 " + peerFile + " 2>&1");
    log += "$ peer --opt-mode=opt (status " + std::to_string(p.status) + ")\n" + p.output + "\n";
    PEER peer = parsePeer(p, program.levels);
    if (!peer.complete) {
        skipped = true;
        return "";
    }
    optimum = peer.optimum;
    if (!peer.models.empty()) {
        std::string bound;
        for (size_t i = program.levels.size(); i-- > 0;) {
            uint64_t at = optimum.count(program.levels[i]) ? optimum.at(program.levels[i]) : 0;
            bound += (bound.empty() ? "" : ",") + std::to_string(at + 1);
        }
        p = ::run(limit + config.clingo + " --opt-mode=enum," + bound + " -n " + std::to_string(MAX_MODELS + 1) +
                  " --verbose=1 " + peerFile + " 2>&1");
        log += "$ peer --opt-mode=enum," + bound + " (status " + std::to_string(p.status) + ")\n" + p.output + "\n";
        PEER all = parsePeer(p, program.levels);
        if (!all.complete || all.models.size() > MAX_MODELS) {
            skipped = true;
            return "";
        }
        // The peer's bound in this mode also lets through some models of
        // a higher cost (in the order of levels): only the optimal count.
        for (const MODEL& m : all.models)
            if (m.cost == optimum) optimal.insert(m.atoms);
    }
    RUN r = ours("");
    if (r.status != 0) return "exit status " + std::to_string(r.status);
    std::vector<MODEL> models = parseOurs(r.output);
    std::set<ANSWER_SET> printed;
    for (const MODEL& m : models) {
        if (m.prefix != "Best model: ") return "an answer set without \"Best model: \"";
        if (!m.hasCost || m.cost != optimum) return "a cost other than the optimum " + showCost(optimum);
        if (!printed.insert(m.atoms).second) return "an optimal answer set printed twice";
    }
    if (printed != optimal) return "the optimal answer sets differ";
    return "";
}

std::string WEAK_CHECK::checkOneModel(const std::set<ANSWER_SET>& optimal, const COST_MAP& optimum)
{
    RUN r = ours("-n=1");
    std::vector<MODEL> models = parseOurs(r.output);
    if (r.status != 0) return "-n=1: exit status " + std::to_string(r.status);
    if (models.size() != (optimal.empty() ? 0 : 1)) return "-n=1: not exactly one answer set";
    if (!models.empty() && (!optimal.count(models[0].atoms) || models[0].cost != optimum))
        return "-n=1: the answer set is not optimal";
    return "";
}

std::string WEAK_CHECK::checkTrace(const std::set<ANSWER_SET>& optimal, const COST_MAP& optimum)
{
    RUN r = ours("-wctrace");
    if (r.status != 0) return "-wctrace: exit status " + std::to_string(r.status);
    std::set<ANSWER_SET> best;
    std::vector<MODEL> models = parseOurs(r.output);
    const COST_MAP* previous = nullptr;
    for (const MODEL& m : models) {
        if (m.prefix == "Best model: ") {
            if (m.cost != optimum) return "-wctrace: a best model without the optimal cost";
            best.insert(m.atoms);
            continue;
        }
        if (m.prefix.empty()) return "-wctrace: an answer set without a prefix";
        if (!best.empty()) return "-wctrace: an improving model after the best ones";
        if (compareCostMaps(m.cost, optimum) < 0) return "-wctrace: an improving model cheaper than the optimum";
        if (previous && compareCostMaps(m.cost, *previous) >= 0) return "-wctrace: a model that does not improve";
        previous = &m.cost;
    }
    if (best != optimal) return "-wctrace: the best models differ from the optimal answer sets";
    return "";
}

// With a single level the bound B keeps the answer sets whose sum is at
// most B; the peer enumerates them under "#sum{...} <= B*1000". With more
// levels the bound is left open, so that every answer set is compared
// with its cost.
std::string WEAK_CHECK::checkBound(unsigned long seed, const WEAK_PROGRAM& program, const COST_MAP& optimum,
                                   bool& skipped)
{
    std::string option = "-costbound=_", peerText = program.peer;
    if (program.levels.size() == 1) {
        uint64_t at = optimum.count(program.levels[0]) ? optimum.at(program.levels[0]) : 0;
        uint64_t bound = at / 1000 + seed % 3;
        option = "-costbound=" + std::to_string(bound);
        if (!program.peerCostElements.empty())
            peerText += ":- #sum{ " + program.peerCostElements + " } > " + std::to_string(bound * 1000) + ".\n";
    }
    std::string boundFile = dir + "/bound.lp";
    std::ofstream(boundFile) << peerText;
    RUN p = ::run(limit + config.clingo + " --opt-mode=enum -n " + std::to_string(MAX_MODELS + 1) +
                  " --verbose=1 " + boundFile + " 2>&1");
    log += "$ peer --opt-mode=enum (status " + std::to_string(p.status) + ")\n" + p.output + "\n";
    PEER peer = parsePeer(p, program.levels);
    if (!peer.complete || peer.models.size() > MAX_MODELS) {
        skipped = true;
        return "";
    }
    std::set<std::pair<ANSWER_SET, COST_MAP>> expected, actual;
    for (const MODEL& m : peer.models) expected.emplace(m.atoms, m.cost);
    RUN r = ours(option);
    if (r.status != 0) return option + ": exit status " + std::to_string(r.status);
    std::vector<MODEL> models = parseOurs(r.output);
    for (const MODEL& m : models) {
        // A program that grounding decides has one answer set, which is
        // printed as the best one even under a bound.
        if (!m.prefix.empty() && !(models.size() == 1 && m.prefix == "Best model: "))
            return option + ": an answer set with a prefix";
        if (!m.hasCost) return option + ": an answer set without its cost";
        if (!actual.emplace(m.atoms, m.cost).second) return option + ": an answer set printed twice";
    }
    if (actual != expected)
        return option + ": the answer sets within the bound differ\nexpected:\n" + show(expected) + "actual:\n" + show(actual);
    return "";
}

std::string WEAK_CHECK::check(unsigned long seed, const WEAK_PROGRAM& program, bool& skipped)
{
    options = optionsFor(config.options, seed);
    std::set<ANSWER_SET> optimal;
    COST_MAP optimum;
    std::string failure = checkOptimum(program, optimal, optimum, skipped);
    if (!failure.empty() || skipped) return failure;
    switch (seed % 3) {
    case 0: return checkOneModel(optimal, optimum);
    case 1: return checkTrace(optimal, optimum);
    default: return checkBound(seed, program, optimum, skipped);
    }
}

int WEAK_CHECK::run()
{
    if (::run("command -v " + config.clingo + " > /dev/null 2>&1 && echo yes").output.find("yes") == std::string::npos) {
        std::cout << "clingo not found: cross-check skipped (apt-get install gringo)." << std::endl;
        return 77;
    }
    mkdir(config.failures.c_str(), 0755);
    char dirTemplate[] = "/tmp/weakcheck.XXXXXX";
    if (!mkdtemp(dirTemplate)) return 2;
    dir = dirTemplate;
    oursFile = dir + "/ours.lp";
    peerFile = dir + "/peer.lp";
    limit = "timeout " + std::to_string(config.timeout) + " ";
    unsigned long passed = 0, failed = 0, skippedCount = 0;
    for (unsigned long seed = config.first; seed < config.first + config.seeds; ++seed) {
        WEAK_PROGRAM program = WEAK_PROGRAM_GENERATOR(seed, static_cast<int>(config.scale)).generate();
        std::ofstream(oursFile) << program.ours;
        std::ofstream(peerFile) << program.peer;
        log.clear();
        bool skipped = false;
        std::string failure = check(seed, program, skipped);
        if (skipped) {
            ++skippedCount;
            continue;
        }
        if (failure.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::string base = config.failures + "/weak_seed_" + std::to_string(seed);
        std::ofstream(base + ".lp") << program.ours;
        std::ofstream(base + ".clingo.lp") << program.peer;
        std::ofstream(base + ".txt") << failure << "\n\n" << log;
        std::cout << "seed " << seed << ": " << failure.substr(0, failure.find('\n')) << ", kept as " << base << ".lp"
                  << std::endl;
    }
    for (const char* name : {"/ours.lp", "/peer.lp", "/bound.lp"}) std::remove((dir + name).c_str());
    rmdir(dir.c_str());
    if (skippedCount) std::cout << "(" << skippedCount << " programs skipped: the peer did not finish or has more than "
                                << MAX_MODELS << " models)" << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}

}  // namespace

int runWeakCrosscheck(const WEAK_CHECK_CONFIG& config) { return WEAK_CHECK(config).run(); }
