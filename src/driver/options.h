// Option globals: every setting of the command line, with its default.
// The option table that parses the command line fills them.
#pragma once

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
// OptionPrintSATlike lives with the program printers (core/program.h);
// OptionVerbosity and OptionWait with the messages (driver/messages.h);
// PredFilter and PredPFilter with the predicate table (core/predicates.h).

// Front ends.
extern int OptionFrontend;  // 0 plain, 1 brave, 2 cautious, 3 abductive, 4 Reiter, 5 SQL, 6 planning C, 7 planning K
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
