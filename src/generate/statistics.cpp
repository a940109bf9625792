// The search counters and timers printed by the final statistics; a run
// that needed no search prints the same timer lines with zero times.
#include <iomanip>

#include "check/check.h"

#include "generate/generator.h"

// Reports what a finished run collected, as fixed text lines on the stream passed in. Counters and
// timers are printed by separate methods: printStatistics gives way to
// printConflictDrivenStatistics when the run was conflict driven, while printTimers and
// printIdleTimers share printTimerLines, so their layouts stay the same. A statsLevel above 1 adds
// the detailed lines in both halves.
void MODEL_GENERATOR::printStatistics(std::ostream& out) const
{
    if (ranConflictDriven) {
        printConflictDrivenStatistics(out);
        return;
    }
    out << "Maximum recursion level   : ";
    // The inconsistency test comes first because a recursion level of 0 alone would be reported as
    // a failed initial check. Otherwise the stored level is one higher than the printed one: 1
    // prints as 0.
    if (wellFoundedInconsistent) out << "n/a (inconsistency in well-founded computation)";
    else if (maxRecursionLevel == 0) out << "n/a (initial partial model check failed)";
    else out << maxRecursionLevel - 1;
    out << '\n';
    if (maxRecursionLevel > 0) {
        if (settings.statsLevel > 1) {
            unsigned long long sum = 0;
            for (size_t i = 0; i < levelCounts.size(); ++i) {
                // Index 0 is shown as level 1. With counts 3 and 2 the lines read level 1: 3 and
                // level 2: 2, and the sum printed below is 5.
                out << "         Reached level " << std::setw(3) << i + 1 << ": " << levelCounts[i] << " times\n";
                sum += levelCounts[i];
            }
            out << "=> Consistent choices     : " << sum << '\n';
            out << "Inconsistent choices      : " << inconsistentChoices << '\n';
        }
        out << "Choice Points             : " << choicePoints << '\n';
    }
    if (settings.statsLevel > 1) {
        out << "Lookaheads performed      : " << lookaheads << '\n'
            << " Inconsistent lookaheads  : " << inconsistentLookaheads << '\n'
            << " Pruning lookaheads       : " << pruningLookaheads << '\n'
            << "Choice Points (internal)  : " << internalChoicePoints << '\n'
            << "Partial checks forwards   : " << partialChecksForwards << '\n'
            << "         forwards (failed): " << failedForwardChecks << '\n'
            << "Partial checks backtracking: " << partialChecksBacktracking << '\n'
            << "      backtracking (quick): " << quickBacktrackingChecks << '\n'
            << "Answer set candidates     : " << candidates << '\n'
            << "Total model checks        : " << modelChecks << '\n'
            << "Answer sets computed      : " << answerSetsComputed << '\n'
            << '\n';
    }
    out << "Answer sets printed       : " << answerSetsPrinted << '\n';
}

namespace {

struct GENERATOR_TIMES {
    // printTimers fills these by position, so a change of order here must be made there too.
    TIMER total, init, depgraph, wellFounded, pt, callback, modelCheck, partialCheck, quickCheck;
};

void printTimerLines(std::ostream& out, const GENERATOR_TIMES& t, bool modelCheck, int statsLevel)
{
    // Checks and callbacks are taken out of the total: with 10 s overall, 3 s model check, 1 s
    // partial check and 2 s callbacks, this prints 4 s. The quick check is not subtracted
    // separately.
    out << "Model Generator time      : " << t.total - t.modelCheck - t.partialCheck - t.callback << '\n';
    if (statsLevel > 1) {
        out << " DS Initialisation        : " << t.init << '\n'
            << " Depgraph                 : " << t.depgraph << '\n'
            << " Well-founded computation : " << t.wellFounded << '\n'
            << " PT computation           : " << t.pt << '\n'
            << " Frontend callbacks       : " << t.callback << '\n';
    }
    out << "Model Checker time        : " << t.modelCheck + t.partialCheck << '\n';
    // The combined checker time above is printed in either case; only its breakdown depends on
    // modelCheck.
    if (modelCheck) {
        out << " Total Model Check time   : " << t.modelCheck << '\n'
            << " Partial Model Check time : " << t.partialCheck << '\n';
        if (statsLevel > 1) {
            out << "  Quick Partial Check time: " << t.quickCheck << '\n';
            ModelCheckerStats(out);
        }
    }
}

}  // namespace

void MODEL_GENERATOR::printTimers(std::ostream& out) const
{
    printTimerLines(out,
                    GENERATOR_TIMES{totalTimer, initTimer, depgraphTimer, wellFoundedTimer, ptTimer, callbackTimer,
                                    modelCheckTimer, partialCheckTimer, quickCheckTimer},
                    flags & FLAG_MODEL_CHECK, settings.statsLevel);
}

void MODEL_GENERATOR::printIdleTimers(std::ostream& out, bool modelCheck, int statsLevel)
{
    // No member timer is read here, which is why modelCheck and statsLevel come in as parameters.
    printTimerLines(out, GENERATOR_TIMES{}, modelCheck, statsLevel);
}
