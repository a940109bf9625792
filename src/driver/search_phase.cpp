// The search phase of a run: the generator's settings from the command line
// (the heuristic defaults included), the model generator over the ground
// program, the search (or the deterministic consequences only), the pending
// optimum of the weak constraints, and the final statistics.
#include <csignal>
#include <iostream>
#include <vector>

#include "base/interrupts.h"
#include "base/messages.h"
#include "base/options.h"
#include "base/timer.h"
#include "check/check.h"
#include "core/aggregate.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "driver/phases.h"
#include "driver/stats.h"
#include "driver/weak_costs.h"
#include "generate/generator.h"
#include "generate/stability_hook.h"

namespace {

const std::vector<unsigned> DEFAULT_CHECKER_HEURISTIC = {6};

// The comparison sequences of the look-ahead heuristic: defaults for what
// the command line left empty, one combination per criterion.
void completeHeuristicSequences(GeneratorSettings& settings)
{
    if (!HeuristicSequence.empty()) settings.heuristicSequence = HeuristicSequence;
    if (OptionHeuristicsConsiderComplementaryPT) {
        if (HeuristicCombinationSequence.empty()) {
            settings.combinationSequence.assign(settings.heuristicSequence.size(),
                                                OptionHeuristicsCombineComplementaryPT);
        } else if (HeuristicCombinationSequence.size() != settings.heuristicSequence.size()) {
            ExitWithError("Length of --heuristic does not match length of --combineheuristic.");
        } else {
            settings.combinationSequence = HeuristicCombinationSequence;
        }
    } else {
        settings.combinationSequence = HeuristicCombinationSequence;
    }
    if (HeuristicSequenceChecker.empty()) HeuristicSequenceChecker = DEFAULT_CHECKER_HEURISTIC;
}

GeneratorSettings settingsFromOptions(bool headCycleFree, const std::vector<uint64_t>& levels)
{
    GeneratorSettings settings;
    settings.modelCallback = ModelCallback;
    settings.checkCallback = CheckCallback;
    settings.maxModels = OptionNumberOfModels;
    if (isQueryFrontend(OptionFrontend) && !IsQueryGround) {
        settings.queryPruning =
            OptionFrontend == FRONTEND_BRAVE ? GeneratorSettings::PRUNE_BRAVE : GeneratorSettings::PRUNE_CAUTIOUS;
        settings.queryAtoms = QueryAtoms();
    }
    settings.headCycleFree = headCycleFree;
    settings.modelCheck = OptionModelCheck;
    settings.unfoundedSetPropagation = OptionComputeGUS;
    settings.partialChecksForwards = OptionPartialChecksForwards;

    settings.optimizing = !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    settings.hasWeakConstraints = !WConstraints.empty();
    settings.traceWeakConstraints = OptionTraceComputationWC;
    settings.useCostBound = OptionCostBound;
    settings.levels = static_cast<unsigned>(levels.size());
    settings.costBound = CostBoundOver(levels);
    settings.initialCost = ViolatedCostOver(levels);

    settings.conflictDriven = !UseLookaheadSearch();
    settings.useHeuristics = OptionUseHeuristics;
    completeHeuristicSequences(settings);
    settings.considerComplementaryPT = OptionHeuristicsConsiderComplementaryPT;
    settings.combineComplementaryPT = OptionHeuristicsCombineComplementaryPT;
    settings.canChooseComplementaryPT = OptionHeuristicsCanChooseComplementaryPT;
    settings.useOldPTs = OptionUseOldPTs;
    settings.ptCacheSize = OptionPTCacheSize;

    settings.printFacts = OptionPrintFacts;
    settings.printSATlike = OptionPrintSATlike;
    settings.statsLevel = OptionStatsLevel;
    settings.aggregateFunctionCount = AGGREGATEATOM::aggregateFunctionsCount;
    return settings;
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

// The end of a search that a signal or the time limit cut short: the best
// answer set found so far under weak constraints (unless it was printed as
// found), the statistics, and one line on the error stream. Returns the
// status that tells the interruption apart.
int endStoppedSearch(MODEL_GENERATOR& generator)
{
    if (OptionFrontend == FRONTEND_PLAIN && generator.optimizing && !generator.optimumReached &&
        generator.hasBestModel() && !generator.traceWeakConstraints && !generator.useCostBound)
        PrintUnprovenBest(&generator, generator.getInterpret(), generator.getBestModel());
    if (OptionStatsLevel > 0) PrintFinalStatistics(&generator);
    ReportError(StopMessage(StopRequested));
    return StopRequested;
}

}  // namespace

int RunSearchPhase(bool headCycleFree)
{
    // A closed pipe shows as a failed write, which FlushOutput tells apart
    // from other failures.
    signal(SIGPIPE, SIG_IGN);
    if (!SafeExitHook) SafeExitHook = QueryExitHook;
    StabilityCheck = IsStableHook;

    // Costs hold only the levels in use; the search numbers them densely.
    std::vector<uint64_t> levels = WeakConstraintLevels();
    CheckCostRange(levels);
    GeneratorSettings settings = settingsFromOptions(headCycleFree, levels);
    COST violated = *settings.initialCost;

    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, Query, EDB, &I, settings);
    timer[TIMER_TOTAL].stop();
    // Every search stops at a safe point when interrupted, the front ends'
    // too: a planning security check cut short counts as failed, so no plan
    // is called secure on a check that did not finish, and the interactive
    // prompts of planning end the run at once while they wait.
    EnterStoppableSearch();
    if (OptionDeterministicOnly) {
        generator.detcons();
    } else {
        generator.run();
        if (StopRequested) return endStoppedSearch(generator);
        handlePendingOptimum(generator, violated);
        if (StopRequested) return endStoppedSearch(generator);
    }
    if (OptionStatsLevel > 0) PrintFinalStatistics(&generator);
    return 0;
}
