// Random aggregate programs: guessed atoms (by disjunction, by negation
// through an even loop, by strong negation), a head cycle over a guess,
// and rules, constraints and weak constraints with aggregate literals of
// every function and guard form over them. Elements may hold negative
// literals, also complementary pairs and strongly negated atoms.
// Recursion runs through monotone aggregates only, where both solvers'
// semantics agree.
#include "aggregate_programs.h"

#include <random>
#include <string>
#include <vector>

#include "aggregate_literals.h"

namespace {

class AGGREGATE_PROGRAM {
public:
    AGGREGATE_PROGRAM(uint64_t seed, int scale) : rng(seed), writer(rng), domain(3 + pick(0, 2) + (scale - 1) * 2) {}

    std::string generate()
    {
        for (int x = 0; x < domain; ++x) {
            add("dom(" + str(x) + ").");
            text += writer.weightFacts(x, 4);
            for (int y = 0; y < domain; ++y)
                if (chance(0.3)) add("e(" + str(x) + "," + str(y) + ").");
        }
        add("in(X) | out(X) :- dom(X).");
        elements.push_back("in");
        if (chance(0.5)) guess("in2(X) | out2(X) :- dom(X), in(X).", {"in2"});
        if (chance(0.4)) guess("g(X) :- dom(X), not ng(X).\nng(X) :- dom(X), not g(X).", {"g", "ng"});
        if (chance(0.4)) guess("s(X) :- dom(X), not -s(X).\n-s(X) :- dom(X), not s(X).", {"s", "-s"});
        if (chance(0.4)) headCycle();
        int rules = pick(2, 5);
        for (int i = 0; i < rules; ++i) derived(i);
        int constraints = pick(0, 2);
        for (int i = 0; i < constraints; ++i) {
            if (chance(0.3)) add(":- dom(Y), " + literal("Y") + ".");
            else add(":- " + literal("") + ".");
        }
        if (chance(0.5)) recursive();
        if (chance(0.4)) assignment();
        if (chance(0.3))
            text += writer.weakConstraints([&](const std::string& v) { return literal(v); },
                                           [&](const std::string& v) { return anyElement() + "(" + v + ")"; }, "Y");
        return text;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    static std::string str(int v) { return std::to_string(v); }
    void add(const std::string& line) { text += line + "\n"; }
    const std::string& anyElement() { return elements[pick(0, static_cast<int>(elements.size()) - 1)]; }

    void guess(const std::string& rules, std::initializer_list<const char*> predicates)
    {
        add(rules);
        for (const char* p : predicates) elements.push_back(p);
    }

    // A head cycle started by a guess: aggregates over its atoms sit in
    // rules outside the cycle.
    void headCycle()
    {
        add("hc(X) | hd(X) :- " + anyElement() + "(X).");
        add("hc(X) :- hd(X).");
        add("hd(X) :- hc(X).");
        elements.push_back("hc");
    }

    // The elements X : ... of an aggregate, joined with e(X, global) now
    // and then; negative literals over any element predicate, sometimes
    // the complement of a literal already there.
    std::string condition(const std::string& global)
    {
        std::string first = anyElement();
        std::string cond = first + "(X)";
        if (!global.empty() && chance(0.5)) cond += ", e(X," + global + ")";
        if (chance(0.25)) cond += ", not " + anyElement() + "(X)";
        if (chance(0.08)) cond += ", not " + first + "(X)";
        if (chance(0.08)) {
            std::string p = anyElement();
            cond += ", " + p + "(X), not " + p + "(X)";
        }
        return cond;
    }

    std::string literal(const std::string& global)
    {
        return writer.literal("X", condition(global), domain, AS_ANY, 0.3);
    }

    void derived(int i)
    {
        std::string head = "h" + str(i);
        if (chance(0.5)) {
            add(head + "(Y) :- dom(Y), " + literal("Y") + ".");
        } else {
            add(head + " :- " + literal("") + ".");
            head += "x";
            add(head + "(X) :- in(X), " + std::string(chance(0.5) ? "not " : "") + "h" + str(i) + ".");
        }
        elements.push_back(head);
    }

    // Monotone aggregates through recursion.
    void recursive()
    {
        int k = pick(1, 3);
        add("r(X) :- in(X), w(X,V), V > " + str(pick(1, 3)) + ".");
        std::string cond = "r(Y), e(Y,X)";
        add("r(X) :- dom(X), " + writer.literal("Y", cond, domain, AS_MONOTONE) + ".");
        if (chance(0.3)) add("r(X) :- dom(X), #count{Y : r(Y), e(Y,X)} >= " + str(k) + ".");
        if (chance(0.5)) add(":- " + std::string(chance(0.5) ? "not " : "") + "#count{X : r(X)} >= " + str(pick(1, domain)) + ".");
        elements.push_back("r");
    }

    // Values computed over facts only.
    void assignment()
    {
        add("deg(Y,N) :- dom(Y), N = #count{X : e(X,Y)}.");
        add(":- deg(Y,N), in(Y), N > " + str(pick(0, 2)) + ".");
    }

    std::mt19937_64 rng;
    AGGREGATE_WRITER writer;
    int domain;
    std::string text;
    std::vector<std::string> elements;  // unary predicates over dom, usable in elements
};

}  // namespace

GENERATED_PROGRAM generateAggregateProgram(uint64_t seed, int scale)
{
    return bothSyntaxes(AGGREGATE_PROGRAM(seed, scale < 1 ? 1 : scale).generate());
}
