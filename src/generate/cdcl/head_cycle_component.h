// One component with head cycles as the minimality check sees it: its
// atoms, the rules with a head atom in it, and the check solver over them.
// Variables of the check solver, n atoms and g aggregate atoms of the
// component, o atoms outside it that its rules mention:
//   m (0 .. n+g+o): the atom's value in the candidate, always assumed;
//   u (one per atom of the component): the atom is in the unfounded set U;
//   k (one per atom of the component): the atom is true and outside U;
//   a (one per aggregate atom of the component): it holds counting only
//     the elements that are true and outside U.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/solver.h"

namespace cdcl {

struct HeadCycleComponent {
    uint32_t component = 0;
    std::vector<Var> atoms;        // its atoms that are not aggregate atoms: local 0 .. n
    std::vector<Var> aggregates;   // its aggregate atoms: local n .. n+g
    std::vector<Var> outside;      // the other atoms its rules mention
    // Per outside atom, the parts it plays in the rules: true, it may
    // support U (a positive body atom); false, it may (a negative body
    // atom, another head atom); an aggregate element plays both.
    enum Role : uint8_t { SUPPORTS = 1, BLOCKS = 2 };
    std::vector<uint8_t> outsideRole;
    // The value outside atom o has in the check: its value in the search,
    // or when open the one that supports U best; 0 when open and playing
    // both parts, which leaves the check for later.
    int8_t outsideValue(uint32_t o, int8_t searchValue) const
    {
        if (searchValue != 0) return searchValue;
        return outsideRole[o] == SUPPORTS ? 1 : outsideRole[o] == BLOCKS ? -1 : 0;
    }

    struct Rule {
        uint32_t flat;             // in the flat program
        Lit source;                // in the search: its body shifted over the head atoms of other components
    };
    std::vector<Rule> rules;       // those with a head atom in the component
    // Per local atom (atoms, then aggregate atoms): the rules with it in
    // their positive body, and the aggregate atoms (local) it is an element of.
    std::vector<uint32_t> dependentStart, dependents, elementStart, elementOf;

    std::unique_ptr<Solver> solver;  // built at the first check that needs it
    std::unique_ptr<AggregatePropagator> solverAggregates;
    std::vector<Lit> assumptions;
    std::vector<uint8_t> fact;     // per m variable: its value, fixed in the search, is a fact of the solver
    // Per m variable, the candidate being checked and the last one in which
    // the check solver found no set (empty before); an open outside atom
    // counts with the value that supports U best.
    std::vector<int8_t> current, passed;
    bool deferred = false;         // the partial check of the current candidate was left for later

    uint32_t atomCount() const { return static_cast<uint32_t>(atoms.size()); }
    uint32_t localCount() const { return static_cast<uint32_t>(atoms.size() + aggregates.size()); }
    uint32_t mCount() const { return localCount() + static_cast<uint32_t>(outside.size()); }
    Var u(uint32_t i) const { return mCount() + i; }
    Var k(uint32_t i) const { return mCount() + atomCount() + i; }
    Var holds(uint32_t j) const { return mCount() + 2 * atomCount() + j; }
};

}  // namespace cdcl
