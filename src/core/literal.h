// Rule templates shared by the non-ground program (over ATOM) and the ground
// program (over GATOM): literals, conjunctions with positive literals first,
// disjunctive heads, rules, constraints and weak constraints.
#pragma once

#include <ostream>
#include <type_traits>
#include <vector>

#include "core/origins.h"
#include "core/term.h"

class GATOM;

// Where a statement was read (core/origins.h). Only the program before
// grounding keeps it: a ground rule costs no more for it.
struct STATEMENT_ORIGIN {
    ORIGIN_INDEX index = NO_ORIGIN;
};
struct NO_STATEMENT_ORIGIN {};
template <class A>
using ORIGIN_OF = std::conditional_t<std::is_same_v<A, GATOM>, NO_STATEMENT_ORIGIN, STATEMENT_ORIGIN>;

template <class A>
struct TLITERAL {
    A atom;
    bool negative = false;

    TLITERAL() = default;
    TLITERAL(const A& a, bool neg) : atom(a), negative(neg) {}
    TLITERAL(A&& a, bool neg) : atom(std::move(a)), negative(neg) {}

    bool isNegative() const { return negative; }
    const A& getAtom() const { return atom; }
    A& getAtom() { return atom; }
    bool operator==(const TLITERAL& o) const { return negative == o.negative && atom == o.atom; }
};

// Body: all positive literals first (insertion order), then the negative
// ones (insertion order); negBegin is the first negative position.
template <class L>
class TCONJUNCTION {
public:
    using iterator = typename std::vector<L>::iterator;
    using const_iterator = typename std::vector<L>::const_iterator;

    void add(const L& literal)
    {
        if (literal.negative) {
            items.push_back(literal);
        } else {
            items.insert(items.begin() + negBegin, literal);
            ++negBegin;
        }
    }
    // Adds unless an equal literal of the same sign is present; returns the
    // position of the literal.
    size_t addUnique(const L& literal)
    {
        size_t from = literal.negative ? negBegin : 0, to = literal.negative ? items.size() : negBegin;
        for (size_t i = from; i < to; ++i)
            if (items[i] == literal) return i;
        add(literal);
        return literal.negative ? items.size() - 1 : negBegin - 1;
    }
    void recomputeNegBegin()
    {
        negBegin = 0;
        while (negBegin < items.size() && !items[negBegin].negative) ++negBegin;
    }
    void erase(size_t i)
    {
        if (i < negBegin) --negBegin;
        items.erase(items.begin() + i);
    }
    void clear() { items.clear(); negBegin = 0; }

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const L& operator[](size_t i) const { return items[i]; }
    L& operator[](size_t i) { return items[i]; }
    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    iterator pos_begin() { return items.begin(); }
    iterator pos_end() { return items.begin() + negBegin; }
    iterator neg_begin() { return items.begin() + negBegin; }
    iterator neg_end() { return items.end(); }
    const_iterator pos_begin() const { return items.begin(); }
    const_iterator pos_end() const { return items.begin() + negBegin; }
    const_iterator neg_begin() const { return items.begin() + negBegin; }
    const_iterator neg_end() const { return items.end(); }
    size_t posSize() const { return negBegin; }
    size_t negSize() const { return items.size() - negBegin; }
    size_t getNegBegin() const { return negBegin; }

    // Direct access for code that rebuilds a body wholesale; callers must
    // call recomputeNegBegin() afterwards.
    std::vector<L>& raw() { return items; }

private:
    std::vector<L> items;
    size_t negBegin = 0;
};

template <class A>
using TDISJUNCTION = std::vector<A>;

// A rule is a head and a body; an empty body means "no body" (facts,
// disjunctive facts, and ground rules whose body was simplified away).
template <class A, class L>
struct TRULE {
    TDISJUNCTION<A> head;
    TCONJUNCTION<L> body;
    [[no_unique_address]] ORIGIN_OF<A> origin;

    TRULE() = default;
    TRULE(TDISJUNCTION<A> h, TCONJUNCTION<L> b) : head(std::move(h)), body(std::move(b)) {}
    bool hasBody() const { return !body.empty(); }
};

template <class L>
struct TCONSTRAINT {
    TCONJUNCTION<L> body;
    bool generated = false;  // consistency constraint of strong negation
    [[no_unique_address]] ORIGIN_OF<decltype(L::atom)> origin;

    TCONSTRAINT() = default;
    explicit TCONSTRAINT(TCONJUNCTION<L> b, bool gen = false) : body(std::move(b)), generated(gen) {}
};

template <class L>
struct TWEAKCONSTRAINT : TCONSTRAINT<L> {
    TERM weight;  // VARIABLE, or INTEGER holding the weight in thousandths
    TERM level;   // VARIABLE, or INTEGER holding the level (not scaled)

    TWEAKCONSTRAINT() = default;
    TWEAKCONSTRAINT(TCONJUNCTION<L> b, TERM w, TERM l) : TCONSTRAINT<L>(std::move(b)), weight(w), level(l) {}
};

// The rules of one dependency-graph component (not owned).
template <class R>
using TPROGRAM = std::vector<R*>;
