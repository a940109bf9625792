// Definitions of the option globals and their defaults, set in one place.
#include "base/options.h"

// Holds the option values as plain globals without initialisers and gives them their defaults in
// one function, ResetOptions. A constant at the end of the file calls that function during static
// initialisation, after the containers above it have been constructed. Static initialisers in
// other source files may run earlier and must not rely on these defaults.
bool OptionBasicRewrite;
bool OptionProjectionRewrite;
bool OptionRewriteDeleteRules;
bool OptionSubsumptionChecking;
bool OptionMagicSets;
bool OptionGroundingProp;
int OptionGroundingReorder;
bool OptionGroundingSemiNaive;

bool OptionUseHeuristics;
bool OptionPartialChecksForwards;
unsigned OptionModelCheckMode;
bool OptionUseOldPTs;
unsigned OptionPTCacheSize;
bool OptionHeuristicsConsiderComplementaryPT;
unsigned OptionHeuristicsCombineComplementaryPT;
bool OptionHeuristicsCanChooseComplementaryPT;
bool OptionComputeGUS;
std::vector<unsigned> HeuristicSequence;
std::vector<unsigned> HeuristicSequenceChecker;
std::vector<unsigned> HeuristicCombinationSequence;

bool OptionPrintFacts;
bool OptionTraceComputationWC;
bool OptionCostBound;
bool OptionSilent;
int OptionStatsLevel;
bool OptionPrintSATlike;
int OptionVerbosity;
bool OptionWait;
bool OptionJSON;
unsigned OptionTimeLimit;
std::set<std::string> PredFilter;
std::set<std::string> PredPFilter;
int MaxInteger;

FRONTEND OptionFrontend;
int FDiag;
int FPlan;
int FPcheck;
int FPsoundcheck;
int FPcompletecheck;
int maxPlanLength;
unsigned minActions;
unsigned maxActions;
int planCacheSize;

unsigned OptionNumberOfModels;
bool OptionDeterministicOnly;
bool OptionInstantiate;
bool OptionDepgraph;
bool OptionModelCheck;
bool OptionReadStdin;
unsigned OptionDebugPrint;
int OptionSearchEngine;
bool OptionLookaheadOnlyGiven;

// An explicit engine choice wins over the hint from other options: SEARCH_CDCL with
// OptionLookaheadOnlyGiven set still gives false, while SEARCH_DEFAULT with it set gives true.
bool UseLookaheadSearch()
{
    if (OptionSearchEngine != SEARCH_DEFAULT) return OptionSearchEngine == SEARCH_LOOKAHEAD;
    return OptionLookaheadOnlyGiven;
}
// Must stay above the constant that calls ResetOptions, which clears this vector and so needs it
// constructed.
std::vector<unsigned long long> CostBoundList;

// A new option needs a line here too: without one it starts as zero or empty and keeps its old
// value across a reset.
void ResetOptions()
{
    OptionBasicRewrite = true;
    OptionProjectionRewrite = true;
    OptionRewriteDeleteRules = true;
    OptionSubsumptionChecking = false;
    OptionMagicSets = false;
    OptionGroundingProp = true;
    OptionGroundingReorder = 2;
    OptionGroundingSemiNaive = true;

    OptionUseHeuristics = true;
    OptionPartialChecksForwards = true;
    // IsStable accepts only 0, 1, 5 and 9 and treats any other value as an internal error.
    OptionModelCheckMode = 0;
    OptionUseOldPTs = true;
    OptionPTCacheSize = 5;
    OptionHeuristicsConsiderComplementaryPT = true;
    OptionHeuristicsCombineComplementaryPT = 0;
    OptionHeuristicsCanChooseComplementaryPT = true;
    OptionComputeGUS = true;
    HeuristicSequence.clear();
    HeuristicSequenceChecker.clear();
    HeuristicCombinationSequence.clear();

    OptionPrintFacts = true;
    OptionTraceComputationWC = false;
    OptionCostBound = false;
    OptionSilent = false;
    OptionStatsLevel = 0;
    OptionPrintSATlike = false;
    OptionVerbosity = 0;
    OptionWait = false;
    OptionJSON = false;
    // Given 0, InstallStopHandlers sets no alarm.
    OptionTimeLimit = 0;
    PredFilter.clear();
    PredPFilter.clear();
    // 0 cannot mean unset, since it is a valid bound giving the range [0, 0].
    MaxInteger = -1;

    OptionFrontend = FRONTEND_PLAIN;
    FDiag = 0;
    FPlan = 0;
    FPcheck = 0;
    FPsoundcheck = -1;
    FPcompletecheck = -1;
    maxPlanLength = -1;
    minActions = 0;
    maxActions = 0;
    planCacheSize = 10000;

    OptionNumberOfModels = 0;
    OptionDeterministicOnly = false;
    // Together with the cleared flag below, this makes UseLookaheadSearch return false.
    OptionSearchEngine = SEARCH_DEFAULT;
    OptionLookaheadOnlyGiven = false;
    OptionInstantiate = false;
    OptionDepgraph = false;
    OptionModelCheck = true;
    OptionReadStdin = false;
    OptionDebugPrint = 0;
    CostBoundList.clear();
}

namespace {

// The globals hold their defaults before main runs.
[[maybe_unused]] const bool optionsAtDefaults = (ResetOptions(), true);

}  // namespace
