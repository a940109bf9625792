// Random programs for cross-checking the answer-set search. Each is drawn
// from a seed as a list of rules over atom names and written in both
// syntaxes: ours with `v`, the peer's with `;`.
#include "search_programs.h"

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns a seed into the text of a logic program, once in each solver's syntax. Four of the
// generators collect rules whose atoms and literals are already spelled out as strings, and render
// that one list twice at the end, so the two texts differ in the disjunction sign alone. The
// generator with variables builds a single text and replaces a marker in two copies of it. Random
// draws share one stream per generator, apart from the wide heads, so adding, dropping or moving a
// draw changes every later choice for the same seed.
struct RULE {
    std::vector<std::string> head;  // empty for a constraint
    std::vector<std::string> body;  // "a", "not a"
};

class RANDOM {
public:
    // The multiplier is odd, so multiplication modulo 2^64 maps distinct seeds to distinct engine
    // seeds, and neighbouring seeds land far apart.
    explicit RANDOM(uint64_t seed) : rng(seed * 0x9E3779B97F4A7C15ull + 0x5EA4C11) {}
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    // Both ends are included and lo must not exceed hi, so index draws pass size - 1.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

private:
    std::mt19937_64 rng;
};

// Head {a, b} with body {c, not d} becomes "a v b :- c, not d."; an empty body leaves out the
// arrow and gives a fact. Callers fill at least one of the two parts, since a rule with neither
// would be a lone full stop.
std::string render(const std::vector<RULE>& rules, const char* disjunction)
{
    std::string out;
    for (const RULE& r : rules) {
        std::string line;
        for (size_t i = 0; i < r.head.size(); ++i) line += (i ? disjunction : "") + r.head[i];
        if (!r.body.empty()) {
            line += r.head.empty() ? ":- " : " :- ";
            for (size_t i = 0; i < r.body.size(); ++i) line += (i ? ", " : "") + r.body[i];
        }
        out += line + ".\n";
    }
    return out;
}

GENERATED_PROGRAM both(const std::vector<RULE>& rules)
{
    return GENERATED_PROGRAM{render(rules, " v "), render(rules, " ; "), 0};
}

// Strips default negation only; a strong minus belongs to the atom, so "not -p1" gives "-p1".
std::string positive(const std::string& literal) { return literal.rfind("not ", 0) == 0 ? literal.substr(4) : literal; }

// True when no rule has two head atoms that depend positively on each
// other (through positive bodies).
bool headCycleFree(const std::vector<RULE>& rules)
{
    std::vector<std::string> names;
    // Looks a name up and registers it when new; its position in names is its node number in the
    // dependency graph.
    auto id = [&](const std::string& a) {
        auto it = std::find(names.begin(), names.end(), a);
        if (it != names.end()) return static_cast<size_t>(it - names.begin());
        names.push_back(a);
        return names.size() - 1;
    };
    // Registers every atom before the matrix is sized, so that later calls of id only look up and
    // never return an index outside it.
    for (const RULE& r : rules) {
        for (const std::string& h : r.head) id(h);
        for (const std::string& b : r.body) id(positive(b));
    }
    size_t n = names.size();
    std::vector<std::vector<char>> reach(n, std::vector<char>(n, 0));
    for (const RULE& r : rules)
        for (const std::string& b : r.body)
            if (b.rfind("not ", 0) != 0)
                for (const std::string& h : r.head) reach[id(b)][id(h)] = 1;
    // Warshall's transitive closure; the intermediate node k must stay the outermost loop, or
    // longer paths are missed.
    for (size_t k = 0; k < n; ++k)
        for (size_t i = 0; i < n; ++i)
            if (reach[i][k])
                for (size_t j = 0; j < n; ++j)
                    if (reach[k][j]) reach[i][j] = 1;
    for (const RULE& r : rules)
        for (size_t i = 0; i < r.head.size(); ++i)
            for (size_t j = i + 1; j < r.head.size(); ++j) {
                // Mutual reachability puts both atoms on one positive cycle: "a v b." with "a :-
                // b." and "b :- a." is rejected, while a cycle through "not" has no edge here.
                size_t a = id(r.head[i]), b = id(r.head[j]);
                if (reach[a][b] && reach[b][a]) return false;
            }
    return true;
}

}  // namespace

GENERATED_PROGRAM generateSearchProgram(uint64_t seed, SEARCH_KIND kind, int scale)
{
    RANDOM r(seed);
    // A scale of zero or less counts as 1, which keeps n at 3 or more and the ranges below in
    // order.
    scale = std::max(scale, 1);
    bool large = kind == SK_LARGE, strong = kind == SK_STRONG;
    bool disjunctive = kind == SK_DISJUNCTIVE || kind == SK_HEADCYCLE;
    int n = (large ? r.pick(15, 40) : r.pick(3, 10)) * scale;
    double negation = kind == SK_LOOPS ? 0.3 : kind == SK_DENSE ? 0.5 : 0.4;
    int count = (kind == SK_DENSE ? r.pick(10, 24) : large ? r.pick(20, 70) : r.pick(2, 12)) * scale;
    // The second draw happens for the strong kind alone, as the && stops before it for the others.
    auto atom = [&]() {
        std::string name = "p" + std::to_string(r.pick(0, n - 1));
        return strong && r.chance(0.25) ? "-" + name : name;
    };
    auto literal = [&](double neg) { return (r.chance(neg) ? "not " : "") + atom(); };
    std::vector<RULE> rules;
    // Repeats until a program is accepted. The engine is not reseeded, so another attempt
    // continues the stream and draws different rules.
    for (;;) {
        rules.clear();
        // Choices: even loops, or disjunctive facts.
        for (int i = r.pick(1, (large ? 10 : 4) * scale); i > 0; --i) {
            std::string a = atom(), b = atom();
            // An equal pair would turn the even loop into "a :- not a.", so it is dropped and
            // fewer choices than drawn may result.
            if (a == b) continue;
            if (disjunctive && r.chance(0.5)) {
                rules.push_back({{std::min(a, b), std::max(a, b)}, {}});
            } else {
                // Taken alone, these two rules have the answer sets {a} and {b}.
                rules.push_back({{a}, {"not " + b}});
                rules.push_back({{b}, {"not " + a}});
            }
        }
        for (int i = 0; i < count; ++i) {
            // The set merges repeated atoms, so three draws may leave a head of one or two.
            std::set<std::string> head;
            for (int h = r.pick(1, disjunctive ? 3 : 1); h > 0; --h) head.insert(atom());
            RULE rule{{head.begin(), head.end()}, {}};
            for (int b = r.pick(0, 3); b > 0; --b) rule.body.push_back(literal(negation));
            // A quarter of the bodies are drawn empty; filling 80% of those leaves about 5% of
            // these rules as facts.
            if (rule.body.empty() && r.chance(0.8)) rule.body.push_back(literal(negation));
            rules.push_back(rule);
        }
        if (kind == SK_LOOPS || kind == SK_HEADCYCLE) {
            // Positive cycles with exits through negation, and odd loops.
            for (int i = r.pick(1, 3); i > 0; --i) {
                // The two names may coincide, which gives the self-loop "p2 :- p2.".
                std::string a = "p" + std::to_string(r.pick(0, n - 1)), b = "p" + std::to_string(r.pick(0, n - 1));
                rules.push_back({{a}, {b}});
                rules.push_back({{b}, {a}});
            }
            if (r.chance(0.3)) {
                std::string a = "p" + std::to_string(r.pick(0, n - 1)), b = "p" + std::to_string(r.pick(0, n - 1));
                // If b holds and no other rule derives a, this odd loop rules the candidate out.
                rules.push_back({{a}, {"not " + a, b}});
            }
        }
        // Checked before the constraints are added, which is enough because they have no head and
        // add no dependency between atoms.
        if (kind == SK_DISJUNCTIVE && !headCycleFree(rules)) continue;
        break;
    }
    if (kind == SK_HEADCYCLE) {
        // At times a wide head, which the engine encodes through the
        // disjunctions before and after each atom, over atoms of several
        // components. Drawn apart, so that the rest stays as it was.
        RANDOM w(seed ^ 0x77494445ull);
        // Eight distinct atoms are the least a wide head takes, so a smaller n would leave the
        // range below reversed.
        if (n >= 8 && w.chance(0.3)) {
            std::vector<int> order(n);
            for (int i = 0; i < n; ++i) order[i] = i;
            // A Fisher-Yates shuffle: any prefix of order then holds distinct atom numbers, from
            // which the head is taken.
            for (int i = n - 1; i > 0; --i) std::swap(order[i], order[w.pick(0, i)]);
            RULE wide;
            for (int i = w.pick(8, std::min(n, 12)); i > 0; --i) wide.head.push_back("p" + std::to_string(order[i - 1]));
            std::sort(wide.head.begin(), wide.head.end());
            if (w.chance(0.5)) wide.body.push_back((w.chance(0.4) ? "not p" : "p") + std::to_string(w.pick(0, n - 1)));
            rules.push_back(wide);
        }
    }
    if (kind != SK_NORMAL && kind != SK_LOOPS)
        for (int i = r.pick(0, 2); i > 0; --i) {
            RULE c;
            for (int b = r.pick(2, 3); b > 0; --b) c.body.push_back(literal(0.3));
            rules.push_back(c);
        }
    if (strong) {
        // Collects each atom whose strong negation occurs, without its minus: "not -p3" and "-p3"
        // both give "p3". Collecting ends before the rules grow, since appending while iterating
        // over them would invalidate the loop.
        std::set<std::string> negated;
        for (const RULE& rule : rules) {
            for (const std::string& h : rule.head)
                if (h[0] == '-') negated.insert(h.substr(1));
            for (const std::string& b : rule.body)
                if (positive(b)[0] == '-') negated.insert(positive(b).substr(1));
        }
        // States ":- p3, -p3." explicitly, so no answer set holds an atom together with its strong
        // negation.
        for (const std::string& a : negated) rules.push_back({{}, {a, "-" + a}});
    }
    return both(rules);
}

GENERATED_PROGRAM generateNongroundSearchProgram(uint64_t seed, int scale)
{
    RANDOM r(seed);
    const std::vector<std::pair<std::string, int>> predicates = {{"p", 1}, {"q", 1}, {"s", 1}, {"r", 2}, {"t", 2}};
    // Variables are drawn with repetition, so r(X,X) can occur.
    auto atom = [&](const std::string& name, int arity, const std::vector<std::string>& vars) {
        std::string out = name + "(";
        for (int i = 0; i < arity; ++i) out += (i ? "," : "") + vars[r.pick(0, static_cast<int>(vars.size()) - 1)];
        return out + ")";
    };
    auto anyAtom = [&](const std::vector<std::string>& vars) {
        const auto& [name, arity] = predicates[r.pick(0, static_cast<int>(predicates.size()) - 1)];
        return atom(name, arity, vars);
    };
    std::string text = "dom(1). dom(2). dom(3).\n";
    const char* unary[] = {"p", "q", "s"};
    // Adding 1 or 2 modulo 3 makes b differ from a: a = 2 with a draw of 2 gives 1.
    int a = r.pick(0, 2), b = (a + r.pick(1, 2)) % 3;
    // With the next rule this chooses one of two predicates for each domain element, 2^3 = 8
    // combinations before the other rules act.
    text += std::string(unary[a]) + "(X) :- dom(X), not " + unary[b] + "(X).\n";
    text += std::string(unary[b]) + "(X) :- dom(X), not " + unary[a] + "(X).\n";
    for (int i = r.pick(2, 7) * std::max(scale, 1); i > 0; --i) {
        std::vector<std::string> vars = {"X", "Y"};
        vars.resize(r.pick(1, 2));
        std::string binders;
        // Binds each variable the rule may use, as atoms and comparisons draw from vars alone;
        // this keeps rules safe even when the other literals are negated.
        for (size_t v = 0; v < vars.size(); ++v) binders += (v ? ", dom(" : "dom(") + vars[v] + ")";
        std::set<std::string> head;
        for (int h = r.chance(0.25) ? 2 : 1; h > 0; --h) head.insert(anyAtom(vars));
        std::string line;
        // The capital V is a marker replaced for both syntaxes at the end; the variables are X and
        // Y, so " V " occurs nowhere else.
        for (const std::string& h : head) line += (line.empty() ? "" : " V ") + h;
        line += " :- " + binders;
        for (int l = r.pick(0, 2); l > 0; --l) line += std::string(", ") + (r.chance(0.4) ? "not " : "") + anyAtom(vars);
        if (vars.size() == 2 && r.chance(0.4)) {
            const char* comparisons[] = {"X < Y", "X != Y", "X = Y"};
            line += std::string(", ") + comparisons[r.pick(0, 2)];
        }
        text += line + ".\n";
    }
    for (int i = r.pick(0, 2); i > 0; --i) {
        std::vector<std::string> vars = {"X", "Y"};
        vars.resize(r.pick(1, 2));
        std::string line = ":- dom(X)";
        if (vars.size() == 2) line += ", dom(Y)";
        for (int l = 0; l < 2; ++l) line += std::string(", ") + (r.chance(0.3) ? "not " : "") + anyAtom(vars);
        text += line + ".\n";
    }
    GENERATED_PROGRAM out{text, text, 0};
    auto replaceAll = [](std::string& s, const std::string& from, const std::string& to) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    };
    replaceAll(out.ours, " V ", " v ");
    replaceAll(out.peer, " V ", " ; ");
    return out;
}

GENERATED_PROGRAM generateStrategicCompanies(uint64_t seed, int scale)
{
    RANDOM r(seed);
    int n = r.pick(4, 9) * std::max(scale, 1);
    std::vector<RULE> rules;
    auto company = [](int c) { return "strat(c" + std::to_string(c) + ")"; };
    // Two to four distinct companies, none of them `except`.
    auto group = [&](int except) {
        std::vector<int> chosen;
        // The cap at n - 1 leaves enough candidates when one company is excluded; without it the
        // rejection loop could run forever. For n = 4 a group has two or three members.
        for (int k = r.pick(2, std::min(4, n - 1)); static_cast<int>(chosen.size()) < k;) {
            int c = r.pick(0, n - 1);
            if (c != except && std::find(chosen.begin(), chosen.end(), c) == chosen.end()) chosen.push_back(c);
        }
        return chosen;
    };
    for (int p = r.pick(n / 2 + 1, n); p > 0; --p) {
        RULE rule;
        // No company has number -1, so nobody is excluded here.
        for (int c : group(-1)) rule.head.push_back(company(c));
        rules.push_back(rule);
    }
    // About 40% of the companies get a control rule, whose body never names the controlled company
    // itself.
    for (int w = 0; w < n; ++w) {
        if (!r.chance(0.4)) continue;
        RULE rule{{company(w)}, {}};
        for (int c : group(w)) rule.body.push_back(company(c));
        rules.push_back(rule);
    }
    return both(rules);
}

GENERATED_PROGRAM generateQbf(uint64_t seed, int scale)
{
    RANDOM r(seed);
    int ne = r.pick(2, 5) * std::max(scale, 1), na = r.pick(2, 5) * std::max(scale, 1);
    std::vector<RULE> rules;
    for (int i = 0; i < ne; ++i) rules.push_back({{"x" + std::to_string(i), "nx" + std::to_string(i)}, {}});
    for (int i = 0; i < na; ++i) {
        std::string y = "y" + std::to_string(i), ny = "ny" + std::to_string(i);
        rules.push_back({{y, ny}, {}});
        // Once w holds, both y and ny follow for each universal variable. A set with w is
        // therefore minimal only if no choice of the y values makes all terms false for the chosen
        // x values.
        rules.push_back({{y}, {"w"}});
        rules.push_back({{ny}, {"w"}});
    }
    // Terms of one or two existential and one to three universal literals.
    auto draw = [&](const std::string& prefix, int n, int k, std::vector<std::string>& out) {
        std::vector<int> used;
        // Caps k at the number of variables, as they are drawn without repetition: three literals
        // over two variables become two.
        for (k = std::min(k, n); static_cast<int>(used.size()) < k;) {
            int v = r.pick(0, n - 1);
            if (std::find(used.begin(), used.end(), v) != used.end()) continue;
            used.push_back(v);
            // The prefix n names the complementary atom, as in ny0, and is not default negation.
            // With each variable used once, a term never contradicts itself.
            out.push_back((r.chance(0.5) ? "n" : "") + prefix + std::to_string(v));
        }
    };
    for (int t = r.pick(na, 4 * na + ne); t > 0; --t) {
        RULE term{{"w"}, {}};
        draw("x", ne, r.pick(1, 2), term.body);
        draw("y", na, r.pick(1, 3), term.body);
        rules.push_back(term);
    }
    // Rejects sets without w but cannot derive it, so w has to come from a term.
    rules.push_back({{}, {"not w"}});
    return both(rules);
}

GENERATED_PROGRAM generateMinimalModels(uint64_t seed, int scale)
{
    RANDOM r(seed);
    int n = r.pick(4, 10) * std::max(scale, 1);
    std::vector<RULE> rules;
    auto atom = [&]() { return "m" + std::to_string(r.pick(0, n - 1)); };
    // Clauses `h1 v h2 v h3 :- b1, b2.`; some facts and some constraints.
    for (int i = r.pick(n, 3 * n); i > 0; --i) {
        std::set<std::string> head, body;
        for (int h = r.pick(1, 3); h > 0; --h) head.insert(atom());
        for (int b = r.pick(0, 2); b > 0; --b) {
            std::string a = atom();
            // An atom in both head and body would make the clause a tautology, so it is left out;
            // a body emptied this way gives a fact or a plain disjunction.
            if (!head.count(a)) body.insert(a);
        }
        rules.push_back({{head.begin(), head.end()}, {body.begin(), body.end()}});
    }
    // The two draws may coincide, and the constraint then forbids that single atom.
    for (int i = r.pick(0, 2); i > 0; --i) rules.push_back({{}, {atom(), atom()}});
    return both(rules);
}
