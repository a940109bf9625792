// Safety: which literals bind variables, and whether every variable of a
// statement is bound. The bound variables are collected once per body, so
// the check is linear in the size of the statement.
#include "parser/safety.h"

#include <vector>

#include "core/aggregate.h"

namespace {

// Works out which variables a body binds and tests the remaining terms against that set. Each
// check first lets markAll fill a table of flags indexed by variable number, then looks terms up
// in it, so a literal may use a variable that is bound further right. The table grows on demand,
// and an index beyond its end counts as unbound. The isSafe overloads and safeWeights give a yes
// or no, while UnsafeVariables walks the body in the same way but collects the offending indices.
void mark(std::vector<char>& saved, const TERM& t)
{
    if (!t.isVar()) return;
    if (t.index >= saved.size()) saved.resize(t.index + 1, 0);
    saved[t.index] = 1;
}

bool isSaved(const std::vector<char>& saved, const TERM& t)
{
    // Terms that are not variables need no binding and always pass.
    return !t.isVar() || (t.index < saved.size() && saved[t.index]);
}

bool argumentsSaved(const ATOM& atom, const std::vector<char>& saved)
{
    for (const TERM& t : atom.getParams())
        if (!isSaved(saved, t)) return false;
    return true;
}

template <class Literals>
void markAll(const Literals& literals, std::vector<char>& saved)
{
    for (const LITERAL& l : literals) {
        if (l.negative) continue;
        const ATOM& atom = l.atom;
        if (atom.isAggregate()) {
            // An assignment aggregate binds just its lower guard; variables inside its braces stay
            // local to it.
            if (atom.getAggregate().isAssignment) mark(saved, atom.getAggregate().lowerGuard);
        } else if (isBindingLiteral(l)) {
            for (const TERM& t : atom.getParams()) mark(saved, t);
        } else if (atom.getIndex() == BI_EQ && atom.getParams().size() == 2) {
            // X == c binds X to the constant c.
            const TERM& a = atom.getParams()[0];
            const TERM& b = atom.getParams()[1];
            // Only a constant or integer on the other side binds. With X == Y, Y == 3 the single
            // pass marks Y, but X stays unbound because bindings are not passed on through
            // equalities.
            if (a.isVar() && (b.isConst() || b.isInt())) mark(saved, a);
            if (b.isVar() && (a.isConst() || a.isInt())) mark(saved, b);
        }
    }
}

template <class Literals>
bool nonBindingLiteralsSafe(const Literals& literals, const std::vector<char>& saved)
{
    for (const LITERAL& l : literals) {
        if (isBindingLiteral(l)) continue;
        const ATOM& atom = l.atom;
        if (!atom.isAggregate()) {
            if (!argumentsSaved(atom, saved)) return false;
            continue;
        }
        const AGGREGATEATOM& aggregate = atom.getAggregate();
        if (!isSaved(saved, aggregate.lowerGuard) || !isSaved(saved, aggregate.upperGuard)) return false;
        const std::vector<LITERAL>& inner = aggregate.getFunction().conjunction;
        // The copy lets inner literals use outer bindings while keeping their own from leaking
        // into the literals that follow.
        std::vector<char> innerSaved = saved;
        markAll(inner, innerSaved);
        for (const LITERAL& m : inner)
            if (!isBindingLiteral(m) && !m.atom.isAggregate() && !argumentsSaved(m.atom, innerSaved)) return false;
    }
    return true;
}

void noteUnsafe(const std::vector<char>& saved, const TERM& t, std::vector<unsigned>& unsafe)
{
    if (isSaved(saved, t)) return;
    // The linear search drops repeats and keeps the order in which variables were first noted.
    for (unsigned u : unsafe)
        if (u == t.index) return;
    unsafe.push_back(t.index);
}

}  // namespace

std::vector<unsigned> UnsafeVariables(const CONJUNCTION& body, const TERMS& outside)
{
    std::vector<char> saved;
    markAll(body, saved);
    std::vector<unsigned> unsafe;
    // Outside terms go first, so unbound head or weight variables precede those of the body in the
    // result.
    for (const TERM& t : outside) noteUnsafe(saved, t, unsafe);
    for (const LITERAL& l : body) {
        if (isBindingLiteral(l)) continue;
        const ATOM& atom = l.atom;
        if (!atom.isAggregate()) {
            for (const TERM& t : atom.getParams()) noteUnsafe(saved, t, unsafe);
            continue;
        }
        const AGGREGATEATOM& aggregate = atom.getAggregate();
        noteUnsafe(saved, aggregate.lowerGuard, unsafe);
        noteUnsafe(saved, aggregate.upperGuard, unsafe);
        const std::vector<LITERAL>& inner = aggregate.getFunction().conjunction;
        std::vector<char> innerSaved = saved;
        markAll(inner, innerSaved);
        for (const LITERAL& m : inner)
            if (!isBindingLiteral(m) && !m.atom.isAggregate())
                for (const TERM& t : m.atom.getParams()) noteUnsafe(innerSaved, t, unsafe);
    }
    return unsafe;
}

bool isBindingLiteral(const LITERAL& literal)
{
    if (literal.negative) return false;
    const ATOM& atom = literal.atom;
    if (atom.isAggregate()) return atom.getAggregate().isAssignment;
    // Among builtins, those numbered up to BI_GE only test values, so this line depends on the
    // order of the enumeration.
    if (atom.getIndex() < BUILTIN_COUNT) return atom.getIndex() > BI_GE;
    return true;
}

bool Saves(const CONJUNCTION& body, const TERM& x)
{
    std::vector<char> saved;
    markAll(body, saved);
    // The isVar test is needed because isSaved is also true for constants, which nothing binds.
    return isSaved(saved, x) && x.isVar();
}

bool isSafe(const CONJUNCTION& body)
{
    std::vector<char> saved;
    markAll(body, saved);
    return nonBindingLiteralsSafe(body, saved);
}

bool isSafe(const RULE& rule)
{
    std::vector<char> saved;
    markAll(rule.body, saved);
    // With an empty body nothing is marked, so a fact passes only if its arguments contain no
    // variables.
    for (const ATOM& head : rule.head)
        if (!argumentsSaved(head, saved)) return false;
    return nonBindingLiteralsSafe(rule.body, saved);
}

bool safeWeights(const TERM& weight, const TERM& level, const CONJUNCTION& body)
{
    std::vector<char> saved;
    markAll(body, saved);
    // Looks at the two terms alone; the body's own safety needs a separate isSafe call.
    return isSaved(saved, weight) && isSaved(saved, level);
}
