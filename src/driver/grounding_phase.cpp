// The instantiation phase of a run: grounding (propositional or by
// components), the ground debug printouts, the cost bound against the
// facts, freezing the ground atoms, --depgraph, -instantiate, and the
// answer set that grounding alone decides.
#include <iostream>
#include <vector>

#include "base/messages.h"
#include "base/options.h"
#include "base/timer.h"
#include "core/gatom.h"
#include "core/ginterpret.h"
#include "core/program.h"
#include "depgraph/depgraph.h"
#include "driver/debug_print.h"
#include "driver/json_output.h"
#include "driver/output.h"
#include "driver/phases.h"
#include "driver/callbacks.h"
#include "driver/stats.h"
#include "driver/weak_costs.h"
#include "grounding/grounding.h"
#include "grounding/grounding_prop.h"
#include "grounding/instantiation_print.h"

namespace {

bool hasAggregate(const CONJUNCTION& body)
{
    for (const LITERAL& l : body)
        if (l.atom.isAggregate()) return true;
    return false;
}

// The propositional grounder copies bodies as they are; an aggregate needs
// its set of elements evaluated against the facts, which only the grounder
// by components does. Consider "p(1). r :- #count{1 : p(1)} >= 1.".
bool aggregatesUsed()
{
    for (const RULE& r : IDB)
        if (hasAggregate(r.body)) return true;
    for (const CONSTRAINT& c : Constraints)
        if (hasAggregate(c.body)) return true;
    for (const WEAKCONSTRAINT& w : WConstraints)
        if (hasAggregate(w.body)) return true;
    return false;
}

bool propositionalInput(bool builtinsUsed)
{
    return OptionGroundingProp && IsIDBGround && IsConstraintsGround && IsWConstraintsGround && IsQueryGround &&
           !builtinsUsed && !aggregatesUsed();
}

// Grounds the program; false when grounding stopped (error tells an
// error from a program without answer sets).
bool groundByComponents(bool& error)
{
    timer[TIMER_DEPGRAPH].start();
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    timer[TIMER_DEPGRAPH].stop();
    GROUNDING grounding(&graph, OptionInstantiate);
    grounding.init();
    return grounding.Ground(error);
}

bool instantiate(bool builtinsUsed, bool& error)
{
    error = false;
    CheckGroundable(IDB, Constraints, WConstraints);
    timer[TIMER_INSTANTIATION].start();
    bool grounded = propositionalInput(builtinsUsed)
                        ? GroundPropositionalInput(IDB, Constraints, WConstraints, EDB, GroundIDB, GroundConstraints,
                                                   GroundWConstraints, ViolatedWConstraints, OptionInstantiate)
                        : groundByComponents(error);
    timer[TIMER_INSTANTIATION].stop();
    return grounded;
}

// The facts alone violate weak constraints beyond the -costbound= bound
// (compared from the highest level down): no answer set lies within it,
// which is a normal end of the run.
bool factsExceedCostBound()
{
    if (!OptionCostBound || MaxWeakConstraintLevel == 0) return false;
    std::vector<uint64_t> levels = WeakConstraintLevels();
    CheckCostRange(levels);
    return compareCosts(ViolatedCostOver(levels), CostBoundOver(levels)) > 0;
}

void freezeGroundAtoms()
{
    GATOM::frozen = true;
    GINTERPRET::SIZE = GATOM::size();
    GATOMSET::SIZE = GATOM::size();
    if (OptionStatsLevel) PrintStatisticsAfterGrounding();
}

bool hasPositiveLiteral(const GCONJUNCTION& body) { return body.posSize() != 0; }

// No ground rule is left: I is the only candidate. A remaining constraint
// without positive literals is violated (its atoms are all false now).
// Atoms are false unless grounding made them true, so a remaining weak
// constraint is violated exactly when it has no positive literal.
COST costOfTheOnlyAnswerSet()
{
    std::vector<uint64_t> levels = WeakConstraintLevels();
    CheckCostRange(levels);
    COST cost = ViolatedCostOver(levels);
    for (const GWEAKCONSTRAINT& w : GroundWConstraints)
        if (!hasPositiveLiteral(w.body)) AddWeakConstraintCost(cost, w);
    return cost;
}

PhaseOutcome endWithStatistics(int status)
{
    std::cout.flush();
    if (OptionStatsLevel) PrintFinalStatistics(nullptr);
    return PhaseOutcome::end(status);
}

// A constraint left without positive literals is violated by the only
// candidate, whose remaining atoms are all false.
bool onlyCandidateViolatesConstraint()
{
    for (const GCONSTRAINT& c : GroundConstraints)
        if (!hasPositiveLiteral(c.body)) return true;
    return false;
}

}  // namespace

PhaseOutcome RunGroundingPhase(bool builtinsUsed)
{
    bool error = false;
    bool grounded = instantiate(builtinsUsed, error);
    if (OptionDebugPrint) printGroundDebug(std::cout);
    freezeGroundAtoms();
    if (factsExceedCostBound()) return endWithStatistics(0);
    if (OptionDepgraph) {
        testDEPGRAPH(IDB, Constraints, GroundIDB, GroundConstraints);
        return PhaseOutcome::end(0);
    }
    if (OptionInstantiate) {
        printInstantiation(std::cout);
        return endWithStatistics(error ? 1 : 0);
    }
    if (!grounded) return endWithStatistics(error ? 1 : 0);
    return PhaseOutcome::next();
}

bool ProgramKnownHeadCycleFree()
{
    if (GroundIDB.size() <= 3 * IDB.size()) return false;
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE);
    return graph.isHCF();
}

int AnswerFromGrounding()
{
    timer[TIMER_TOTAL].stop();
    if (onlyCandidateViolatesConstraint()) return endWithStatistics(0).status;
    if (OptionFrontend != FRONTEND_PLAIN) {
        if (ModelCallback) ModelCallback(nullptr, &I, nullptr);
        return endWithStatistics(0).status;
    }
    bool weak = !WConstraints.empty() || !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    COST cost;
    if (weak) {
        cost = costOfTheOnlyAnswerSet();
        // -costbound= asks for the answer sets within the bound only.
        if (OptionCostBound && compareCosts(cost, CostBoundOver(WeakConstraintLevels())) > 0)
            return endWithStatistics(0).status;
        std::cout << "Best model: ";
    }
    printModel(std::cout, &I, nullptr);
    std::cout << '\n';
    if (JsonOutputOn()) JsonRecordAnswerSet(&I, nullptr, weak ? &cost : nullptr, !OptionCostBound);
    if (weak) {
        std::cout << "Cost ([Weight:Level]): ";
        printCost(std::cout, cost);
        std::cout << '\n';
    }
    return endWithStatistics(0).status;
}
