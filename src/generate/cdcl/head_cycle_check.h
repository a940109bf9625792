// The minimality check of the conflict-driven engine for components with
// head cycles. The completion and the source pointers accept models that
// are not minimal there: in `y v ny. y :- w. ny :- w. w :- y.` every atom
// of {y, ny, w} has a supporting rule, yet {y, w} is unfounded ({ny} is a
// smaller model). Each total assignment of the search is checked per such
// component by a second conflict-driven solver that looks for a non-empty
// unfounded set under assumptions fixing the assignment, and keeps what it
// learns from check to check. A set found becomes a loop nogood of the
// search, which excludes every assignment in which the same set is
// unfounded for the same reasons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/timer.h"
#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/completion.h"
#include "generate/cdcl/solver.h"
#include "generate/flat_program.h"
#include "generate/ground_components.h"

namespace cdcl {

struct HeadCycleComponent;

class HeadCycleCheck {
public:
    // aggregates: the aggregate atoms of the program as the search has them
    // (empty without any); searchAggregates evaluates them in the search.
    HeadCycleCheck(const FLAT_PROGRAM& program, const GROUND_COMPONENTS& components, const Completion& completion,
                   const std::vector<uint8_t>& isAggregateAtom, AggregateInput aggregates,
                   const AggregatePropagator* searchAggregates);
    ~HeadCycleCheck();

    // Before the search: the sources of the rules into the components that
    // are atoms first try true (see head_cycle_encoding.cpp).
    void preferSupport(Solver& search) const;
    // Before the search: the atoms of the components and the other head
    // atoms of their rules are decided false every time.
    void decideHeadsFalse(Solver& search) const;
    // On a total assignment of the search that checkPartial has just
    // passed: true when no component with head cycles holds an unfounded
    // set. Otherwise a loop nogood of the set found is added to the search
    // as its conflict.
    bool checkTotal(Solver& search);
    // The same on a partial assignment at a propagation fixpoint, for the
    // components it has decided (see head_cycle_check.cpp).
    bool checkPartial(Solver& search);
    bool empty() const { return parts.empty(); }
    TIMER* timer = nullptr;           // accumulates the time of the checks when set
    uint64_t checks = 0;              // candidates handed to a check solver
    uint64_t unfoundedSets = 0;       // of them, with an unfounded set

private:
    const FLAT_PROGRAM& program;
    const GROUND_COMPONENTS& components;
    const std::vector<uint8_t>& isAggregateAtom;
    const AggregateInput aggregates;
    const AggregatePropagator* searchAggregates;
    std::vector<std::unique_ptr<HeadCycleComponent>> parts;
    std::vector<uint32_t> localIndex;   // per atom: its index in its component's part
    std::vector<uint32_t> aggregateOf;  // per atom: its entry in aggregates, or UINT32_MAX

    // Scratch of one check, per atom of the search; all zero between checks.
    std::vector<uint8_t> inSet;
    std::vector<uint32_t> literalStamp;
    uint32_t stamp = 0;
    bool partial = false;  // checking a partial assignment
    std::vector<uint32_t> pending, trueHead, queue;
    std::vector<Lit> external;

    void build(HeadCycleComponent& part, const Solver& search);
    // The atoms of the part that no rule founds from below; their flags
    // stay set in inSet. False when there are none.
    bool reduce(HeadCycleComponent& part, const Solver& search);
    bool checkPart(HeadCycleComponent& part, Solver& search);
    // Fills part.current; the number of its values that could leave U
    // unsupported where the last candidate that passed differs, or
    // UINT32_MAX when they are not comparable.
    uint32_t changesAgainstSupport(HeadCycleComponent& part, const Solver& search);
    void learnNogoods(HeadCycleComponent& part, Solver& search);
    bool monotone(Var aggregate) const;  // more true elements never make it fail
};

}  // namespace cdcl
