// The instantiation phase of a run: grounding (propositional or by
// components), the ground debug printouts, the cost bound against the
// facts, freezing the ground atoms, --depgraph, -instantiate, and the
// answer set that grounding alone decides; otherwise on to the search.
#include <iostream>
#include <limits>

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
#include "grounding/grounding.h"
#include "grounding/grounding_prop.h"
#include "grounding/instantiation_print.h"

namespace {

// Statistics are printed by their own module once it is linked in; these
// are the places where the run reports them.
void reportGroundingStatistics() {}
void reportFinalStatistics() {}

bool propositionalInput(bool builtinsUsed)
{
    return OptionGroundingProp && IsIDBGround && IsConstraintsGround && IsWConstraintsGround && IsQueryGround &&
           !builtinsUsed;
}

// Grounds the program; false when grounding stopped (error tells an
// error from a program without answer sets).
bool instantiate(bool builtinsUsed, bool& error)
{
    error = false;
    CheckGroundable(IDB, Constraints, WConstraints);
    if (propositionalInput(builtinsUsed))
        return GroundPropositionalInput(IDB, Constraints, WConstraints, EDB, GroundIDB, GroundConstraints,
                                        GroundWConstraints, ViolatedWConstraints, OptionInstantiate);
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    GROUNDING grounding(&graph, OptionInstantiate);
    grounding.init();
    return grounding.Ground(error);
}

// Weights per level (index level - 1) of the given weak constraints whose
// bodies hold; saturating at the largest value.
void addCost(COST& cost, const GWEAKCONSTRAINT& w)
{
    int64_t level = w.level.getInt(), weight = w.weight.getInt();
    if (level < 1 || weight <= 0) return;
    if (cost.weights.size() < static_cast<size_t>(level)) cost.weights.resize(level, 0);
    uint64_t& sum = cost.weights[level - 1];
    uint64_t add = static_cast<uint64_t>(weight);
    sum = sum > std::numeric_limits<uint64_t>::max() - add ? std::numeric_limits<uint64_t>::max() : sum + add;
}

COST violatedCost()
{
    COST cost;
    cost.weights.assign(MaxWeakConstraintLevel, 0);
    for (const GWEAKCONSTRAINT& w : ViolatedWConstraints) addCost(cost, w);
    return cost;
}

// The facts alone violate weak constraints beyond the -costbound= bound
// (compared from the highest level down): there is no answer set within it.
void checkCostBound()
{
    if (!OptionCostBound || MaxWeakConstraintLevel == 0) return;
    COST cost = violatedCost();
    for (unsigned level = MaxWeakConstraintLevel; level >= 1; --level) {
        uint64_t bound = std::numeric_limits<uint64_t>::max();  // no bound
        if (level <= CostBoundList.size() && CostBoundList[level - 1] != NO_COST_BOUND) {
            unsigned long long b = CostBoundList[level - 1];
            if (b <= std::numeric_limits<uint64_t>::max() / 1000) bound = b * 1000;
        }
        uint64_t c = cost.weights[level - 1];
        if (c < bound) return;
        if (c > bound) {
            reportFinalStatistics();
            SafeExit(0);
        }
    }
}

void freezeGroundAtoms()
{
    GATOM::frozen = true;
    GINTERPRET::SIZE = GATOM::size();
    GATOMSET::SIZE = GATOM::size();
    if (OptionStatsLevel) reportGroundingStatistics();
}

bool hasPositiveLiteral(const GCONJUNCTION& body) { return body.posSize() != 0; }

// No ground rule is left: I is the only candidate. A remaining constraint
// without positive literals is violated (its atoms are all false now).
[[noreturn]] void answerFromGrounding()
{
    for (const GCONSTRAINT& c : GroundConstraints)
        if (!hasPositiveLiteral(c.body)) SafeExit(0);
    if (OptionFrontend != 0) {
        if (ModelCallback) ModelCallback(nullptr, &I, nullptr);
        reportFinalStatistics();
        SafeExit(0);
    }
    bool weak = !WConstraints.empty() || !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    if (weak) std::cout << "Best model: ";
    printModel(std::cout, &I, nullptr);
    std::cout << '\n';
    if (weak) {
        COST cost = violatedCost();
        for (const GWEAKCONSTRAINT& w : GroundWConstraints)
            if (!hasPositiveLiteral(w.body)) addCost(cost, w);
        std::cout << "Cost ([Weight:Level]): ";
        printCost(std::cout, cost);
        std::cout << '\n';
    }
    std::cout.flush();
    reportFinalStatistics();
    SafeExit(0);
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
    checkCostBound();
    freezeGroundAtoms();
    if (OptionDepgraph) {
        testDEPGRAPH(IDB, Constraints, GroundIDB, GroundConstraints);
        SafeExit(0);
    }
    if (OptionInstantiate) {
        printInstantiation(std::cout);
        reportFinalStatistics();
        SafeExit(error ? 1 : 0);
    }
    if (!grounded) {
        reportFinalStatistics();
        SafeExit(error ? 1 : 0);
    }
    if (CallbackAfterGrounding) CallbackAfterGrounding();
    bool hcf = headCycleFree();
    if (GroundIDB.empty()) answerFromGrounding();
    RunSearchPhase(hcf);
}
