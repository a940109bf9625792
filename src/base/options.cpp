// Definitions and defaults of the option globals.
#include "base/options.h"

bool OptionBasicRewrite = true;
bool OptionProjectionRewrite = true;
bool OptionRewriteDeleteRules = true;
bool OptionSubsumptionChecking = false;
bool OptionMagicSets = false;
bool OptionGroundingProp = true;
int OptionGroundingReorder = 2;
bool OptionGroundingSemiNaive = true;

bool OptionUseHeuristics = true;
bool OptionPartialChecksForwards = true;
unsigned OptionModelCheckMode = 0;
bool OptionUseOldPTs = true;
unsigned OptionPTCacheSize = 5;
bool OptionHeuristicsConsiderComplementaryPT = true;
unsigned OptionHeuristicsCombineComplementaryPT = 0;
bool OptionHeuristicsCanChooseComplementaryPT = true;
bool OptionComputeGUS = true;
std::vector<unsigned> HeuristicSequence;
std::vector<unsigned> HeuristicSequenceChecker;
std::vector<unsigned> HeuristicCombinationSequence;

bool OptionPrintFacts = true;
bool OptionTraceComputationWC = false;
bool OptionCostBound = false;
bool OptionSilent = false;
int OptionStatsLevel = 0;
bool OptionPrintSATlike = false;
int OptionVerbosity = 0;
bool OptionWait = false;
std::set<std::string> PredFilter;
std::set<std::string> PredPFilter;
int MaxInteger = -1;

FRONTEND OptionFrontend = FRONTEND_PLAIN;
int FDiag = 0;
int FPlan = 0;
int FPcheck = 0;
int FPsoundcheck = -1;
int FPcompletecheck = -1;
int maxPlanLength = -1;
unsigned minActions = 0;
unsigned maxActions = 0;
int planCacheSize = 10000;

unsigned OptionNumberOfModels = 0;
bool OptionDeterministicOnly = false;
int OptionSearchEngine = SEARCH_DEFAULT;
bool OptionLookaheadOnlyGiven = false;

bool UseLookaheadSearch()
{
    if (OptionSearchEngine != SEARCH_DEFAULT) return OptionSearchEngine == SEARCH_LOOKAHEAD;
    return OptionLookaheadOnlyGiven;
}
bool OptionInstantiate = false;
bool OptionDepgraph = false;
bool OptionModelCheck = true;
bool OptionReadStdin = false;
unsigned OptionDebugPrint = 0;
std::vector<unsigned long long> CostBoundList;
