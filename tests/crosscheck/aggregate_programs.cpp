// Random aggregate programs, written once with placeholders where the two
// syntaxes differ: the disjunction symbol, and the guards of #min and #max.
// Aggregated terms mean the same in both: a set of tuples of the terms
// before ':', the first of which is the value.
#include "aggregate_programs.h"

#include <random>
#include <string>
#include <vector>

namespace {

class AGGREGATE_PROGRAM {
public:
    AGGREGATE_PROGRAM(uint64_t seed, int scale) : rng(seed), domain(3 + pick(0, 2) + (scale - 1) * 2) {}

    std::string generate()
    {
        for (int x = 0; x < domain; ++x) {
            add("dom(" + str(x) + ").");
            add("w(" + str(x) + "," + str(pick(0, 4)) + ").");
            for (int y = 0; y < domain; ++y)
                if (chance(0.3)) add("e(" + str(x) + "," + str(y) + ").");
        }
        add("in(X) | out(X) :- dom(X).");
        if (chance(0.5)) add("in2(X) | out2(X) :- dom(X), in(X).");
        int rules = pick(2, 5);
        for (int i = 0; i < rules; ++i) derived(i);
        int constraints = pick(0, 2);
        for (int i = 0; i < constraints; ++i) add(":- " + literal(false, "") + ".");
        if (chance(0.5)) recursive();
        if (chance(0.4)) assignment();
        return text;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static std::string str(int v) { return std::to_string(v); }
    void add(const std::string& line) { text += line + "\n"; }

    // An aggregate over the guessed atoms (and the derived ones of lower
    // strata); global is a variable bound by the body, or empty.
    std::string aggregate(bool& sumLike, const std::string& global)
    {
        std::string set = pick(0, 1) && !lowerHeads.empty() ? lowerHeads[pick(0, lowerHeads.size() - 1)] : "in";
        std::string cond = set + "(X)";
        if (!global.empty() && chance(0.5)) cond += ", e(X," + global + ")";
        if (chance(0.2)) cond += ", not in2(X)";
        switch (pick(0, 5)) {
        case 0:
        case 1: sumLike = false; return "#count{X : " + cond + "}";
        case 2: sumLike = true; return "#sum{V,X : " + cond + ", w(X,V)}";
        case 3: sumLike = true; return "#sum{V : " + cond + ", w(X,V)}";
        case 4: sumLike = true; return "#min{V : " + cond + ", w(X,V)}";
        default: sumLike = true; return "#max{V,X : " + cond + ", w(X,V)}";
        }
    }

    // Our absent guards are 0 and 2147483647; the peer's #min and #max of
    // no element lie beyond every guard only when both guards are written.
    std::string guarded(const std::string& a, bool sumLike, bool extreme)
    {
        int top = sumLike ? 4 * domain : domain;
        int l = pick(0, top / 2), u = pick(l, top);
        auto both = [&](const std::string& ours, const std::string& lower, const std::string& upper) {
            return extreme ? alternative(ours, lower + " <= " + a + " <= " + upper) : ours;
        };
        switch (pick(0, 6)) {
        case 0: return str(l) + " <= " + a + " <= " + str(u);
        case 1: return both(a + " >= " + str(l), str(l), "2147483647");
        case 2: return both(a + " > " + str(l), str(l + 1), "2147483647");
        case 3: return both(a + " < " + str(u + 1), "0", str(u));
        case 4: return both(a + " <= " + str(u), "0", str(u));
        case 5: return str(l) + " < " + a + " < " + str(u + 2);
        default: return a + " = " + str(l);
        }
    }

    // Text that differs between the two syntaxes.
    static std::string alternative(const std::string& ours, const std::string& peer)
    {
        return "\x01" + ours + "\x02" + peer + "\x03";
    }

    std::string literal(bool withGlobal, const std::string& global)
    {
        bool sumLike = false;
        std::string a = aggregate(sumLike, withGlobal ? global : "");
        bool extreme = a.compare(0, 4, "#min") == 0 || a.compare(0, 4, "#max") == 0;
        return (chance(0.3) ? "not " : "") + guarded(a, sumLike, extreme);
    }

    void derived(int i)
    {
        std::string head = "h" + str(i);
        if (chance(0.5)) {
            add(head + "(Y) :- dom(Y), " + literal(true, "Y") + ".");
        } else {
            add(head + " :- " + literal(false, "") + ".");
            head += "x";
            add(head + "(X) :- in(X), " + std::string(chance(0.5) ? "not " : "") + "h" + str(i) + ".");
        }
        lowerHeads.push_back(head);
    }

    // Monotone aggregates through recursion: only lower guards.
    void recursive()
    {
        int k = pick(1, 3);
        add("r(X) :- in(X), w(X,V), V > " + str(pick(1, 3)) + ".");
        switch (pick(0, 2)) {
        case 0: add("r(X) :- dom(X), #count{Y : r(Y), e(Y,X)} >= " + str(k) + "."); break;
        case 1: add("r(X) :- dom(X), #sum{V,Y : r(Y), e(Y,X), w(Y,V)} >= " + str(k + 1) + "."); break;
        default: add("r(X) :- dom(X), #max{V : r(Y), e(Y,X), w(Y,V)} > " + str(k) + "."); break;
        }
        if (chance(0.5)) add(":- " + std::string(chance(0.5) ? "not " : "") + "#count{X : r(X)} >= " + str(pick(1, domain)) + ".");
    }

    // Values computed over facts only.
    void assignment()
    {
        add("deg(Y,N) :- dom(Y), N = #count{X : e(X,Y)}.");
        add(":- deg(Y,N), in(Y), N > " + str(pick(0, 2)) + ".");
    }

    std::mt19937_64 rng;
    int domain;
    std::string text;
    std::vector<std::string> lowerHeads;
};

// Keeps one side of every alternative.
std::string resolve(const std::string& s, bool ours)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\x01') {
            out += s[i];
            continue;
        }
        size_t middle = s.find('\x02', i), end = s.find('\x03', middle);
        out += ours ? s.substr(i + 1, middle - i - 1) : s.substr(middle + 1, end - middle - 1);
        i = end;
    }
    return out;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

GENERATED_PROGRAM generateAggregateProgram(uint64_t seed, int scale)
{
    std::string text = AGGREGATE_PROGRAM(seed, scale < 1 ? 1 : scale).generate();
    GENERATED_PROGRAM p;
    p.ours = replaceAll(resolve(text, true), " | ", " v ");
    p.peer = replaceAll(resolve(text, false), " | ", " ; ");
    p.classes = 0;
    return p;
}
