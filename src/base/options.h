// Option globals: every setting of the command line, with its default.
// The option table of the driver fills them; every phase below reads them.
#pragma once

#include <set>
#include <string>
#include <vector>

// Rewriting and grounding.
extern bool OptionBasicRewrite;          // -ORb
extern bool OptionProjectionRewrite;     // -ORp
extern bool OptionRewriteDeleteRules;    // -ORdr
extern bool OptionSubsumptionChecking;   // -OS
extern bool OptionMagicSets;             // -OMS
extern bool OptionGroundingProp;         // -OGp
extern int OptionGroundingReorder;       // -OGo0/1/2
extern bool OptionGroundingSemiNaive;    // -OGs

// Model generation and checking.
extern bool OptionUseHeuristics;                        // -OH
extern bool OptionPartialChecksForwards;                // -OPf
extern unsigned OptionModelCheckMode;                   // -OMm=
extern bool OptionUseOldPTs;                            // --negpts / --pospts
extern unsigned OptionPTCacheSize;                      // --ptcache=
extern bool OptionHeuristicsConsiderComplementaryPT;    // --complpt / --nocomplpt
extern unsigned OptionHeuristicsCombineComplementaryPT; // --combinecomplpt=
extern bool OptionHeuristicsCanChooseComplementaryPT;   // --canchoosecomplpt
extern bool OptionComputeGUS;                           // --GUS / --noGUS
extern std::vector<unsigned> HeuristicSequence;            // --heuristic=
extern std::vector<unsigned> HeuristicSequenceChecker;     // --cheuristic=
extern std::vector<unsigned> HeuristicCombinationSequence; // --combineheuristic=
// The search engine: conflict-driven unless --search=lookahead, or unless
// an option only the look-ahead search reads was given without --search=.
enum SEARCH_ENGINE { SEARCH_DEFAULT = 0, SEARCH_CDCL = 1, SEARCH_LOOKAHEAD = 2 };
extern int OptionSearchEngine;                             // --search=
extern bool OptionLookaheadOnlyGiven;                      // -OH..., --heuristic=, the PT options, -det
bool UseLookaheadSearch();

// Output.
extern bool OptionPrintFacts;            // -facts / -nofacts
extern bool OptionTraceComputationWC;    // -wctrace
extern bool OptionCostBound;             // -costbound= given
extern bool OptionSilent;                // -silent
extern int OptionStatsLevel;             // -stats 1, -stats++ 2
extern bool OptionPrintSATlike;          // -satlike: ground atoms as numbers
extern int OptionVerbosity;              // 1 with -v
extern bool OptionWait;                  // -wait: read a line before exiting
extern bool OptionJSON;                  // --json: one JSON document on standard output
extern unsigned OptionTimeLimit;         // --time-limit=, seconds; 0 = none
// Output filters of -filter= and -pfilter=: plain predicate names (without
// "-"), ordered byte-wise.
extern std::set<std::string> PredFilter;
extern std::set<std::string> PredPFilter;

// The integer range [0, MaxInteger] of -N= or #maxint; -1 while unset.
extern int MaxInteger;

// Front ends.
// The front end a run serves; the numbers are those of the option summary.
enum FRONTEND : int {
    FRONTEND_PLAIN = 0,
    FRONTEND_BRAVE = 1,
    FRONTEND_CAUTIOUS = 2,
    FRONTEND_ABDUCTIVE = 3,
    FRONTEND_REITER = 4,
    FRONTEND_SQL = 5,
    FRONTEND_PLANNING_C = 6,
    FRONTEND_PLANNING_K = 7
};
extern FRONTEND OptionFrontend;
// Diagnosis and planning front ends: the plain ones and their variants.
inline bool isDiagnosisFrontend(FRONTEND f) { return f == FRONTEND_ABDUCTIVE || f == FRONTEND_REITER; }
inline bool isPlanningFrontend(FRONTEND f) { return f == FRONTEND_PLANNING_C || f == FRONTEND_PLANNING_K; }
inline bool isQueryFrontend(FRONTEND f) { return f == FRONTEND_BRAVE || f == FRONTEND_CAUTIOUS; }
extern int FDiag;
extern int FPlan;
extern int FPcheck;
extern int FPsoundcheck;
extern int FPcompletecheck;
extern int maxPlanLength;
extern unsigned minActions;
extern unsigned maxActions;
extern int planCacheSize;

// Driver-local settings read by the pipeline.
extern unsigned OptionNumberOfModels;    // -n=, 0 = all
extern bool OptionDeterministicOnly;     // -det
extern bool OptionInstantiate;           // -instantiate
extern bool OptionDepgraph;              // --depgraph
extern bool OptionModelCheck;            // cleared by -OM-
extern bool OptionReadStdin;             // --
extern unsigned OptionDebugPrint;        // --print-... bits
extern std::vector<unsigned long long> CostBoundList;  // -costbound=, per level; NO_COST_BOUND = none
constexpr unsigned long long NO_COST_BOUND = ~0ull;

enum DEBUG_PRINT_BITS : unsigned {
    PRINT_EDB = 1, PRINT_IDB = 2, PRINT_GIDB = 4, PRINT_CONSTRAINTS = 8, PRINT_GCONSTRAINTS = 16,
    PRINT_WCONSTRAINTS = 32, PRINT_GWCONSTRAINTS = 64, PRINT_INTERPRET = 128
};

// Sets every option global back to its default (as before the command line
// was read).
void ResetOptions();
