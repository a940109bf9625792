// Random aggregate literals for the aggregate cross-checks, written once
// with placeholders where the two syntaxes differ: the disjunction symbol,
// the guards of #min and #max, #times (the peer has no product, so its
// elements are powers of two and the peer sums their exponents) and the
// tuples of weak constraints.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "program_generator.h"

// How an aggregate may act on its set.
enum AGGREGATE_SHAPE {
    AS_MONOTONE,      // true stays true as elements become true (lower guards only)
    AS_ANTIMONOTONE,  // true stays true as elements become false (#count, #sum, #times under an upper guard)
    AS_ANY            // every function and guard form, also negated
};

class AGGREGATE_WRITER {
public:
    explicit AGGREGATE_WRITER(std::mt19937_64& rng) : rng(rng) {}

    // The weight facts of element x: w(x,V) with V in 0..maxWeight, and
    // wt(x,2^E,E) for products.
    std::string weightFacts(int x, int maxWeight);

    // An aggregate literal over the elements `variable : condition`;
    // condition binds variable. domain bounds the guards. Literals are
    // negated with probability negate.
    std::string literal(const std::string& variable, const std::string& condition, int domain, AGGREGATE_SHAPE shape,
                        double negate = 0);

    // One to three weak constraints, on aggregate literals and on plain
    // atoms so that the optimum weighs both: literalOver(v) is an aggregate
    // literal with the global variable v ("" for none), atomOver(v) an atom
    // over v; v is bound by dom(v). Each ground instance is paid on its own
    // (the peer's tuple names the statement and the variable).
    std::string weakConstraints(const std::function<std::string(const std::string&)>& literalOver,
                                const std::function<std::string(const std::string&)>& atomOver,
                                const std::string& variable);

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::string guarded(const std::string& ours, const std::string& peer, int top, bool extreme, bool powers);
    std::string weak(const std::string& body, const std::string& variable, int weight, int level);

    std::mt19937_64& rng;
    int weakStatements = 0;
};

// Text that differs between the two syntaxes.
std::string alternative(const std::string& ours, const std::string& peer);

// The program in both syntaxes: one side of every alternative, and " | "
// as each solver writes disjunction.
GENERATED_PROGRAM bothSyntaxes(const std::string& text);
