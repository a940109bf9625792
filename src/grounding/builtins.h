// Matching of the built-in predicates: comparisons of bound terms, and the
// arithmetic predicates #int, #succ, + and * over [0, #maxint], which
// compute or enumerate the values of their unbound variables. Arithmetic is
// done in 128 bits, so no result wraps into the range.
#pragma once

#include <cstdint>

#include "core/program.h"

// State of one built-in literal on the join's current path. Prepare it
// when the literal is entered, then call next() until it returns false.
class BUILTIN_CELL {
public:
    // Records which arguments are bound under the substitution.
    void prepare(const ATOM& atom, const TERM* substitution);
    // Extends the substitution with the next solution (binding the free
    // variables, reported in boundHere); false when there is none left.
    bool next(TERM* substitution, uint64_t& boundHere);

private:
    bool compareOnce(TERM* substitution, uint64_t& boundHere);
    bool arithmeticNext(TERM* substitution, uint64_t& boundHere);
    bool holds(const int64_t* values) const;  // the relation on three known values
    int solve(int target, const int64_t* known, int64_t& a, int64_t& b, bool& all) const;
    void bind(TERM* substitution, uint64_t& boundHere, int variable, int64_t value) const;

    unsigned predicate = 0;
    unsigned arity = 0;
    TERM terms[3];            // comparison arguments under the substitution
    int slot[3] = {-1, -1, -1};  // per position: free-variable slot, or -1 when bound
    int64_t value[3] = {0, 0, 0};
    int freeVariable[3] = {0, 0, 0};  // variable number per slot
    int freeCount = 0;
    bool invalid = false;     // a bound argument of an arithmetic built-in is not an integer
    bool answered = false;
    // Enumeration state.
    int64_t x = 0, y = 0, z = 0;
    int64_t sol[2] = {0, 0};
    int solCount = 0, solNext = 0;
    bool solAll = false, started = false, stop = false;
};

// Byte-wise order of constants, numeric order of integers, constants before
// integers; <0, 0, >0.
int compareBuiltinTerms(const TERM& a, const TERM& b);
