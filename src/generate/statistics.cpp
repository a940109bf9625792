// The search counters and timers printed by the final statistics.
#include <iomanip>

#include "driver/options.h"
#include "generate/generator.h"

void MODEL_GENERATOR::printStatistics(std::ostream& out) const
{
    out << "Maximum recursion level   : ";
    if (wellFoundedInconsistent) out << "n/a (inconsistency in well-founded computation)";
    else if (maxRecursionLevel == 0) out << "n/a (initial partial model check failed)";
    else out << maxRecursionLevel - 1;
    out << '\n';
    if (maxRecursionLevel > 0) {
        if (OptionStatsLevel > 1) {
            unsigned long long sum = 0;
            for (size_t i = 0; i < levelCounts.size(); ++i) {
                out << "         Reached level " << std::setw(3) << i + 1 << ": " << levelCounts[i] << " times\n";
                sum += levelCounts[i];
            }
            out << "=> Consistent choices     : " << sum << '\n';
            out << "Inconsistent choices      : " << inconsistentChoices << '\n';
        }
        out << "Choice Points             : " << choicePoints << '\n';
    }
    if (OptionStatsLevel > 1) {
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

void MODEL_GENERATOR::printTimers(std::ostream& out) const
{
    STOPWATCH generator = totalTimer;
    generator -= modelCheckTimer;
    generator -= partialCheckTimer;
    generator -= callbackTimer;
    out << "Model Generator time      : " << generator << '\n';
    if (OptionStatsLevel > 1) {
        out << " DS Initialisation        : " << initTimer << '\n'
            << " Depgraph                 : " << depgraphTimer << '\n'
            << " Well-founded computation : " << wellFoundedTimer << '\n'
            << " PT computation           : " << ptTimer << '\n'
            << " Frontend callbacks       : " << callbackTimer << '\n';
    }
    STOPWATCH checker = modelCheckTimer;
    checker += partialCheckTimer;
    out << "Model Checker time        : " << checker << '\n';
    if (flags & FLAG_MODEL_CHECK) {
        out << " Total Model Check time   : " << modelCheckTimer << '\n'
            << " Partial Model Check time : " << partialCheckTimer << '\n';
        if (OptionStatsLevel > 1) out << "  Quick Partial Check time: " << quickCheckTimer << '\n';
    }
}
