// Aggregate literals in both syntaxes; see aggregate_literals.h. Values
// mean the same to both solvers: a set of tuples of the terms before ':',
// the first of which is the value.
#include "aggregate_literals.h"

namespace {

std::string str(long long v) { return std::to_string(v); }

// Continues after each inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty.
std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// Keeps one side of every alternative.
std::string resolve(const std::string& s, bool ours)
{
    // "a\x01b\x02c\x03d" becomes "abd" for our side and "acd" for the peer. Alternatives must not
    // nest, since the first \x03 after the middle marker ends the whole one.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\x01') {
            out += s[i];
            continue;
        }
        size_t middle = s.find('\x02', i), end = s.find('\x03', middle);
        out += ours ? s.substr(i + 1, middle - i - 1) : s.substr(middle + 1, end - middle - 1);
        // The loop's own increment then steps past the closing marker.
        i = end;
    }
    return out;
}

}  // namespace

std::string alternative(const std::string& ours, const std::string& peer)
{
    return "\x01" + ours + "\x02" + peer + "\x03";
}

GENERATED_PROGRAM bothSyntaxes(const std::string& text)
{
    GENERATED_PROGRAM p;
    // Runs after the alternatives are resolved, so disjunctions inside them are translated too.
    // The symbol is found only with a blank on both sides.
    p.ours = replaceAll(resolve(text, true), " | ", " v ");
    p.peer = replaceAll(resolve(text, false), " | ", " ; ");
    p.classes = 0;
    p.optimize = text.find(":~ ") != std::string::npos;
    // The peer optimises (and prints only optimal answer sets) even when
    // grounding has decided every weak constraint.
    if (p.optimize) p.peer += ":~ #true. [1@1,always]\n";
    return p;
}

std::string AGGREGATE_WRITER::weightFacts(int x, int maxWeight)
{
    // An exponent of 2 gives wt(x,4,2): the power for our product, the exponent for the peer's
    // sum.
    int e = pick(0, 2);
    return "w(" + str(x) + "," + str(pick(0, maxWeight)) + ").\nwt(" + str(x) + "," + str(1 << e) + "," + str(e) + ").\n";
}

// The guards of a literal over ours/peer, both given in full. With powers,
// our values are 2^n where the peer's are n (the peer sums exponents).
// Our absent guards are 0 and 2147483647; the peer's #min and #max of no
// element lie beyond every guard only when both guards are written.
std::string AGGREGATE_WRITER::guarded(const std::string& ours, const std::string& peer, int top, bool extreme,
                                      bool powers)
{
    // l never exceeds u, so the closed range is never empty. The strict form goes up to u + 2 for
    // the same reason: l = u = 3 gives 3 < a < 5, which still admits 4.
    int l = pick(0, top / 2), u = pick(l, top);
    // With powers, 3 is written as 8 for us and 3 for the peer. Powers of two keep the order of
    // their exponents, so both comparisons agree.
    auto n = [&](int v) { return powers ? alternative(str(1LL << v), str(v)) : str(v); };
    std::string a = ours == peer ? ours : alternative(ours, peer);
    // The peer's bounds are inclusive, so "> 2" becomes "3 <= ... <= 2147483647". This wraps a in
    // an alternative, so extreme requires ours and peer to be equal, or alternatives would nest.
    auto both = [&](const std::string& one, const std::string& lower, const std::string& upper) {
        return extreme ? alternative(one, lower + " <= " + peer + " <= " + upper) : one;
    };
    switch (pick(0, 6)) {
    case 0: return n(l) + " <= " + a + " <= " + n(u);
    case 1: return both(a + " >= " + n(l), str(l), "2147483647");
    case 2: return both(a + " > " + n(l), str(l + 1), "2147483647");
    case 3: return both(a + " < " + n(u + 1), "0", str(u));
    case 4: return both(a + " <= " + n(u), "0", str(u));
    case 5: return n(l) + " < " + a + " < " + n(u + 2);
    default: return a + " = " + n(l);
    }
}

std::string AGGREGATE_WRITER::literal(const std::string& variable, const std::string& condition, int domain,
                                      AGGREGATE_SHAPE shape, double negate)
{
    const std::string& v = variable;
    // V, P and E are used inside the elements here, so neither the variable nor the condition may
    // use these names for something else.
    std::string weighted = condition + ", w(" + v + ",V)";
    std::string product = "#times{P," + v + " : " + condition + ", wt(" + v + ",P,E)}";
    // The variable in the tuple keeps elements with equal exponents apart. Powers 2 and 4 multiply
    // to 8 while their exponents 1 and 2 sum to 3.
    std::string exponents = "#sum{E," + v + " : " + condition + ", wt(" + v + ",P,E)}";
    std::string no = chance(negate) ? "not " : "";
    // Every form here is false for the empty set and can only become true as elements are added,
    // because weights are at least 0 and powers at least 1. A nonzero negate reverses that
    // direction.
    if (shape == AS_MONOTONE) {
        switch (pick(0, 5)) {
        case 0:
        case 1: return no + "#count{" + v + " : " + condition + "} >= " + str(pick(1, domain / 2 + 1));
        case 2: return no + "#sum{V," + v + " : " + weighted + "} " + (chance(0.5) ? ">= " : "> ") + str(pick(1, 2 * domain));
        case 3: return no + "#max{V : " + weighted + "} >= " + str(pick(1, 3));
        case 4: return no + "#min{V : " + weighted + "} <= " + str(pick(0, 2));
        default: {
            int k = pick(1, domain);
            return no + alternative(product + " >= " + str(1LL << k), exponents + " >= " + str(k));
        }
        }
    }
    // These upper guards all hold for the empty set, whose count and sum are 0 and whose product
    // is 1.
    if (shape == AS_ANTIMONOTONE) {
        switch (pick(0, 3)) {
        case 0:
        case 1: return no + "#count{" + v + " : " + condition + "} <= " + str(pick(0, domain / 2));
        case 2: return no + "#sum{V," + v + " : " + weighted + "} " + (chance(0.5) ? "<= " : "< ") + str(pick(1, 2 * domain));
        default: {
            int k = pick(0, domain);
            return no + alternative(product + " <= " + str(1LL << k), exponents + " <= " + str(k));
        }
        }
    }
    std::string a;
    int top = domain;
    bool extreme = false, powers = false;
    switch (pick(0, 6)) {
    case 0:
    case 1: a = "#count{" + v + " : " + condition + "}"; break;
    case 2: a = "#sum{V," + v + " : " + weighted + "}", top = 4 * domain; break;
    // Without the variable in the tuple, equal weights count once: two elements of weight 3 sum to
    // 3 here, but to 6 in the case above.
    case 3: a = "#sum{V : " + weighted + "}", top = 4 * domain; break;
    case 4: a = "#min{V : " + weighted + "}", top = 4, extreme = true; break;
    case 5: a = "#max{V," + v + " : " + weighted + "}", top = 4, extreme = true; break;
    default: powers = true; break;
    }
    // The cap keeps the largest guard at 2^22, well within a 32-bit integer.
    if (powers) return no + guarded(product, exponents, top < 20 ? top : 20, false, true);
    return no + guarded(a, a, top, extreme, false);
}

std::string AGGREGATE_WRITER::weak(const std::string& body, const std::string& variable, int weight, int level)
{
    // The running number keeps the peer from merging equal weights, levels and variable values of
    // different statements into a single payment. It also keeps these tuples distinct from the
    // "always" tuple.
    std::string tuple = str(++weakStatements) + (variable.empty() ? "" : "," + variable);
    return ":~ " + body + ". " +
           alternative("[" + str(weight) + ":" + str(level) + "]", "[" + str(weight) + "@" + str(level) + "," + tuple + "]");
}

std::string AGGREGATE_WRITER::weakConstraints(const std::function<std::string(const std::string&)>& literalOver,
                                              const std::function<std::string(const std::string&)>& atomOver,
                                              const std::string& variable)
{
    std::string text;
    int n = pick(1, 3);
    for (int i = 0; i < n; ++i) {
        int weight = pick(1, 3), level = pick(1, 2);
        switch (pick(0, 2)) {
        case 0: text += weak(literalOver(""), "", weight, level); break;
        // dom binds the variable, which an aggregate guard and its elements would leave unbound.
        case 1: text += weak("dom(" + variable + "), " + literalOver(variable), variable, weight, level); break;
        default: text += weak(atomOver(variable), variable, weight, level); break;
        }
        text += "\n";
    }
    return text;
}
