// Random programs with head cycles through monotone aggregates, built from
// small gadgets over a random graph e/2 and weights w/2: saturation whose
// trigger is an aggregate over the guessed atoms, disjunctive guesses
// whose atoms are also derived through recursive aggregates over each
// other, and disjunctive rules with a recursive aggregate in the body.
// Gadgets may aggregate over the atoms of the gadget before them.
#include "aggregate_cycle_programs.h"

#include <random>
#include <string>
#include <vector>

namespace {

class AGGREGATE_CYCLE_PROGRAM {
public:
    AGGREGATE_CYCLE_PROGRAM(uint64_t seed, int scale) : rng(seed), domain(3 + pick(0, 2) + (scale - 1) * 2) {}

    std::string generate()
    {
        for (int x = 0; x < domain; ++x) {
            add("dom(" + str(x) + ").");
            add("w(" + str(x) + "," + str(pick(0, 3)) + ").");
            for (int y = 0; y < domain; ++y)
                if (chance(0.35)) add("e(" + str(x) + "," + str(y) + ").");
        }
        int gadgets = pick(1, 3);
        for (int i = 0; i < gadgets; ++i) {
            switch (pick(0, 2)) {
            case 0: saturation(i); break;
            case 1: disjunctiveLoop(i); break;
            default: aggregateInDisjunction(i); break;
            }
        }
        int constraints = pick(0, 2);
        for (int i = 0; i < constraints; ++i) add(":- " + std::string(chance(0.5) ? "not " : "") + aggregate(any(), "", false) + ".");
        return text;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static std::string str(int v) { return std::to_string(v); }
    void add(const std::string& line) { text += line + "\n"; }
    const std::string& any() { return unary[pick(0, static_cast<int>(unary.size()) - 1)]; }

    // A monotone aggregate over pred(Y), joined with e(Y, global) when a
    // global variable is given; negated now and then when allowed.
    std::string aggregate(const std::string& pred, const std::string& global, bool mayNegate)
    {
        std::string cond = pred + "(Y)";
        if (!global.empty() && chance(0.6)) cond += ", e(Y," + global + ")";
        int count = domain / 2 + 1, weight = 2 * domain;
        std::string a;
        switch (pick(0, 4)) {
        case 0:
        case 1: a = "#count{Y : " + cond + "} >= " + str(pick(1, count)); break;
        case 2: a = "#sum{V,Y : " + cond + ", w(Y,V)} " + (chance(0.5) ? ">= " : "> ") + str(pick(1, weight)); break;
        case 3: a = "#max{V : " + cond + ", w(Y,V)} >= " + str(pick(1, 3)); break;
        default: a = "#min{V : " + cond + ", w(Y,V)} <= " + str(pick(0, 2)); break;
        }
        return (mayNegate && chance(0.15) ? "not " : "") + a;
    }

    // The set an aggregate of gadget i ranges over: its own atoms, or now
    // and then those of the gadget before.
    std::string over(const std::string& own)
    {
        return unary.empty() || chance(0.6) ? own : unary.back();
    }

    // a(X) v b(X) for every X; s follows from an aggregate over the guess
    // and saturates it. With ":- not s." the program has answer sets only
    // when every guess triggers s.
    void saturation(int i)
    {
        std::string a = "a" + str(i), b = "b" + str(i), s = "s" + str(i);
        add(a + "(X) | " + b + "(X) :- dom(X).");
        add(s + " :- " + aggregate(over(chance(0.5) ? a : b), "", false) + ".");
        if (chance(0.4)) add(s + " :- " + aggregate(over(a), "", false) + ", " + aggregate(b, "", false) + ".");
        add(a + "(X) :- " + s + ", dom(X).");
        add(b + "(X) :- " + s + ", dom(X).");
        if (chance(0.6)) add(":- not " + s + ".");
        unary.push_back(a);
        unary.push_back(b);
    }

    // p(X) v q(X), with p and q also derived from each other along e and
    // through recursive aggregates.
    void disjunctiveLoop(int i)
    {
        std::string p = "p" + str(i), q = "q" + str(i);
        std::string guard = chance(0.3) && !unary.empty() ? ", " + unary.back() + "(X)" : "";
        add(p + "(X) | " + q + "(X) :- dom(X)" + guard + ".");
        add(p + "(X) :- dom(X), " + aggregate(over(p), "X", true) + ".");
        add(q + "(X) :- dom(X), " + aggregate(over(chance(0.5) ? p : q), "X", true) + ".");
        if (chance(0.7)) add(p + "(X) :- " + q + "(Y), e(X,Y).");
        if (chance(0.7)) add(q + "(X) :- " + p + "(Y), e(Y,X).");
        unary.push_back(p);
        unary.push_back(q);
    }

    // A disjunctive rule whose body aggregates over its own head atoms.
    void aggregateInDisjunction(int i)
    {
        std::string r = "r" + str(i), t = "t" + str(i);
        add(r + "(X) | " + t + "(X) :- dom(X), w(X,V), V > " + str(pick(0, 2)) + ".");
        add(r + "(X) | " + t + "(X) :- dom(X), " + aggregate(over(chance(0.5) ? r : t), "X", true) + ".");
        if (chance(0.7)) add(r + "(X) :- " + t + "(Y), e(X,Y).");
        if (chance(0.7)) add(t + "(X) :- " + r + "(Y), e(Y,X).");
        unary.push_back(r);
        unary.push_back(t);
    }

    std::mt19937_64 rng;
    int domain;
    std::string text;
    std::vector<std::string> unary;  // the unary predicates defined so far
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

}  // namespace

GENERATED_PROGRAM generateAggregateCycleProgram(uint64_t seed, int scale)
{
    std::string text = AGGREGATE_CYCLE_PROGRAM(seed, scale < 1 ? 1 : scale).generate();
    GENERATED_PROGRAM p;
    p.ours = replaceAll(text, " | ", " v ");
    p.peer = replaceAll(text, " | ", " ; ");
    p.classes = 0;
    return p;
}
