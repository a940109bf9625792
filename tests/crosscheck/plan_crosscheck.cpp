// Cross-check of the planning front end against the brute-force planner
// of plan_domains on random propositional domains: every trajectory under
// -FPopt, the secure plans under -FPsec (check method 1), -FPcheck=2, and
// the plan prefixes under -FPsoundcheck=1 -FPcompletecheck=2, with the
// cheapest plans and their costs where actions cost.
//   plan_crosscheck --kelto PATH [--seeds N] [--first SEED] [--failures DIR]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "peer_process.h"
#include "plan_domains.h"

namespace {

std::string sortedItems(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(", ", start);
        items.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    std::sort(items.begin(), items.end());
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out;
}

// A printed line with the items of each state, action set and plan step
// sorted, so that the order of printing does not matter.
std::string canonicalLine(const std::string& line)
{
    size_t colon = line.find(": ");
    if (colon == std::string::npos) return line;
    std::string head = line.substr(0, colon + 2), rest = line.substr(colon + 2), cost;
    if (line.rfind("PLAN", 0) != 0) return rest.empty() ? line : head + sortedItems(rest);
    size_t costAt = rest.find("  COST: ");
    if (costAt != std::string::npos) cost = rest.substr(costAt), rest = rest.substr(0, costAt);
    // A program that grounding decides alone prints no cost (it is 0).
    if (cost == "  COST: 0") cost.clear();
    std::string out = head;
    size_t start = 0;
    bool first = true;
    while (!rest.empty()) {
        size_t end = rest.find("; ", start);
        out += (first ? "" : "; ") + sortedItems(rest.substr(start, end - start));
        first = false;
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return out + cost;
}

// The printed trajectories (or plans): blocks that end with a PLAN line.
std::vector<std::string> blocks(const std::string& output)
{
    std::vector<std::string> out;
    std::istringstream in(output);
    std::string line, block;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        block += canonicalLine(line) + "\n";
        if (line.rfind("PLAN", 0) == 0) {
            out.push_back(block);
            block.clear();
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A plan without actions may come from a program that grounding decided
// alone; it is then printed without a security check.
std::vector<std::string> uncheckedEmptyPlans(std::vector<std::string> plans)
{
    const std::string secure = "PLAN (secure): ";
    for (std::string& p : plans) {
        if (p.rfind(secure, 0) != 0) continue;
        std::string steps = p.substr(secure.size());
        bool empty = true;
        for (size_t at = 0; at < steps.size() - 1 && empty; at = steps.find("; ", at) + 2) {
            empty = steps.compare(at, 11, "(no action)") == 0;
            if (steps.find("; ", at) == std::string::npos) break;
        }
        if (empty) p = "PLAN: " + steps;
    }
    std::sort(plans.begin(), plans.end());
    return plans;
}

struct Mode {
    const char* name;
    const char* options;
    std::vector<std::string> PlanAnswers::*expected;
};

const Mode MODES[] = {
    {"optimistic", "-FPopt", &PlanAnswers::optimistic},
    {"secure", "-FPsec", &PlanAnswers::secure1},
    {"secure2", "-FPsec -FPcheck=2", &PlanAnswers::secure2},
    {"prefixes", "-FPsoundcheck=1 -FPcompletecheck=2", &PlanAnswers::soundComplete},
};

void report(const std::vector<std::string>& lines, const char* title)
{
    std::cerr << title << ":\n";
    for (const std::string& l : lines) std::cerr << l;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string kelto, failures = "crosscheck-failures";
    unsigned long seeds = 100, first = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i], value = argv[i + 1];
        if (option == "--kelto") kelto = value;
        else if (option == "--seeds") seeds = std::stoul(value);
        else if (option == "--first") first = std::stoul(value);
        else if (option == "--failures") failures = value;
    }
    if (kelto.empty()) {
        std::cerr << "usage: plan_crosscheck --kelto PATH [--seeds N] [--first SEED] [--failures DIR]\n";
        return 2;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plan_crosscheck_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    unsigned passed = 0, failed = 0;
    for (unsigned long seed = first; seed < first + seeds; ++seed) {
        PlanDomain domain = randomPlanDomain(seed);
        PlanAnswers answers = solvePlanDomain(domain);
        std::string file = (dir / ("seed" + std::to_string(seed) + ".plan")).string();
        std::ofstream(file) << domain.text();
        for (const Mode& mode : MODES) {
            std::string command =
                kelto + " -silent " + mode.options + domain.options() + (seed % 2 ? " --search=lookahead" : "") + " " + file + " 2>/dev/null";
            RUN result = run(command);
            std::vector<std::string> got = blocks(result.output);
            const std::vector<std::string>& expected = answers.*mode.expected;
            bool same = got == expected ||
                        (mode.expected == &PlanAnswers::soundComplete &&
                         uncheckedEmptyPlans(got) == uncheckedEmptyPlans(expected));
            if (result.status == 0 && same) {
                ++passed;
                continue;
            }
            ++failed;
            std::cerr << "seed " << seed << ", " << mode.name << " (" << mode.options << domain.options()
                      << "): status " << result.status << "\n"
                      << domain.text();
            report(expected, "expected");
            report(got, "got");
            std::filesystem::create_directories(failures);
            std::ofstream(std::filesystem::path(failures) / ("plan-seed" + std::to_string(seed) + ".plan"))
                << domain.text();
        }
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(dir);
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed ? 1 : 0;
}
