// Built-in predicates as the grounder evaluates them: every solution of an
// arithmetic literal within [0, #maxint], in enumeration order, including
// the zero-factor, repeated-variable and out-of-range cases, and the order
// used by comparisons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "core/atom.h"
#include "grounding/builtins.h"

namespace {

// "X", "Y", "Z" are variables 0, 1, 2; other texts are integers, or
// constants when they start with a letter.
TERM term(const std::string& t)
{
    if (t == "X" || t == "Y" || t == "Z") return TERM::variable(t[0] - 'X');
    if (isalpha(static_cast<unsigned char>(t[0]))) return TERM::constant(t);
    return TERM::integer(std::stoll(t));
}

// Every solution, as the bound variables "X=1 Y=2", or "true" for a
// solution that binds nothing.
std::vector<std::string> solutions(unsigned predicate, std::vector<std::string> args, int maxint)
{
    registerBuiltins();
    MaxInteger = maxint;
    TERMS terms;
    for (const std::string& a : args) terms.push_back(term(a));
    ATOM atom(predicate, terms);
    TERM substitution[64];
    for (TERM& t : substitution) t = TERM::null();
    BUILTIN_CELL cell;
    cell.prepare(atom, substitution);
    std::vector<std::string> out;
    uint64_t bound;
    while (cell.next(substitution, bound) && out.size() < 50) {
        std::string s;
        for (unsigned v = 0; v < 3; ++v)
            if (bound >> v & 1) s += std::string(s.empty() ? "" : " ") + char('X' + v) + "=" + std::to_string(substitution[v].getInt());
        out.push_back(s.empty() ? "true" : s);
        for (unsigned v = 0; v < 3; ++v)
            if (bound >> v & 1) substitution[v] = TERM::null();
    }
    return out;
}

using V = std::vector<std::string>;

TEST(GroundBuiltins, ArithmeticSolutions)
{
    struct CASE {
        unsigned predicate;
        V args;
        int maxint;
        V expected;
    } cases[] = {
        {BI_INT, {"X"}, 3, {"X=0", "X=1", "X=2", "X=3"}},
        {BI_INT, {"7"}, 5, {}},
        {BI_PLUS, {"X", "Y", "3"}, 5, {"X=0 Y=3", "X=1 Y=2", "X=2 Y=1", "X=3 Y=0"}},
        {BI_TIMES, {"X", "Y", "6"}, 6, {"X=1 Y=6", "X=2 Y=3", "X=3 Y=2", "X=6 Y=1"}},
        // A quotient above #maxint for small X must not end the search.
        {BI_TIMES, {"X", "Y", "6"}, 4, {"X=2 Y=3", "X=3 Y=2"}},
        // Zero products: every value that makes the product true.
        {BI_TIMES, {"X", "0", "0"}, 2, {"X=0", "X=1", "X=2"}},
        {BI_TIMES, {"X", "Y", "0"}, 2, {"X=0 Y=0", "X=0 Y=1", "X=0 Y=2", "X=1 Y=0", "X=2 Y=0"}},
        {BI_TIMES, {"0", "X", "5"}, 9, {}},
        {BI_SUCC, {"X", "X"}, 5, {}},
        {BI_SUCC, {"X", "Y"}, 2, {"X=0 Y=1", "X=1 Y=2"}},
        {BI_PLUS, {"X", "X", "4"}, 9, {"X=2"}},
        {BI_PLUS, {"X", "0", "X"}, 2, {"X=0", "X=1", "X=2"}},
        {BI_TIMES, {"X", "X", "9"}, 9, {"X=3"}},
        {BI_TIMES, {"X", "2", "Z"}, 5, {"X=0 Z=0", "X=1 Z=2", "X=2 Z=4"}},
        {BI_PLUS, {"X", "Y", "Z"}, 1, {"X=0 Y=0 Z=0", "X=1 Y=0 Z=1", "X=0 Y=1 Z=1"}},
        // Products are computed in 128 bits: no wrap into the range.
        {BI_TIMES, {"65536", "65536", "Z"}, 999999999, {}},
        {BI_TIMES, {"65536", "65536", "0"}, 999999999, {}},
        {BI_PLUS, {"999999999", "1", "Z"}, 999999999, {}},
        {BI_TIMES, {"30000", "30000", "Z"}, 999999999, {"Z=900000000"}},
        {BI_PLUS, {"a", "1", "Z"}, 5, {}},
    };
    for (const CASE& c : cases) {
        std::string name = builtin_name[c.predicate];
        for (const std::string& a : c.args) name += " " + a;
        EXPECT_EQ(solutions(c.predicate, c.args, c.maxint), c.expected) << name << " #maxint=" << c.maxint;
    }
}

TEST(GroundBuiltins, Comparisons)
{
    struct CASE {
        unsigned predicate;
        V args;
        V expected;
    } cases[] = {
        {BI_LT, {"9", "10"}, {"true"}},
        {BI_LT, {"abc", "1"}, {"true"}},      // constants before integers
        {BI_LT, {"b", "a"}, {}},              // byte-wise, not by first appearance
        {BI_GE, {"2147483647", "0"}, {"true"}},
        {BI_NEQ, {"a", "a"}, {}},
        {BI_EQ, {"X", "3"}, {"X=3"}},         // an unbound side is assigned
        {BI_EQ, {"X", "Y"}, {}},
    };
    TERM::constant("b");  // interned before "a"
    for (const CASE& c : cases) {
        std::string name = builtin_name[c.predicate];
        for (const std::string& a : c.args) name += " " + a;
        EXPECT_EQ(solutions(c.predicate, c.args, 10), c.expected) << name;
    }
}

}  // namespace
