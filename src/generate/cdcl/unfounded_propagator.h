// Unfounded sets by source pointers. Every atom of a cyclic component that
// is not false keeps a source: a rule whose body is not false and whose
// positive atoms of the same component have sources themselves, so that
// sources never form a cycle. When a source body becomes false the atom
// looks for another; atoms left without one form an unfounded set U and
// become false, each for the reason that every body supporting U from
// outside it is false (a loop nogood). Consider `a :- b. b :- a. a :- c.`:
// once `c` is false, {a, b} has no source and both become false.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/cdcl/completion.h"
#include "generate/cdcl/solver.h"
#include "generate/ground_components.h"

namespace cdcl {

class AggregatePropagator;

class UnfoundedPropagator {
public:
    UnfoundedPropagator(const Completion& completion, Solver& solver, const GROUND_COMPONENTS& components,
                        const AggregatePropagator* aggregates);

    void assigned(Lit p);                 // p became true: bodies equal to its complement are false
    void unassigned(Var v);               // an atom without source is open again
    void backtracked() { pendingRules.clear(); }
    bool propagate(Solver& solver);       // false on conflict (recorded in the solver)
    // On a total assignment: no unfounded set through aggregate atoms of
    // cyclic components remains (source pointers do not look through them).
    bool checkTotal(Solver& solver);
    uint64_t unfoundedSets = 0;

private:
    static constexpr uint32_t NO_SOURCE = UINT32_MAX;
    const std::vector<CyclicRule>& rules;
    const std::vector<Var>& posAtoms;
    const std::vector<uint8_t>& cyclicAtom;
    const std::vector<uint8_t>& cyclicAggregate;
    const GROUND_COMPONENTS& components;
    const AggregatePropagator* aggregates;
    bool aggregatesInCycles = false;

    // Compressed lists: rules per head, rules per same-component positive
    // atom, rules per body literal.
    std::vector<uint32_t> headStart, headRules, dependentStart, dependentRules, bodyStart, bodyRules;
    std::vector<uint32_t> source, unsourced;
    std::vector<uint32_t> pendingRules, todo, removal;
    std::vector<uint8_t> inTodo, inSet;
    std::vector<uint32_t> literalStamp;
    uint32_t stamp = 0;
    std::vector<Lit> external;

    void addTodo(Var a);
    void removeSource(Var a);
    void setSource(Var a, uint32_t rule, const Solver& solver);
    bool findSource(Var a, const Solver& solver);
    bool falsifyUnfounded(Solver& solver, const std::vector<Var>& set);

    // Total check scratch.
    std::vector<uint8_t> founded;
    std::vector<uint32_t> missing;
};

}  // namespace cdcl
