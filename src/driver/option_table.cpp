// The option table and the loop that applies it. Each row is one option in
// matching order (exact names before the prefixes they start with, e.g.
// "-n=all" before "-n="); the row's action sets the globals of options.h.
#include "driver/option_table.h"

#include <cstring>
#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "core/predicates.h"
#include "core/program.h"
#include "core/term.h"
#include "driver/banner.h"
#include "driver/option_values.h"
#include "driver/usage.h"

namespace {

// Turns the command line into values of global variables and a list of input files.
// ParseCommandLine walks the arguments from left to right, findOption looks each option up in
// Table, and the action of the matching row stores the setting and returns an outcome that says
// whether to go on. Nothing is held back until the end, so where two options write the same
// variable the later one stands: "-O0 -OMS" leaves magic sets on, "-OMS -O0" leaves them off.
constexpr bool EXACT = false;
// Goes into the prefix field of a row, where it makes findOption compare only the length of the
// row's name.
constexpr bool PREFIX = true;
// Upper limit for the options read with readNumberOption. Nine digits fit a 32-bit int, and a
// larger number is ignored with a warning, leaving the variable as it was.
constexpr int MaxOptionNumber = 999999999;

// An action that only sets globals.
#define SET(...) [](const char*, size_t) { __VA_ARGS__; return OptionOutcome::CONTINUE; }
// An action that reads the value after the option name.
#define WITH_VALUE(...)                                     \
    [](const char* argument, size_t skip) {                 \
        [[maybe_unused]] const char* value = argument + skip; \
        __VA_ARGS__;                                        \
        return OptionOutcome::CONTINUE;                     \
    }

// Options that only the look-ahead search reads also select it.
#define LOOKAHEAD_SET(...) SET(OptionLookaheadOnlyGiven = true; __VA_ARGS__)
// The flag is set before the value is read, so "--ptcache=abc", which reads as 0, still counts as
// a look-ahead option. The macros are variadic because the actions contain commas, which would
// otherwise split them into several macro arguments.
#define LOOKAHEAD_WITH_VALUE(...) WITH_VALUE(OptionLookaheadOnlyGiven = true; __VA_ARGS__)

// -FPcheck= and its two relatives select secure batch planning and take a
// method number that must be exactly "1" or "2".
void readCheckMethod(const char* value, int& target, const char* rejected)
{
    // Frontend and mode are set before the number is checked, so a rejected value still selects
    // secure planning; only target keeps its earlier value.
    OptionFrontend = FRONTEND_PLANNING_K;
    FPlan = 1;
    // The stored method counts from zero: "1" stores 0 and "2" stores 1. Requiring the terminator
    // at value[1] rejects "12", and for an empty value the test of value[0] fails first, so
    // nothing past the terminator is read.
    if ((value[0] == '1' || value[0] == '2') && value[1] == 0) target = value[0] - '1';
    else std::cerr << rejected << std::endl;
}

// Sets a starting point that later options can refine: "-O0 -OGp" brings back that one
// optimisation. Options given before -O0 lose their effect on these variables.
void disableOptimizations()
{
    OptionMagicSets = false;
    OptionSubsumptionChecking = false;
    OptionBasicRewrite = false;
    OptionProjectionRewrite = false;
    OptionGroundingProp = false;
    OptionGroundingSemiNaive = false;
    // Written directly, without the LOOKAHEAD_SET that -OH- uses, so -O0 does not mark a
    // look-ahead option as given.
    OptionUseHeuristics = false;
    OptionPartialChecksForwards = false;
    OptionGroundingReorder = 0;
    // Set to true, unlike the flags above; "-ORdr-" after -O0 clears it.
    OptionRewriteDeleteRules = true;
}

// With no subMode, FDiag and FPlan keep whatever an earlier option stored. FDiag is shared by the
// abductive and Reiter frontends, so its number means something only together with OptionFrontend:
// both -FDmin and -FRmin store 1.
void selectFrontend(FRONTEND frontend, int* subMode = nullptr, int subValue = 0)
{
    OptionFrontend = frontend;
    if (subMode) *subMode = subValue;
}

// Only a PREFIX row can hide a later row; EXACT rows such as "-OMS" and "-OMS-" compare whole
// strings and may stand in either order. Actions are plain function pointers, so their lambdas
// capture nothing and reach only globals and their two parameters. Not every repeat overwrites:
// -filter= and -pfilter= add names to a set, the heuristic and cost bound lists are appended to,
// and the --print- options each add a bit. "--heuristic=1,2 --heuristic=3" therefore appends 1, 2
// and 3.
const std::vector<OptionEntry> Table = {
    {"-n=all", EXACT, SET(OptionNumberOfModels = 0)},
    {"-n=", PREFIX, WITH_VALUE(OptionNumberOfModels = readUnsignedValue(value))},
    {"-N=", PREFIX, WITH_VALUE(readNumberOption("-N=", argument, MaxInteger, 0, MaxOptionNumber, std::cerr))},
    {"-costbound=", PREFIX, WITH_VALUE(ParseCostBoundSpecification(value, CostBoundList, std::cerr);
                                       OptionCostBound = true)},
    {"-det", EXACT, LOOKAHEAD_SET(OptionDeterministicOnly = true)},
    {"-instantiate", EXACT, SET(OptionInstantiate = true)},
    {"-filter=", PREFIX, WITH_VALUE(ParseFilteredPredicates(value, PredFilter))},
    {"-pfilter=", PREFIX, WITH_VALUE(ParseFilteredPredicates(value, PredPFilter))},
    {"-facts", EXACT, SET(OptionPrintFacts = true)},
    {"-nofacts", EXACT, SET(OptionPrintFacts = false)},
    {"-satlike", EXACT, SET(OptionPrintSATlike = true)},
    {"-wctrace", EXACT, SET(OptionTraceComputationWC = true)},
    {"-silent", EXACT, SET(OptionSilent = true)},
    {"-v", EXACT, SET(OptionVerbosity = 1)},
    {"--depgraph", EXACT, SET(OptionDepgraph = true)},
    {"--negpts", EXACT, LOOKAHEAD_SET(OptionUseOldPTs = true)},
    {"--pospts", EXACT, LOOKAHEAD_SET(OptionUseOldPTs = false)},
    {"--ptcache=", PREFIX, LOOKAHEAD_WITH_VALUE(OptionPTCacheSize = readUnsignedValue(value))},
    {"--complpt", EXACT, LOOKAHEAD_SET(OptionHeuristicsConsiderComplementaryPT = true)},
    {"--nocomplpt", EXACT, LOOKAHEAD_SET(OptionHeuristicsConsiderComplementaryPT = false)},
    {"--combinecomplpt=", PREFIX, LOOKAHEAD_WITH_VALUE(OptionHeuristicsCombineComplementaryPT = readUnsignedValue(value))},
    {"--canchoosecomplpt", EXACT, LOOKAHEAD_SET(OptionHeuristicsCanChooseComplementaryPT = true)},
    {"--cannotchoosecomplpt", EXACT, LOOKAHEAD_SET(OptionHeuristicsCanChooseComplementaryPT = false)},
    {"--GUS", EXACT, SET(OptionComputeGUS = true)},
    {"--noGUS", EXACT, SET(OptionComputeGUS = false)},
    {"--heuristic=", PREFIX, LOOKAHEAD_WITH_VALUE(ParseHeuristicSpecification(argument, skip, HeuristicSequence, std::cerr))},
    {"--cheuristic=", PREFIX,
     WITH_VALUE(ParseHeuristicSpecification(argument, skip, HeuristicSequenceChecker, std::cerr))},
    {"--combineheuristic=", PREFIX,
     LOOKAHEAD_WITH_VALUE(ParseHeuristicSpecification(argument, skip, HeuristicCombinationSequence, std::cerr))},
    {"--search=cdcl", EXACT, SET(OptionSearchEngine = SEARCH_CDCL)},
    {"--search=lookahead", EXACT, SET(OptionSearchEngine = SEARCH_LOOKAHEAD)},
    {"-stats", EXACT, SET(OptionStatsLevel = 1)},
    {"-stats++", EXACT, SET(OptionStatsLevel = 2)},
    {"--print-edb", EXACT, SET(OptionDebugPrint |= PRINT_EDB)},
    {"--print-idb", EXACT, SET(OptionDebugPrint |= PRINT_IDB)},
    {"--print-gidb", EXACT, SET(OptionDebugPrint |= PRINT_GIDB)},
    {"--print-constraints", EXACT, SET(OptionDebugPrint |= PRINT_CONSTRAINTS)},
    {"--print-gconstraints", EXACT, SET(OptionDebugPrint |= PRINT_GCONSTRAINTS)},
    {"--print-wconstraints", EXACT, SET(OptionDebugPrint |= PRINT_WCONSTRAINTS)},
    {"--print-gwconstraints", EXACT, SET(OptionDebugPrint |= PRINT_GWCONSTRAINTS)},
    {"--print-interpret", EXACT, SET(OptionDebugPrint |= PRINT_INTERPRET)},
    {"-O0", EXACT, SET(disableOptimizations())},
    {"-OMS", EXACT, SET(OptionMagicSets = true)},
    {"-OMS-", EXACT, SET(OptionMagicSets = false)},
    {"-OS", EXACT, SET(OptionSubsumptionChecking = true)},
    {"-OS-", EXACT, SET(OptionSubsumptionChecking = false)},
    {"-OR", EXACT, SET(OptionBasicRewrite = OptionProjectionRewrite = true)},
    {"-OR-", EXACT, SET(OptionBasicRewrite = OptionProjectionRewrite = false)},
    {"-ORb", EXACT, SET(OptionBasicRewrite = true)},
    {"-ORb-", EXACT, SET(OptionBasicRewrite = false)},
    {"-ORp", EXACT, SET(OptionProjectionRewrite = true)},
    {"-ORp-", EXACT, SET(OptionProjectionRewrite = false)},
    {"-ORdr", EXACT, SET(OptionRewriteDeleteRules = true)},
    {"-ORdr-", EXACT, SET(OptionRewriteDeleteRules = false)},
    {"-OGp", EXACT, SET(OptionGroundingProp = true)},
    {"-OGp-", EXACT, SET(OptionGroundingProp = false)},
    {"-OGo0", EXACT, SET(OptionGroundingReorder = 0)},
    {"-OGo1", EXACT, SET(OptionGroundingReorder = 1)},
    {"-OGo2", EXACT, SET(OptionGroundingReorder = 2)},
    {"-OGs", EXACT, SET(OptionGroundingSemiNaive = true)},
    {"-OGs-", EXACT, SET(OptionGroundingSemiNaive = false)},
    {"-OH", EXACT, LOOKAHEAD_SET(OptionUseHeuristics = true)},
    {"-OH-", EXACT, LOOKAHEAD_SET(OptionUseHeuristics = false)},
    {"-OM-", EXACT, SET(OptionModelCheck = false)},
    {"-OMm=", PREFIX, LOOKAHEAD_WITH_VALUE(OptionModelCheckMode = readUnsignedValue(value))},
    {"-OPf-", EXACT, SET(OptionPartialChecksForwards = false)},
    {"-OPf", EXACT, SET(OptionPartialChecksForwards = true)},
    {"-brave", EXACT, SET(selectFrontend(FRONTEND_BRAVE))},
    {"-FB", EXACT, SET(selectFrontend(FRONTEND_BRAVE))},
    {"-cautious", EXACT, SET(selectFrontend(FRONTEND_CAUTIOUS))},
    {"-FC", EXACT, SET(selectFrontend(FRONTEND_CAUTIOUS))},
    {"-FD", EXACT, SET(selectFrontend(FRONTEND_ABDUCTIVE, &FDiag, 0))},
    {"-FDmincost", EXACT, SET(selectFrontend(FRONTEND_ABDUCTIVE, &FDiag, 3))},
    {"-FDmin", EXACT, SET(selectFrontend(FRONTEND_ABDUCTIVE, &FDiag, 1))},
    {"-FDsingle", EXACT, SET(selectFrontend(FRONTEND_ABDUCTIVE, &FDiag, 2))},
    {"-FR", EXACT, SET(selectFrontend(FRONTEND_REITER, &FDiag, 0))},
    {"-FRmin", EXACT, SET(selectFrontend(FRONTEND_REITER, &FDiag, 1))},
    {"-FRsingle", EXACT, SET(selectFrontend(FRONTEND_REITER, &FDiag, 2))},
    {"-FPc", EXACT, SET(selectFrontend(FRONTEND_PLANNING_C, &FPlan, 0))},
    {"-FP", EXACT, SET(selectFrontend(FRONTEND_PLANNING_K, &FPlan, 4))},
    {"-FPopt", EXACT, SET(selectFrontend(FRONTEND_PLANNING_K, &FPlan, 2))},
    {"-FPsec", EXACT, SET(selectFrontend(FRONTEND_PLANNING_K, &FPlan, 1))},
    {"-FPcheck=", PREFIX,
     WITH_VALUE(readCheckMethod(value, FPcheck,
                                "-FPcheck Ignored - Implemented checks are 1 and 2. Check defaults to FPcheck=1."))},
    {"-FPsoundcheck=", PREFIX,
     WITH_VALUE(readCheckMethod(value, FPsoundcheck, "-FPsoundcheck Ignored - Implemented checks are 1 and 2."))},
    {"-FPcompletecheck=", PREFIX,
     WITH_VALUE(readCheckMethod(value, FPcompletecheck,
                                "-FPcompletecheck Ignored - Implemented checks are 1 and 2."))},
    {"-planlength=", PREFIX,
     WITH_VALUE(readNumberOption("-planlength=", argument, maxPlanLength, 0, MaxOptionNumber, std::cerr))},
    {"-planminactions=", PREFIX,
     WITH_VALUE(readNumberOption("-planminactions=", argument, minActions, 0, MaxOptionNumber, std::cerr))},
    {"-planmaxactions=", PREFIX,
     WITH_VALUE(readNumberOption("-planmaxactions=", argument, maxActions, 0, MaxOptionNumber, std::cerr))},
    {"-plancache=", PREFIX,
     WITH_VALUE(readNumberOption("-plancache=", argument, planCacheSize, 0, MaxOptionNumber, std::cerr))},
    {"-FS", EXACT, SET(selectFrontend(FRONTEND_SQL))},
    {"-wait", EXACT, SET(OptionWait = true)},
    {"--", EXACT, SET(OptionReadStdin = true)},
    {"-license", EXACT, [](const char*, size_t) { return OptionOutcome::SHOW_LICENCE; }},
    {"-h", EXACT, [](const char*, size_t) { return OptionOutcome::SHOW_HELP; }},
    {"-help", EXACT, [](const char*, size_t) { return OptionOutcome::SHOW_HELP; }},
};

#undef SET
#undef WITH_VALUE
#undef LOOKAHEAD_SET
#undef LOOKAHEAD_WITH_VALUE

}  // namespace

// Hands out the table itself, not a copy. It is filled during static initialisation, so
// initialisers of globals in other source files must not rely on it.
const std::vector<OptionEntry>& optionTable() { return Table; }

// The result points into Table, which is constant, so it stays valid for the rest of the run and
// must not be freed.
const OptionEntry* findOption(const char* argument)
{
    for (const OptionEntry& entry : Table) {
        size_t length = strlen(entry.name);
        // For "-n=5" the row "-n=" matches on its three characters, and "-n=" alone matches too,
        // with an empty value. A bare "-n" matches no row. "-stats++" does not match the exact row
        // "-stats" although it begins with it.
        if (entry.prefix ? strncmp(argument, entry.name, length) == 0 : strcmp(argument, entry.name) == 0)
            return &entry;
    }
    return nullptr;
}

// Settings take effect as they are read. When a later argument ends the run, the globals already
// changed and the files already added to inputFiles stay that way.
int ParseCommandLine(int argc, char** argv, std::vector<std::string>& inputFiles)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // An empty argument also lands here and is taken as a file name. A file whose name begins
        // with a dash has to be given with a path, as in "./-x", or it is looked up as an option.
        if (argument[0] != '-') {
            inputFiles.emplace_back(argument);
            continue;
        }
        // "--" is an ordinary row that sets OptionReadStdin. It does not end the options, so
        // arguments after it are still looked up here.
        const OptionEntry* entry = findOption(argument);
        if (!entry) {
            printLogo("");
            // The usage text goes to the error stream here, while the requested help below goes to
            // standard output.
            printUsage(std::cerr, false);
            return 255;
        }
        // The name's length is where the value starts: for "-n=5" it is 3, and the action sees
        // "5".
        switch (entry->apply(argument, strlen(entry->name))) {
        case OptionOutcome::CONTINUE:
            // Leaves the switch only, and the loop takes the next argument. Rejected values come
            // this way as well, since the readers print their own warnings and the run goes on.
            break;
        // The first argument that ends the run decides: "-h -bogus" shows the help and returns 0,
        // whereas "-bogus -h" returns 255 without looking at -h.
        case OptionOutcome::SHOW_HELP:
            printLogo("");
            printUsage(std::cout, true);
            return 0;
        case OptionOutcome::SHOW_LICENCE:
            printLogo("");
            printLicence(std::cout);
            return 0;
        }
    }
    // Negative, so it cannot be mistaken for the statuses 0 and 255 above. It is also the result
    // when no arguments are given.
    return -1;
}
