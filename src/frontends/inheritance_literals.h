// The statement-level pieces of the inheritance rewriting: which predicates
// carry an object identifier (those used both as p and as -p), the
// projections __projp that read "p holds in some object", and the rewriting
// of one body.
#pragma once

#include <vector>

#include "core/program.h"

class OBJECT_PREDICATES {
public:
    // Marks every predicate whose complement is registered and raises its
    // arity by one for the identifier; call once, before any atom is
    // rewritten.
    void init();

    bool carriesObject(unsigned p) const { return p < marked.size() && marked[p]; }
    unsigned arityWithoutObject(unsigned p) const { return originalArity[p]; }
    // Index of the complementary predicate of a marked one.
    unsigned complement(unsigned p) const { return complementOf[p]; }

    // Inserts `id` as first argument when the atom's predicate is marked.
    void addObject(ATOM& atom, const TERM& id) const;

    // Rewrites the literals of a body over marked predicates: a positive
    // literal gets the fresh variable `next`, `next` + 1, ... as its object
    // when `freshObjects`, otherwise it reads "in some object" (__projp);
    // a negated literal and a literal inside an aggregate always read "in
    // some object". The rules defining new projections go to `generated`.
    void rewriteBody(CONJUNCTION& body, bool freshObjects, unsigned next, RULES& generated);
    // How many fresh variables rewriteBody(body, true, ...) takes.
    unsigned freshVariablesNeeded(const CONJUNCTION& body) const;

private:
    unsigned projection(unsigned p, RULES& generated);

    std::vector<char> marked;
    std::vector<unsigned> originalArity;
    std::vector<unsigned> complementOf;
    std::vector<unsigned> projectionOf;  // index of __projp, or NONE
    static constexpr unsigned NONE = ~0u;
};

// One more than the largest variable number of the statement (0 without
// variables): head, body, aggregate guards, aggregated variables and
// aggregate conjunctions.
unsigned variableBound(const CONJUNCTION& body);
unsigned variableBound(const RULE& rule);
