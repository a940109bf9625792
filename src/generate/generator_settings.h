// Everything a model generator is told about one search, in one object with
// its defaults: filled once by the driver from the command line, built by
// name in tests. The generator reads no option global.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ginterpret.h"
#include "generate/model_callback.h"

// The comparison sequence used when none is given.
inline const std::vector<unsigned> DEFAULT_HEURISTIC_SEQUENCE = {0, 2, 4, 15, 37, 7, 8, 9, 10, 11};

struct GeneratorSettings {
    // What the search hands its answer sets to, and how many it counts.
    MODEL_CALLBACK modelCallback = nullptr;
    MODEL_CALLBACK checkCallback = nullptr;  // planning's check of a candidate plan
    unsigned maxModels = 0;                  // 0: all
    // Brave or cautious reasoning over a non-ground query: the search may
    // skip every answer set that cannot change the accumulated answer over
    // these #query atoms.
    enum QueryPruning : uint8_t { PRUNE_NONE, PRUNE_BRAVE, PRUNE_CAUTIOUS };
    QueryPruning queryPruning = PRUNE_NONE;
    std::vector<uint32_t> queryAtoms;

    // Checks.
    bool headCycleFree = false;            // the non-ground program is known to be head-cycle-free
    bool modelCheck = true;                // candidates are checked for stability
    bool unfoundedSetPropagation = true;   // greatest unfounded sets prune the search
    bool partialChecksForwards = true;     // candidates are checked before they are total

    // Weak constraints: the levels in use are numbered 1..levels densely.
    bool optimizing = false;               // some weak constraint is left or was violated by facts
    bool hasWeakConstraints = false;       // the program has weak constraints
    bool traceWeakConstraints = false;     // -wctrace
    bool useCostBound = false;             // -costbound= given
    unsigned levels = 0;
    std::optional<COST> costBound;         // answer sets above it are not wanted
    std::optional<COST> initialCost;       // paid by every answer set (facts violate it)

    // The engine: conflict-driven, else the look-ahead search.
    bool conflictDriven = false;

    // Branching.
    bool useHeuristics = true;                       // look-ahead heuristic; else the simple choice rule
    std::vector<unsigned> heuristicSequence = DEFAULT_HEURISTIC_SEQUENCE;
    std::vector<unsigned> combinationSequence;       // per criterion; missing ones take combineComplementaryPT
    bool considerComplementaryPT = true;
    unsigned combineComplementaryPT = 0;
    bool canChooseComplementaryPT = true;
    bool useOldPTs = true;
    unsigned ptCacheSize = 5;

    // Output of the deterministic consequences and of statistics.
    bool printFacts = true;
    bool printSATlike = false;
    int statsLevel = 0;

    unsigned aggregateFunctionCount = 0;
};
