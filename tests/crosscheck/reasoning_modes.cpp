// -n=1, -brave and -cautious on a program whose answer sets are known; see
// reasoning_modes.h.
#include "reasoning_modes.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

bool holds(const ANSWER_SET& a, const std::string& atom) { return std::binary_search(a.begin(), a.end(), atom); }

// The answer sets printed as "{...}" lines.
std::vector<ANSWER_SET> printedSets(const std::string& out)
{
    std::vector<ANSWER_SET> sets;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.size() >= 2 && line.front() == '{' && line.back() == '}')
            sets.push_back(splitAtoms(line.substr(1, line.size() - 2), ','));
    return sets;
}

// An atom that some answer sets hold and others do not, when there is one;
// otherwise any atom of an answer set, or a fact when there is none.
std::string queryAtom(const std::set<ANSWER_SET>& answerSets, unsigned long seed)
{
    std::vector<std::string> split, any;
    for (const ANSWER_SET& a : answerSets)
        for (const std::string& atom : a) {
            any.push_back(atom);
            for (const ANSWER_SET& b : answerSets)
                if (!holds(b, atom)) {
                    split.push_back(atom);
                    break;
                }
        }
    const std::vector<std::string>& from = split.empty() ? any : split;
    return from.empty() ? "dom(0)" : from[(seed / 3) % from.size()];
}

std::string checkOne(const RUN& r, const std::set<ANSWER_SET>& answerSets)
{
    std::vector<ANSWER_SET> printed = printedSets(r.output);
    if (printed.size() != (answerSets.empty() ? 0u : 1u)) return "-n=1: not exactly one answer set";
    if (!printed.empty() && !answerSets.count(printed[0])) return "-n=1: the answer set printed is not one";
    return "";
}

// "q is bravely true, evidenced by {...}" needs a witness holding q, "q is
// cautiously false, evidenced by {...}" one without it; "bravely false."
// and "cautiously true." stand alone.
std::string checkQuery(const RUN& r, const std::string& query, bool brave, const std::set<ANSWER_SET>& answerSets)
{
    bool some = false, every = true;
    for (const ANSWER_SET& a : answerSets) {
        some = some || holds(a, query);
        every = every && holds(a, query);
    }
    bool witnessed = brave ? some : !every;
    std::string verdict = brave ? (some ? "bravely true" : "bravely false") : (every ? "cautiously true" : "cautiously false");
    std::string expected = query + " is " + verdict + (witnessed ? ", evidenced by {" : ".");
    std::string mode = brave ? "-brave " : "-cautious ";
    std::string out = r.output;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    if (out.find('\n') != std::string::npos || out.compare(0, expected.size(), expected) != 0)
        return mode + query + "?: expected '" + expected + "'";
    if (!witnessed) return out == expected ? "" : mode + query + "?: expected '" + expected + "'";
    if (out.back() != '}') return mode + query + "?: the witness is cut";
    size_t open = expected.size() - 1;
    ANSWER_SET witness = splitAtoms(out.substr(open + 1, out.size() - open - 2), ',');
    if (!answerSets.count(witness) || holds(witness, query) != brave)
        return mode + query + "?: the witness is no fitting answer set";
    return "";
}

}  // namespace

std::string checkReasoningMode(const std::string& kelto, const std::string& path, const std::string& ours,
                               const std::set<ANSWER_SET>& answerSets, unsigned long seed, std::string& log)
{
    std::string query, mode;
    switch (seed % 3) {
    case 0: mode = "-n=1"; break;
    case 1: mode = "-brave"; break;
    default: mode = "-cautious"; break;
    }
    std::ofstream file(path);
    file << ours;
    if (seed % 3 != 0) {
        query = queryAtom(answerSets, seed);
        file << query << "?\n";
    }
    file.close();
    std::string command = kelto + " " + mode + " " + path + " 2>&1";
    RUN r = run(command);
    log = "$ kelto " + mode + (query.empty() ? "" : " with the query " + query + "?") + " (status " +
          std::to_string(r.status) + ")\n" + r.output;
    if (r.status != 0) return mode + ": exit status " + std::to_string(r.status);
    // Warnings (an atom used but never defined, say) come on their own
    // lines before the answer; the log keeps them, the check does not.
    std::string answer;
    for (size_t at = 0; at < r.output.size();) {
        size_t end = r.output.find('\n', at);
        end = end == std::string::npos ? r.output.size() : end + 1;
        if (r.output.compare(at, 9, "Warning: ") != 0) answer.append(r.output, at, end - at);
        at = end;
    }
    r.output = answer;
    return seed % 3 == 0 ? checkOne(r, answerSets) : checkQuery(r, query, seed % 3 == 1, answerSets);
}
