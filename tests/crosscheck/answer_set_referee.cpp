// The referee of disputed answer sets; see answer_set_referee.h. A set M
// is an answer set when it is a model of the program and no proper subset
// of M is a model of the reduct (the rules whose negated atoms are all
// outside M, without their negated atoms): the subsets are enumerated.
#include "answer_set_referee.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>
#include <vector>

namespace {

constexpr size_t MAX_ATOMS = 22;  // 4 million subsets at most

struct PLAIN_RULE {
    std::vector<int> head, pos, neg;
};

// A constant atom such as `p3`, `-p3` or `q(a,2)`; nothing with a variable,
// a built-in or an aggregate.
bool plainAtom(const std::string& atom)
{
    size_t i = atom[0] == '-' ? 1 : 0;
    if (i >= atom.size() || !std::islower(static_cast<unsigned char>(atom[i]))) return false;
    char previous = ' ';
    for (; i < atom.size(); ++i) {
        char c = atom[i];
        bool startsTerm = previous == '(' || previous == ',';
        if (startsTerm && (std::isupper(static_cast<unsigned char>(c)) || c == '_')) return false;
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '(' && c != ')' && c != ',') return false;
        previous = c;
    }
    return true;
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Splits at `separator` outside parentheses; pieces are trimmed.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (depth == 0 && text.compare(i, separator.size(), separator) == 0) {
            out.push_back(current);
            current.clear();
            i += separator.size() - 1;
            continue;
        }
        current += text[i];
    }
    out.push_back(current);
    for (std::string& s : out) s = trim(s);
    return out;
}

bool parse(const std::string& program, std::vector<PLAIN_RULE>& rules, std::map<std::string, int>& ids)
{
    auto id = [&](const std::string& atom) { return ids.emplace(atom, static_cast<int>(ids.size())).first->second; };
    std::istringstream in(program);
    std::string line;
    while (std::getline(in, line)) {
        size_t end = line.find_last_not_of(" \t\r");
        if (end == std::string::npos || line[line.find_first_not_of(" \t")] == '%') continue;
        if (line[end] != '.') return false;
        line.resize(end);
        size_t arrow = line.find(":-");
        std::string head = line.substr(0, arrow), body = arrow == std::string::npos ? "" : line.substr(arrow + 2);
        PLAIN_RULE rule;
        for (const std::string& h : split(head, " v ")) {
            if (h.empty()) continue;
            if (!plainAtom(h)) return false;
            rule.head.push_back(id(h));
        }
        for (const std::string& b : split(body, ",")) {
            if (b.empty()) continue;
            bool negated = b.rfind("not ", 0) == 0;
            std::string atom = negated ? trim(b.substr(4)) : b;
            if (!plainAtom(atom)) return false;
            (negated ? rule.neg : rule.pos).push_back(id(atom));
        }
        if (rule.head.empty() && rule.pos.empty() && rule.neg.empty()) return false;
        rules.push_back(rule);
    }
    return true;
}

}  // namespace

VERDICT judgeAnswerSet(const std::string& program, const ANSWER_SET& candidate)
{
    std::vector<PLAIN_RULE> rules;
    std::map<std::string, int> ids;
    if (!parse(program, rules, ids)) return VERDICT::UNKNOWN;
    // Per atom of the program: its index in the candidate, or -1.
    std::vector<int> index(ids.size(), -1);
    int inside = 0;
    for (const std::string& atom : candidate) {
        auto it = ids.find(atom);
        if (it == ids.end()) return VERDICT::NOT_ANSWER_SET;  // in no rule: never derived
        if (index[it->second] < 0) index[it->second] = inside++;
    }
    auto in = [&](int atom) { return index[atom] >= 0; };
    struct MASKS {
        uint32_t pos = 0, head = 0;
    };
    std::vector<MASKS> reduct;
    for (const PLAIN_RULE& r : rules) {
        bool blocked = false, body = true, head = false;
        for (int a : r.neg) blocked = blocked || in(a);
        for (int a : r.pos) body = body && in(a);
        for (int a : r.head) head = head || in(a);
        if (body && !blocked && !head) return VERDICT::NOT_ANSWER_SET;  // not even a model
        if (blocked || !body) continue;  // in the reduct, satisfied by every subset
        if (static_cast<size_t>(inside) > MAX_ATOMS) return VERDICT::UNKNOWN;
        MASKS m;
        for (int a : r.pos) m.pos |= 1u << index[a];
        for (int a : r.head)
            if (in(a)) m.head |= 1u << index[a];
        reduct.push_back(m);
    }
    if (static_cast<size_t>(inside) > MAX_ATOMS) return VERDICT::UNKNOWN;
    uint32_t full = inside == 0 ? 0 : static_cast<uint32_t>((uint64_t{1} << inside) - 1);
    for (uint32_t subset = 0; subset < full; ++subset) {
        bool model = true;
        for (const MASKS& m : reduct)
            if ((subset & m.pos) == m.pos && (subset & m.head) == 0) {
                model = false;
                break;
            }
        if (model) return VERDICT::NOT_ANSWER_SET;  // a smaller model of the reduct
    }
    return VERDICT::ANSWER_SET;
}

bool refereeFindsForUs(const std::string& program, const std::set<ANSWER_SET>& ours, const std::set<ANSWER_SET>& peers)
{
    for (const ANSWER_SET& s : ours)
        if (!peers.count(s) && judgeAnswerSet(program, s) != VERDICT::ANSWER_SET) return false;
    for (const ANSWER_SET& s : peers)
        if (!ours.count(s) && judgeAnswerSet(program, s) != VERDICT::NOT_ANSWER_SET) return false;
    return true;
}
