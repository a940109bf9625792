// Selectivity figures of predicates for the body ordering: for a complete
// predicate, the number of distinct values at each argument position,
// counted once and cached; for one still being derived, an estimate from
// its current size.
#pragma once

#include <vector>

#include "core/atom.h"
#include "core/term.h"

class GROUND_STORE;

class DBDICTIONARY {
public:
    explicit DBDICTIONARY(GROUND_STORE& store) : store(store) {}

    // Distinct values of the atom's predicate at `column`. The figures of a
    // complete predicate are counted at the positions where the first atom
    // that asks has variables, and kept; the others are re-estimated as
    // size^(1/arity) at every request.
    double getSelectivity(const ATOM& atom, const std::vector<char>& completed, unsigned column, unsigned size);
    // Forgets every figure (the interpretation changed).
    void clear();

private:
    void computeSelectivity(const ATOM& atom, const std::vector<char>& completed, unsigned size);

    GROUND_STORE& store;
    std::vector<char> hasIndices;
    std::vector<std::vector<double>> selectivity;  // per predicate, per column
    std::vector<uint64_t> seen;                    // scratch bit set over value indices
};
