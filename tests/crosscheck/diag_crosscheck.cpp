// Runs the diagnosis class of the cross-check: for each seed a problem of
// the seed's variant; the peer enumerates the chosen positions (sel/1
// projected), the expected diagnoses are filtered from them as the variant
// demands, and our printed lines must be exactly these, each once.
#include "diag_crosscheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "diag_programs.h"
#include "peer_process.h"

namespace {

using POSITIONS = std::vector<int>;  // sorted

// The peer's projected answers (sel(i) atoms), or false when it did not
// finish.
bool peerDiagnoses(const std::string& out, std::vector<POSITIONS>& sets)
{
    bool complete = false;
    for (const ANSWER_SET& answer : peerAnswers(out, complete)) {
        POSITIONS p;
        // "sel(" takes four characters and stoi stops at the closing parenthesis, so "sel(12)"
        // gives 12. An atom without digits there would make stoi throw, which is why the program
        // shows sel/1 alone.
        for (const std::string& a : answer) p.push_back(std::stoi(a.substr(4)));
        // std::includes in expectedDiagnoses needs both ranges in ascending order.
        std::sort(p.begin(), p.end());
        sets.push_back(p);
    }
    return complete;
}

// The diagnoses the variant prints, as sorted atom lists.
std::set<ANSWER_SET> expectedDiagnoses(const DIAG_PROBLEM& problem, std::vector<POSITIONS> sets)
{
    // Keeps the subset-minimal sets: from {1}, {1,2} and {2,3} only {1,2} is dropped, because {1}
    // lies inside it. The strict size test stops a set from excluding itself. If the empty set is
    // among the answers, it is the only one left.
    if (problem.variant == DV_FDMIN || problem.variant == DV_FRMIN) {
        std::vector<POSITIONS> minimal;
        for (const POSITIONS& s : sets) {
            bool smaller = false;
            for (const POSITIONS& t : sets)
                if (t.size() < s.size() && std::includes(s.begin(), s.end(), t.begin(), t.end())) smaller = true;
            if (!smaller) minimal.push_back(s);
        }
        sets = minimal;
    }
    // Ties are all kept: with weights 3, 5, 2 the sets {1,3} and {2} both cost 5, and both stay if
    // nothing is cheaper. The empty set costs 0 and so beats every other. Positions count from 1
    // and weights from 0, hence the subtraction.
    if (problem.variant == DV_FDMINCOST && !sets.empty()) {
        auto cost = [&problem](const POSITIONS& s) {
            unsigned total = 0;
            for (int i : s) total += problem.weights[size_t(i) - 1];
            return total;
        };
        unsigned least = ~0u;
        for (const POSITIONS& s : sets) least = std::min(least, cost(s));
        std::vector<POSITIONS> cheapest;
        for (const POSITIONS& s : sets)
            if (cost(s) == least) cheapest.push_back(s);
        sets = cheapest;
    }
    // Positions become the atoms our solver prints. Answer sets compare element by element, so the
    // atoms need one fixed order, here the textual one.
    std::set<ANSWER_SET> result;
    for (const POSITIONS& s : sets) {
        ANSWER_SET atoms;
        for (int i : s) atoms.push_back(problem.hypothesisAtoms[size_t(i) - 1]);
        std::sort(atoms.begin(), atoms.end());
        result.insert(atoms);
    }
    return result;
}

std::string show(const std::set<ANSWER_SET>& sets)
{
    std::string s;
    for (const ANSWER_SET& a : sets) {
        s += "{";
        for (size_t i = 0; i < a.size(); ++i) s += (i ? " " : "") + a[i];
        s += "}";
    }
    return s.empty() ? "(none)" : s;
}

// What is wrong with our output, or "" when it is right.
std::string judge(const DIAG_PROBLEM& problem, const RUN& ours, const std::set<ANSWER_SET>& expected)
{
    // Lines are judged before the exit status, so an error message in the output is quoted as an
    // unexpected line instead of being reduced to a status number. No output with status 0 is
    // right only when no diagnosis is expected.
    std::set<ANSWER_SET> got;
    std::istringstream in(ours.output);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Diagnosis:", 0) != 0) return "unexpected line '" + line + "'";
        // "Diagnosis:" has ten characters; a line with nothing after it is the empty diagnosis. A
        // failed insert means the same set was printed before, even if its line looked different.
        if (!got.insert(splitAtoms(line.substr(10), ' ')).second) return "repeated line '" + line + "'";
    }
    if (ours.status != 0) return "status " + std::to_string(ours.status);
    if (got != expected) return "expected " + show(expected) + " got " + show(got);
    return "";
}

// A theory can break several rules at once, so any one of the recorded messages is accepted. Apart
// from one final newline it must be the whole output.
std::string judgeRefusal(const DIAG_PROBLEM& problem, const RUN& ours)
{
    std::string line = ours.output;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    bool known = std::find(problem.refusals.begin(), problem.refusals.end(), line) != problem.refusals.end();
    if (ours.status == 1 && known) return "";
    return "expected a refusal, got status " + std::to_string(ours.status) + " and '" + ours.output + "'";
}

}  // namespace

int runDiagCrosscheck(const DIAG_CHECK_CONFIG& config)
{
    std::string base;
    // A nonzero status ends the run here and becomes the exit status; otherwise base names the
    // directory for the working files.
    if (int status = prepareCrosscheck(config.clingo, config.failures, base)) return status;
    std::string theory = base + "/theory.lp", hyp = base + "/h.hyp", obs = base + "/o.obs",
                peer = base + "/peer.lp";
    std::string limit = "timeout " + std::to_string(config.timeout) + " ";
    unsigned long passed = 0, failed = 0, refused = 0, none = 0, diagnoses = 0;
    for (unsigned long seed = config.first; seed < config.first + config.seeds; ++seed) {
        // A problem without diagnoses checks little: up to three more are
        // drawn until the peer finds one.
        DIAG_PROBLEM problem;
        std::vector<POSITIONS> sets;
        bool peerDone = true;
        for (unsigned attempt = 0; attempt < 4; ++attempt) {
            problem = generateDiagProblem(seed, attempt);
            // A refused problem has no diagnoses to compare, so the peer is not asked.
            if (!problem.refusals.empty()) break;
            std::ofstream(peer) << problem.peer;
            // peerDiagnoses appends, so the sets of an earlier attempt must go first.
            sets.clear();
            // Projection onto sel/1 merges answer sets that differ only in theory atoms, so each
            // choice of hypotheses comes once; -n 0 asks for all of them.
            peerDone = peerDiagnoses(run(limit + config.clingo + " -n 0 --project --verbose=1 " + peer + " 2>/dev/null").output, sets);
            // A peer that did not finish is not retried but reported below. If all four attempts
            // find nothing, the last problem stays and our solver must print no diagnosis.
            if (!peerDone || !sets.empty()) break;
        }
        std::ofstream(theory) << problem.theory;
        std::ofstream(hyp) << problem.hypotheses;
        std::ofstream(obs) << problem.observations;
        // Error output is merged in, so that a refusal is seen whichever stream carries it.
        RUN ours = run(limit + config.kelto + " -silent " + DiagVariantOption[problem.variant] + " " +
                       optionsFor(config.options, seed) + " " + theory + " " + hyp + " " + obs + " 2>&1");
        std::string problemText;
        if (!problem.refusals.empty()) {
            problemText = judgeRefusal(problem, ours);
            // Counts only refusals that came as expected; the others go to the failures.
            refused += problemText.empty();
        } else if (!peerDone) {
            problemText = "the peer did not finish";
        } else {
            std::set<ANSWER_SET> expected = expectedDiagnoses(problem, sets);
            problemText = judge(problem, ours, expected);
            none += expected.empty();
            diagnoses += expected.size();
        }
        if (problemText.empty()) {
            ++passed;
            continue;
        }
        ++failed;
        std::string kept = config.failures + "/diag_" + std::to_string(seed);
        std::ofstream(kept + ".lp") << problem.theory;
        std::ofstream(kept + ".hyp") << problem.hypotheses;
        std::ofstream(kept + ".obs") << problem.observations;
        std::ofstream(kept + ".clingo.lp") << problem.peer;
        std::ofstream(kept + ".txt") << DiagVariantOption[problem.variant] << ": " << problemText << "\n\nours (status "
                                     << ours.status << "):\n" << ours.output;
        std::cout << "seed " << seed << " (" << DiagVariantOption[problem.variant] << "): " << problemText
                  << ", kept as " << kept << ".lp" << std::endl;
    }
    // The directory must be empty before rmdir can remove it. The peer file is absent if every
    // problem was refused, and the failed remove is then ignored.
    for (const std::string& f : {theory, hyp, obs, peer}) std::remove(f.c_str());
    rmdir(base.c_str());
    std::cout << "(" << diagnoses << " diagnoses; " << none << " of the problems have none)" << std::endl;
    if (refused) std::cout << "(" << refused << " of the problems refused as expected)" << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
