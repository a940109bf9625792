// The search phase of a run: the heuristic defaults, the model generator
// over the ground program, the search (or the deterministic consequences
// only), the pending optimum of the weak constraints, and the end of the run.
#include <csignal>
#include <iostream>
#include <limits>

#include "check/check.h"
#include "core/aggregate.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/phases.h"
#include "generate/generator.h"
#include "generate/stability_hook.h"

namespace {

const std::vector<unsigned> DEFAULT_HEURISTIC = {0, 2, 4, 15, 37, 7, 8, 9, 10, 11};
const std::vector<unsigned> DEFAULT_CHECKER_HEURISTIC = {6};

void prepareHeuristics()
{
    if (HeuristicSequence.empty()) HeuristicSequence = DEFAULT_HEURISTIC;
    if (OptionHeuristicsConsiderComplementaryPT) {
        if (HeuristicCombinationSequence.empty()) {
            HeuristicCombinationSequence.assign(HeuristicSequence.size(), OptionHeuristicsCombineComplementaryPT);
        } else if (HeuristicCombinationSequence.size() != HeuristicSequence.size()) {
            std::cout.flush();
            std::cerr << "Length of --heuristic does not match length of --combineheuristic." << std::endl;
            SafeExit(1);
        }
    }
    if (HeuristicSequenceChecker.empty()) HeuristicSequenceChecker = DEFAULT_CHECKER_HEURISTIC;
}

// One level per weak-constraint level, unbounded unless -costbound= gave
// it; weights are kept in thousandths.
COST costBound()
{
    COST bound;
    bound.weights.assign(MaxWeakConstraintLevel, std::numeric_limits<uint64_t>::max());
    for (size_t i = 0; i < CostBoundList.size() && i < MaxWeakConstraintLevel; ++i)
        if (CostBoundList[i] != NO_COST_BOUND) bound.weights[i] = CostBoundList[i] * 1000;
    return bound;
}

// The weight of the weak constraints that the facts violate already.
COST violatedCost()
{
    COST cost;
    cost.weights.assign(MaxWeakConstraintLevel, 0);
    for (const GWEAKCONSTRAINT& w : ViolatedWConstraints) {
        int64_t level = w.level.isInt() ? w.level.getInt() : 1;
        int64_t weight = w.weight.isInt() ? w.weight.getInt() : 0;
        if (level >= 1 && static_cast<uint64_t>(level) <= MaxWeakConstraintLevel && weight > 0)
            cost.weights[level - 1] += static_cast<uint64_t>(weight);
    }
    return cost;
}

void chooseCallback()
{
    if (ModelCallback) return;
    if (OptionFrontend == 1) ModelCallback = BraveCallback;
    else if (OptionFrontend == 2) ModelCallback = CautiousCallback;
    else if (OptionFrontend == 0) ModelCallback = DatalogCallback;
}

// The optimum is known only once the search has ended: hand it over now,
// or search again for every answer set of that cost.
void handlePendingOptimum(MODEL_GENERATOR& generator, const COST& violated)
{
    if (generator.optimumReached || !generator.hasBestModel() || generator.searchState == 1) return;
    generator.optimumReached = true;
    if (OptionNumberOfModels == 1) {
        if (!generator.getModelCallback()) return;
        // Timed like an answer set that the search found.
        generator.totalTimer.start();
        if (generator.answerSetsPrinted == 0) generator.firstAnswerTimer.start();
        generator.callbackTimer.start();
        generator.getModelCallback()(&generator, generator.getInterpret(), generator.getBestModel());
        generator.callbackTimer.stop();
        if (generator.firstAnswerTimer.running) generator.firstAnswerTimer.stop();
        generator.totalTimer.stop();
        return;
    }
    generator.initialCost = violated;
    generator.run();
}

}  // namespace

void RunSearchPhase(bool headCycleFree)
{
    // A closed pipe must show as a failed write, not end the process silently.
    signal(SIGPIPE, SIG_IGN);
    if (!SafeExitHook) SafeExitHook = QueryExitHook;
    chooseCallback();
    prepareHeuristics();
    StabilityCheck = IsStableHook;

    COST bound = costBound();
    COST violated = violatedCost();
    unsigned flags = 0;
    if (OptionComputeGUS) flags |= MODEL_GENERATOR::FLAG_GUS;
    if (OptionModelCheck) flags |= MODEL_GENERATOR::FLAG_MODEL_CHECK;
    if (headCycleFree) flags |= MODEL_GENERATOR::FLAG_HCF;
    bool optimizing = !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    unsigned maxModels = OptionNumberOfModels;

    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, Query, EDB, &I, maxModels, &bound,
                              flags, ModelCallback, CheckCallback, &violated, optimizing, !WConstraints.empty(),
                              OptionTraceComputationWC, OptionCostBound, MaxWeakConstraintLevel,
                              AGGREGATEATOM::aggregateFunctionsCount, HeuristicSequence,
                              HeuristicCombinationSequence);
    if (OptionDeterministicOnly) {
        generator.detcons();
    } else {
        generator.run();
        handlePendingOptimum(generator, violated);
    }
    if (OptionStatsLevel > 0) {
        std::cout.flush();
        generator.printStatistics(std::cerr);
        generator.printTimers(std::cerr);
        if (OptionStatsLevel > 1 && (flags & MODEL_GENERATOR::FLAG_MODEL_CHECK)) ModelCheckerStats(std::cerr);
    }
    SafeExit(0);
}
