// The conflict-driven engine as the model generator runs it: the solver
// built from the generator's flat program, its propagators, and the loop
// that hands every answer set to the generator's callbacks exactly as the
// look-ahead search does (enumeration, -n, branch and bound on the weak
// constraints, the candidate check of front ends).
#pragma once

#include <memory>

#include "core/ginterpret.h"
#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/completion.h"
#include "generate/cdcl/cost_propagator.h"
#include "generate/cdcl/head_cycle_check.h"
#include "generate/cdcl/solver.h"
#include "generate/cdcl/unfounded_propagator.h"

class MODEL_GENERATOR;

namespace cdcl {

class Engine {
public:
    explicit Engine(MODEL_GENERATOR& generator);
    bool build();          // clauses and propagators; false when inconsistent
    bool start();          // the facts propagated; false when no answer set exists
    void searchAll();      // every answer set to the callbacks until done or stopped
    const SolverCounters& counters() const { return solver.counters; }
    const HeadCycleCheck* headCycleCheck() const { return headCycles.get(); }
    uint32_t maxLevel() const { return deepest; }

private:
    MODEL_GENERATOR& generator;
    Solver solver;
    Completion completion;
    std::unique_ptr<AggregatePropagator> aggregates;
    std::unique_ptr<UnfoundedPropagator> unfounded;
    std::unique_ptr<CostPropagator> cost;
    std::unique_ptr<HeadCycleCheck> headCycles;
    GINTERPRET model;
    uint32_t deepest = 0;
    // Brave and cautious reasoning: the #query atoms that may still change
    // the accumulated answer (brave: true in no answer set yet; cautious:
    // true in every answer set so far).
    std::vector<Var> queryOpen;
    bool queryStarted = false;

    AggregateInput aggregateInput() const;
    void fillModel();
    // After an accepted answer set: the search goes on only through answer
    // sets that change the query's answer. False when none can.
    bool narrowQuery();
};

}  // namespace cdcl
