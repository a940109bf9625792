// The instantiation phase of a run: grounding (propositional or by
// components), the ground debug printouts, the cost bound against the
// facts, freezing the ground atoms, --depgraph, -instantiate, and the
// answer set that grounding alone decides; otherwise on to the search.
#include <iostream>
#include <vector>

#include "core/gatom.h"
#include "core/ginterpret.h"
#include "core/program.h"
#include "depgraph/depgraph.h"
#include "driver/debug_print.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/phases.h"
#include "driver/pipeline.h"
#include "driver/stats.h"
#include "driver/timer.h"
#include "driver/weak_costs.h"
#include "grounding/grounding.h"
#include "grounding/grounding_prop.h"
#include "grounding/instantiation_print.h"

namespace {

bool propositionalInput(bool builtinsUsed)
{
    return OptionGroundingProp && IsIDBGround && IsConstraintsGround && IsWConstraintsGround && IsQueryGround &&
           !builtinsUsed;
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
void checkCostBound()
{
    if (!OptionCostBound || MaxWeakConstraintLevel == 0) return;
    std::vector<uint64_t> levels = WeakConstraintLevels();
    CheckCostRange(levels);
    if (compareCosts(ViolatedCostOver(levels), CostBoundOver(levels)) <= 0) return;
    if (OptionStatsLevel) PrintFinalStatistics(nullptr);
    SafeExit(0);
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

[[noreturn]] void endWithStatistics()
{
    std::cout.flush();
    if (OptionStatsLevel) PrintFinalStatistics(nullptr);
    SafeExit(0);
}

[[noreturn]] void answerFromGrounding()
{
    timer[TIMER_TOTAL].stop();
    for (const GCONSTRAINT& c : GroundConstraints)
        if (!hasPositiveLiteral(c.body)) endWithStatistics();
    if (OptionFrontend != 0) {
        if (ModelCallback) ModelCallback(nullptr, &I, nullptr);
        endWithStatistics();
    }
    bool weak = !WConstraints.empty() || !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    COST cost;
    if (weak) {
        cost = costOfTheOnlyAnswerSet();
        // -costbound= asks for the answer sets within the bound only.
        if (OptionCostBound && compareCosts(cost, CostBoundOver(WeakConstraintLevels())) > 0) endWithStatistics();
        std::cout << "Best model: ";
    }
    printModel(std::cout, &I, nullptr);
    std::cout << '\n';
    if (weak) {
        std::cout << "Cost ([Weight:Level]): ";
        printCost(std::cout, cost);
        std::cout << '\n';
    }
    endWithStatistics();
}

bool headCycleFree()
{
    if (GroundIDB.size() <= 3 * IDB.size()) return false;
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE);
    return graph.isHCF();
}

}  // namespace

void RunGroundingPhase(bool builtinsUsed)
{
    bool error = false;
    bool grounded = instantiate(builtinsUsed, error);
    if (OptionDebugPrint) printGroundDebug(std::cout);
    freezeGroundAtoms();
    checkCostBound();
    if (OptionDepgraph) {
        testDEPGRAPH(IDB, Constraints, GroundIDB, GroundConstraints);
        SafeExit(0);
    }
    if (OptionInstantiate) {
        printInstantiation(std::cout);
        if (OptionStatsLevel) PrintFinalStatistics(nullptr);
        SafeExit(error ? 1 : 0);
    }
    if (!grounded) {
        if (OptionStatsLevel) PrintFinalStatistics(nullptr);
        SafeExit(error ? 1 : 0);
    }
    if (CallbackAfterGrounding) CallbackAfterGrounding();
    bool hcf = headCycleFree();
    if (GroundIDB.empty()) answerFromGrounding();
    RunSearchPhase(hcf);
}
