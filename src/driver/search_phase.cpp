// The search phase of a run: the heuristic defaults, the model generator
// over the ground program, the search (or the deterministic consequences
// only), the pending optimum of the weak constraints, and the end of the run.
#include <csignal>
#include <iostream>
#include <vector>

#include "check/check.h"
#include "core/aggregate.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/phases.h"
#include "driver/stats.h"
#include "driver/timer.h"
#include "driver/weak_costs.h"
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

    // Costs hold only the levels in use; the search numbers them densely.
    std::vector<uint64_t> levels = WeakConstraintLevels();
    CheckCostRange(levels);
    COST bound = CostBoundOver(levels);
    COST violated = ViolatedCostOver(levels);
    unsigned flags = 0;
    if (OptionComputeGUS) flags |= MODEL_GENERATOR::FLAG_GUS;
    if (OptionModelCheck) flags |= MODEL_GENERATOR::FLAG_MODEL_CHECK;
    if (headCycleFree) flags |= MODEL_GENERATOR::FLAG_HCF;
    bool optimizing = !GroundWConstraints.empty() || !ViolatedWConstraints.empty();
    unsigned maxModels = OptionNumberOfModels;

    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, Query, EDB, &I, maxModels, &bound,
                              flags, ModelCallback, CheckCallback, &violated, optimizing, !WConstraints.empty(),
                              OptionTraceComputationWC, OptionCostBound, static_cast<unsigned>(levels.size()),
                              AGGREGATEATOM::aggregateFunctionsCount, HeuristicSequence,
                              HeuristicCombinationSequence);
    generator.setConflictDriven(!UseLookaheadSearch());
    timer[TIMER_TOTAL].stop();
    if (OptionDeterministicOnly) {
        generator.detcons();
    } else {
        generator.run();
        handlePendingOptimum(generator, violated);
    }
    if (OptionStatsLevel > 0) PrintFinalStatistics(&generator);
    SafeExit(0);
}
