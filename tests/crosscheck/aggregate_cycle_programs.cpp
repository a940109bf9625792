// Random programs with head cycles through monotone aggregates, built from
// small gadgets over a random graph e/2 and weights w/2: saturation whose
// trigger is an aggregate over the guessed atoms, disjunctive guesses
// whose atoms are also derived through recursive aggregates over each
// other, disjunctive rules with a recursive aggregate in the body, and head
// cycles started by a guess. Gadgets may aggregate over the atoms of the
// gadget before them. Outside the cycles, rules, constraints and weak
// constraints hold aggregates of any function and guard form over them.
#include "aggregate_cycle_programs.h"

#include <random>
#include <string>
#include <vector>

#include "aggregate_literals.h"

namespace {

class AGGREGATE_CYCLE_PROGRAM {
public:
    AGGREGATE_CYCLE_PROGRAM(uint64_t seed, int scale) : rng(seed), writer(rng), domain(3 + pick(0, 2) + (scale - 1) * 2) {}

    std::string generate()
    {
        for (int x = 0; x < domain; ++x) {
            add("dom(" + str(x) + ").");
            text += writer.weightFacts(x, 3);
            for (int y = 0; y < domain; ++y)
                if (chance(0.35)) add("e(" + str(x) + "," + str(y) + ").");
        }
        int gadgets = pick(1, 3);
        for (int i = 0; i < gadgets; ++i) {
            switch (pick(0, 3)) {
            case 0: saturation(i); break;
            case 1: disjunctiveLoop(i); break;
            case 2: aggregateInDisjunction(i); break;
            default: guardedCycle(i); break;
            }
        }
        int outsideRules = pick(0, 2);
        for (int i = 0; i < outsideRules; ++i) outside(i);
        int constraints = pick(0, 1);
        for (int i = 0; i < constraints; ++i) {
            if (chance(0.5)) add(":- " + std::string(chance(0.5) ? "not " : "") + aggregate(any(), "", false) + ".");
            else add(":- " + anyAggregate("") + ".");
        }
        if (chance(0.3))
            text += writer.weakConstraints([&](const std::string& v) { return anyAggregate(v); },
                                           [&](const std::string& v) { return any() + "(" + v + ")"; }, "X");
        return text;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static std::string str(int v) { return std::to_string(v); }
    void add(const std::string& line) { text += line + "\n"; }
    const std::string& any() { return unary[pick(0, static_cast<int>(unary.size()) - 1)]; }

    // A monotone aggregate over pred(Y), joined with e(Y, global) when a
    // global variable is given; when allowed, now and then negated or
    // anti-monotone instead.
    std::string aggregate(const std::string& pred, const std::string& global, bool mayNegate)
    {
        std::string cond = pred + "(Y)";
        if (!global.empty() && chance(0.6)) cond += ", e(Y," + global + ")";
        if (mayNegate && chance(0.15)) return writer.literal("Y", cond, domain, AS_ANTIMONOTONE);
        return writer.literal("Y", cond, domain, AS_MONOTONE, mayNegate ? 0.15 : 0);
    }

    // Any aggregate over the atoms defined so far, for statements outside
    // every cycle: elements may hold negative literals too.
    std::string anyAggregate(const std::string& global)
    {
        std::string cond = any() + "(Y)";
        if (!global.empty() && chance(0.5)) cond += ", e(Y," + global + ")";
        if (chance(0.3)) cond += ", not " + any() + "(Y)";
        return writer.literal("Y", cond, domain, AS_ANY, 0.3);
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

    // A head cycle s(X), t(X) started by a disjunction under a guess by
    // strong negation or through an even loop: with the guess false the
    // cycle's atoms are simply false.
    void guardedCycle(int i)
    {
        std::string g = "g" + str(i), s = "s" + str(i), t = "t" + str(i);
        std::string other = chance(0.5) ? "-" + g : "n" + g;
        add(g + "(X) :- dom(X), not " + other + "(X).\n" + other + "(X) :- dom(X), not " + g + "(X).");
        unary.push_back(other);
        add(s + "(X) | " + t + "(X) :- " + g + "(X).");
        add(s + "(X) :- " + t + "(X).");
        add(t + "(X) :- " + s + "(X).");
        unary.push_back(s);
        unary.push_back(t);
    }

    // A rule outside every cycle over any aggregate of what is defined so
    // far; required now and then by a constraint.
    void outside(int i)
    {
        std::string o = "o" + str(i);
        if (chance(0.5)) {
            add(o + " :- " + anyAggregate("") + ".");
            if (chance(0.4)) add(":- " + std::string(chance(0.3) ? "" : "not ") + o + ".");
        } else {
            add(o + "(X) :- dom(X), " + anyAggregate("X") + ".");
            if (chance(0.4)) add(":- " + any() + "(X), not " + o + "(X).");
        }
    }

    std::mt19937_64 rng;
    AGGREGATE_WRITER writer;
    int domain;
    std::string text;
    std::vector<std::string> unary;  // the unary predicates defined so far
};

}  // namespace

GENERATED_PROGRAM generateAggregateCycleProgram(uint64_t seed, int scale)
{
    return bothSyntaxes(AGGREGATE_CYCLE_PROGRAM(seed, scale < 1 ? 1 : scale).generate());
}
