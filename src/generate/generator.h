// The model generator: searches the answer sets of the ground program by
// propagation over per-rule counters, unfounded-set propagation, and
// depth-first branching on possibly-true literals, handing every accepted
// answer set to a model callback.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "base/timer.h"
#include "generate/generator_settings.h"
#include "core/ginterpret.h"
#include "core/program.h"
#include "generate/flat_program.h"
#include "generate/ground_components.h"
#include "generate/heuristic_compare.h"
#include "generate/heuristic_counters.h"
#include "generate/heuristic_pt.h"
#include "generate/occurrences.h"
#include "generate/trail.h"

// Counters of one rule, kept current while the rule is unsatisfied.
struct RULE_COUNTERS {
    uint32_t satisfied;         // bit 1: a body literal is false; bit 2: a head atom is true
    uint32_t undefinedHead;     // head atoms undefined or must-be-true
    uint32_t undefinedPosBody;  // positive body atoms undefined or must-be-true
    uint32_t undefinedNegBody;  // negated body atoms undefined
    uint32_t mbtHead;           // head atoms must-be-true
    uint32_t mbtPosBody;        // positive body atoms must-be-true
    uint32_t trueHeadIndex;     // 1-based head position of the single true head atom, else 0
};

struct CONSTRAINT_COUNTERS {
    uint32_t satisfied;         // 1 when a literal is false (weak constraints; constraints keep constraintSatisfied)
    uint32_t undefinedPosBody;  // positive literals whose atom is undefined
    uint32_t undefinedNegBody;  // negated literals whose atom is undefined
};

class AGGREGATE_SUPPORT;
namespace cdcl {
class Engine;
}

// What the conflict-driven engine counted, for the statistics.
struct CDCL_COUNTERS {
    uint64_t choices = 0, conflicts = 0, restarts = 0, learned = 0, deleted = 0, loopNogoods = 0;
    uint64_t minimalityChecks = 0, unfoundedSets = 0;  // head cycles: checks of candidates, failed ones
    uint32_t maxLevel = 0;
};

// A word of a per-atom bit array and a mask of some atoms in it.
struct MODEL_GENERATOR_PARTNER_WORD {
    uint32_t word;
    uint64_t mask;
};

class MODEL_GENERATOR {
    friend class HeuristicPT;
    friend class cdcl::Engine;

public:
    enum FLAGS : unsigned { FLAG_HCF = 1, FLAG_MODEL_CHECK = 2, FLAG_GUS = 4 };

    // Searches the given ground program; interpret holds what grounding
    // decided (null: nothing), query the user's query (null: none).
    MODEL_GENERATOR(GRULES& rules, GCONSTRAINTS& constraints, GWEAKCONSTRAINTS& weakConstraints,
                    const CONJUNCTION* query, const VATOMSET& edb, const INTERPRET* interpret,
                    const GeneratorSettings& settings);
    ~MODEL_GENERATOR();
    MODEL_GENERATOR(const MODEL_GENERATOR&) = delete;
    MODEL_GENERATOR& operator=(const MODEL_GENERATOR&) = delete;

    // Whole search: well-founded model, then every answer set to the callback.
    // The conflict-driven engine searches unless the look-ahead search was
    // asked for.
    void run();
    bool useConflictDriven() const { return settings.conflictDriven; }
    // Prints only the deterministic consequences (the well-founded model).
    void detcons();

    // Store set-up (false: the interpretation already violates a statement).
    bool initialiseLinearDataStructures(GINTERPRET& I);
    bool initialiseRules(const GINTERPRET& I);
    bool initialiseConstraints(const GINTERPRET& I);
    void initialiseWeakConstraints(GINTERPRET& I);
    void initNonHCFRules();
    void done();

    // Propagation; false on contradiction (the caller undoes to its choice point).
    bool Propagate(GINTERPRET& I);
    bool Propagate_Derive_False(uint32_t atom, GINTERPRET& I);
    bool Propagate_Derive_MustBeTrue(uint32_t atom, GINTERPRET& I);
    bool ComputeWellFounded(GINTERPRET& I);

    void printStatistics(std::ostream& out) const;
    void printTimers(std::ostream& out) const;  // with the checker's own statistics under -stats++
    // The timer lines of a generator that never ran (all times zero).
    static void printIdleTimers(std::ostream& out, bool modelCheck, int statsLevel);

    // Read or written by model callbacks.
    unsigned maxModels;
    unsigned answerSetsPrinted = 0;
    int searchState = 0;  // 0 continue, 1 stop the search, 2 reject the candidate
    bool optimizing, hasWeakConstraints, traceWeakConstraints, optimumReached, useCostBound;
    TIMER firstAnswerTimer;   // time to the first counted answer set
    TIMER totalTimer;         // whole generator time
    TIMER callbackTimer;      // time inside front-end callbacks
    unsigned answerSetsComputed = 0;
    unsigned answerSetsFound = 0;  // answer sets accepted in this search, counted or not

    // Weak constraints: the cost every answer set pays (after the
    // well-founded model) and the best model found while optimizing.
    COST initialCost, bestCost, costBound;
    const GINTERPRET* getBestModel() const { return bestModel.get(); }
    bool hasBestModel() const { return bestModel != nullptr; }
    MODEL_CALLBACK getModelCallback() const { return modelCallback; }
    const INTERPRET* getInterpret() const { return interpret; }

    // The ground program has a head cycle (a cyclic component in which a
    // rule has two head atoms).
    bool hasHeadCycles() const { return !components.programIsHCF(); }
    unsigned getFlags() const { return flags; }
    const GeneratorSettings& getSettings() const { return settings; }

private:
    const GeneratorSettings settings;
    // Input.
    GRULES& groundRules;
    GCONSTRAINTS& groundConstraints;
    GWEAKCONSTRAINTS& groundWeakConstraints;
    const CONJUNCTION* query;
    const VATOMSET& edb;
    const INTERPRET* interpret;
    unsigned flags;
    MODEL_CALLBACK modelCallback, checkCallback;
    unsigned maxLevel, aggregateFunctionCount;
    std::vector<unsigned> heuristicSequence, combinationSequence;  // the settings' sequences, completed
    GreaterEqualHeuristic heuristic;  // reads the two sequences above

    // The program in flat form, its components and occurrence lists.
    FLAT_PROGRAM program;
    GROUND_COMPONENTS components;
    uint32_t atomCount = 0;
    bool structuresBuilt = false;
    OCCURRENCES headOccurrences, posBodyOccurrences, negBodyOccurrences;
    std::vector<uint32_t> posBodySameComponentEnd;  // front part: rules with a head atom in the atom's component
    OCCURRENCES posConstraintOccurrences, negConstraintOccurrences;
    // Constraints of two positive literals (`:- a, b.`) are the bulk of many
    // programs and need no counters: whether one is satisfied or forces its
    // other atom false follows from the other atom's value. Per entry of
    // posConstraintOccurrences: the other atom of such a constraint, else
    // NO_PARTNER. The other constraints, and the partners alone, are also
    // listed apart for the pass that marks constraints satisfied.
    static constexpr uint32_t NO_PARTNER = UINT32_MAX;
    std::vector<uint32_t> posConstraintPartner;
    OCCURRENCES generalPosConstraints, binaryPosPartners;
    // Per atom, one bit: its becoming false has been propagated (so the
    // binary constraints it occurs in count as satisfied). Cleared when
    // undone.
    std::vector<uint64_t> falseDone;
    void setFalseDone(uint32_t atom) { falseDone[atom >> 6] |= uint64_t(1) << (atom & 63); }
    void clearFalseDone(uint32_t atom) { falseDone[atom >> 6] &= ~(uint64_t(1) << (atom & 63)); }
    bool isFalseDone(uint32_t atom) const { return (falseDone[atom >> 6] >> (atom & 63)) & 1; }
    // The partners of an atom's binary constraints as words of that bit
    // array, so that counting the constraints an atom made false satisfies
    // is a few masked population counts: partnerWords[partnerWordStart[a],
    // partnerWordStart[a + 1]) are (word, mask of partners in it); a partner
    // met more than once is counted again through binaryPosPartners, which
    // holds those repeats only.
    using PARTNER_WORD = MODEL_GENERATOR_PARTNER_WORD;
    std::vector<uint32_t> partnerWordStart;
    bool countingForLookahead = false;  // a lookahead's propagation is running
    std::vector<PARTNER_WORD> partnerWords;
    OCCURRENCES posWeakOccurrences, negWeakOccurrences;
    std::vector<uint8_t> isAggregateAtom;
    std::vector<uint8_t> inNonHcfComponent;  // per atom: its component is cyclic and disjunctive
    std::vector<uint8_t> ruleInHCFComponent;

    // Counters and their trails.
    std::vector<RULE_COUNTERS> ruleCounters;
    std::vector<CONSTRAINT_COUNTERS> constraintCounters, weakCounters;
    // Per constraint: a literal is false. Kept apart from the counters, in
    // a byte each, because every atom made false marks all its constraints.
    std::vector<uint8_t> constraintSatisfied;
    FLAG_TRAIL satisfiedTrail;
    std::vector<uint32_t> potentiallySupportingRules;
    STACK<uint32_t> counterTrail, supportTrail;
    STACK<int64_t> aggregateTrail;

    // Assignments still to propagate: (value, atom), first in first out.
    std::vector<std::pair<TruthValue, uint32_t>> propagationQueue;
    size_t queueHead = 0;
    std::vector<std::pair<TruthValue, uint32_t>> lookaheadQueue;

    // Unfounded-set propagation.
    bool gusActive = false;
    std::vector<uint8_t> gusComponent;  // cyclic and not disjunctive
    std::vector<uint32_t> componentQueue;
    size_t componentQueueHead = 0;
    std::vector<uint8_t> componentQueued;
    std::vector<uint32_t> gusQueue;
    std::vector<uint8_t> supportMarks;  // 1 false, 8 supported, 0 not yet
    std::vector<uint32_t> gusPendingBody;
    std::vector<uint8_t> gusWaiting;

    // Choice points: rules whose positive body became true, in order.
    std::vector<uint32_t> readyRules;
    // Weak constraints that came down to one open literal, in order; the
    // bound test after a cost increase looks at these only.
    std::vector<uint32_t> oneOpenWeak;
    // The largest weight of a weak constraint per level (fixed for the
    // search), and per level the weight from which a weak constraint with
    // one open literal must be satisfied under the current cost
    // (weakNeverInferred: under no weight); see weakLimits.
    std::vector<uint64_t> maxWeakWeight, weakInferFrom;
    std::vector<uint8_t> weakNeverInferred;
    std::vector<int8_t> weakOrderBelow;

    // Search state.
    int recursionLevel = 0;
    std::unique_ptr<GATOMSET> checkAtoms;
    std::vector<uint32_t> checkAtomList;
    GATOMSET unfoundedSet;
    bool unfoundedSetKnown = false;
    std::vector<uint32_t> unfoundedMembers;  // the members of unfoundedSet while it is known
    uint32_t firstUnfoundedAtom = 0;
    int lastCheckedLevel = 0, lastCandidateLevel = 0;
    bool wellFoundedInconsistent = false;
    bool weakCheckPending = false;
    std::unique_ptr<GINTERPRET> bestModel;
    HeuristicCounters propagationCounters;

    // Lookahead (lookahead.cpp): the counters of the literal and of its
    // complement, and per atom whether its PTs were evaluated at this node
    // and in how many two-literal clauses each polarity occurs.
    HeuristicCounters literalCounters, complementCounters;
    std::vector<uint8_t> positivePTHandled, negativePTHandled;
    std::vector<uint32_t> binaryOccurrencesIfTrue, binaryOccurrencesIfFalse;

    // The conflict-driven engine (cdcl/engine.cpp).
    bool ranConflictDriven = false;
    CDCL_COUNTERS cdclCounters;
    void runConflictDriven();
    void printConflictDrivenStatistics(std::ostream& out) const;

    // Statistics.
    unsigned maxRecursionLevel = 0;
    std::vector<unsigned> levelCounts;
    unsigned inconsistentChoices = 0, choicePoints = 0, internalChoicePoints = 0;
    unsigned candidates = 0, modelChecks = 0, partialChecksForwards = 0, failedForwardChecks = 0;
    unsigned partialChecksBacktracking = 0, quickBacktrackingChecks = 0;
    unsigned lookaheads = 0, inconsistentLookaheads = 0, pruningLookaheads = 0;
    TIMER initTimer, wellFoundedTimer, depgraphTimer, modelCheckTimer, partialCheckTimer, quickCheckTimer,
        ptTimer;

    // Construction and set-up (store.cpp).
    void buildStructures();
    void buildBinaryConstraints();

    // Assignment with bookkeeping (propagation.cpp).
    void assign(GINTERPRET& I, uint32_t atom, TruthValue value);
    void makeTrue(GINTERPRET& I, uint32_t atom);
    [[gnu::always_inline]] void saveCounter(uint32_t& location) { counterTrail.save(&location, recursionLevel); }
    [[gnu::always_inline]] void setCounter(uint32_t& location, uint32_t value)
    {
        saveCounter(location);
        location = value;
    }
    // Marks the constraints in [begin, end) satisfied; returns how many were not yet.
    [[gnu::always_inline]] uint32_t satisfyConstraints(const uint32_t* begin, const uint32_t* end)
    {
        return satisfiedTrail.setAll(constraintSatisfied.data(), begin, end, recursionLevel);
    }
    uint32_t openLiterals(const RULE_COUNTERS& c) const
    {
        return c.undefinedHead + c.undefinedPosBody + c.undefinedNegBody - c.mbtPosBody;
    }
    void clearQueues();

    // Event handlers and rule-level steps (propagation.cpp, support.cpp).
    bool PropagateNegative(uint32_t atom, GINTERPRET& I);
    bool PropagateMustBeTrue(uint32_t atom, GINTERPRET& I);
    bool PropagatePositiveFromMustBeTrue(uint32_t atom, GINTERPRET& I);
    bool PropagatePositiveFromUndefined(uint32_t atom, GINTERPRET& I);
    bool headBecameTrue(uint32_t rule, uint32_t atom, GINTERPRET& I);
    bool positiveBodyAtomBecameTrue(uint32_t rule, GINTERPRET& I, bool fromMustBeTrue);
    bool Propagate_DeriveFromRule(uint32_t rule, GINTERPRET& I);
    bool Propagate_RuleBecomesSatisfiedByBody(uint32_t rule, GINTERPRET& I);
    bool Propagate_RuleSatisfaction_AdjustPotentialSupport(uint32_t rule, uint32_t trueHeadAtom, GINTERPRET& I);
    bool Propagate_OnePotentiallySupportingRule(uint32_t atom, GINTERPRET& I);
    bool Propagate_DeriveFromConstraint(const FLAT_CONSTRAINT& c, const CONSTRAINT_COUNTERS& k,
                                        const std::vector<uint32_t>& atoms, GINTERPRET& I);
    bool supportLoss(uint32_t atom, GINTERPRET& I);
    bool supportByTrueBody(uint32_t rule, GINTERPRET& I);
    bool constraintStep(uint32_t constraint, GINTERPRET& I);
    bool positiveConstraintsStep(uint32_t atom, GINTERPRET& I, CONSTRAINT_COUNTERS* cc, const uint8_t* cs);
    void noteRuleReady(uint32_t rule);

    // Aggregates (aggregates.cpp).
    bool PropagateInAggregate(uint32_t atom, GINTERPRET& I, bool becameTrue);
    void PropagateFalseAggregate(uint32_t atom, GINTERPRET& I);
    void PropagateMustBeTrueAggregate(uint32_t atom, GINTERPRET& I);
    void buildAggregates();                 // the tables below, once per generator
    void resetAggregates();                 // bounds as grounding left them
    void saveBounds(uint32_t function);
    bool checkAggregateAtom(uint32_t info, GINTERPRET& I);
    // Forces the value of function f into [lower, upper] by deciding
    // elements that would take it out, or that alone can bring it in.
    void forceAggregate(uint32_t function, int64_t lower, int64_t upper, GINTERPRET& I);
    void recomputeExtreme(uint32_t function, const GINTERPRET& I);
    // True when aggregate atom g holds counting, besides what is certain,
    // the elements that are neither false nor unsupported members of
    // component c.
    bool evaluateAggregateWrtComponent(uint32_t g, uint32_t c, const GINTERPRET& I) const;
    struct AGGREGATE_INFO {
        uint32_t atom, function;
        int64_t lower, upper;  // inclusive guard values
    };
    std::vector<AGGREGATE_INFO> aggregateInfo;          // per aggregate atom occurring in the program
    std::vector<uint32_t> aggregateInfoOf;              // per atom: index into aggregateInfo, or ~0
    std::vector<uint32_t> aggregateOccurrenceStart;     // per atom: its elements in aggregateOccurrences
    std::vector<std::pair<uint32_t, TERM>> aggregateOccurrences;  // (function, element weight)
    std::vector<uint32_t> aggregateAtomsStart;          // per function: its atoms in aggregateAtomsOfFunction
    std::vector<uint32_t> aggregateAtomsOfFunction;     // indices into aggregateInfo
    std::vector<uint32_t> elementStart;                 // per function: its elements by value
    std::vector<uint32_t> elementAtom;
    std::vector<int64_t> elementValue;
    std::vector<int64_t> certainValue;                  // per function: the value of its certain elements
    std::vector<uint32_t> boundStart;                   // per function: its bound locations
    std::vector<int64_t*> boundLocation;
    std::vector<int64_t> initialBound;
    std::shared_ptr<const AGGREGATE_SUPPORT> aggregateSupport;  // for the stability check
    friend class GENERATOR_AGGREGATE_SUPPORT;

    // Weak constraints and costs (costs.cpp).
    void setUpLevels(const COST* costBoundIn, const COST* initialCostIn);
    bool acceptableCost(const COST& cost) const;
    bool weakSatisfied(uint32_t weak);
    bool weakStep(uint32_t weak, GINTERPRET& I);
    bool weakOneOpen(uint32_t weak, GINTERPRET& I);
    bool addCost(GINTERPRET& I, uint32_t level, uint64_t weight);
    bool possibleInferenceFromWeakConstraint(uint32_t weak, const COST& current) const;
    bool weakLimits(const COST& current);
    bool weakBoundPass(GINTERPRET& I);
    bool costStepAfterBranch(GINTERPRET& I, const COST& costBefore);
    void startCosts();

    // Unfounded sets (unfounded.cpp).
    void pushComponent(uint32_t component);
    bool computeGUS(uint32_t component, GINTERPRET& I);
    bool propagateGUS(uint32_t component, GINTERPRET& I);

    // Lookahead and PTs (lookahead.cpp).
    bool isHeadPT(uint32_t atom, const GINTERPRET& I) const;
    bool isBodyPT(uint32_t atom, const GINTERPRET& I) const;
    void initialiseBinaryClauseOccurrences(uint32_t atom, bool negative, const GINTERPRET& I);
    bool Lookahead(uint32_t atom, bool assumeFalse, bool assumeTrue, GINTERPRET& I);
    bool LookaheadPropagate(GINTERPRET& I);
    bool CalculateHeuristicValue(uint32_t atom, bool negative, GINTERPRET& I, HeuristicCounters* literalOut,
                                 HeuristicCounters* complementOut);

    // Search (search.cpp).
    // What a level changed beyond the interpretation's own trails.
    struct LEVEL_MARKS {
        size_t checkAtoms, readyRules, oneOpenWeak;
    };
    void openLevel(GINTERPRET& I, LEVEL_MARKS& marks);
    void closeLevel(GINTERPRET& I, const LEVEL_MARKS& marks);
    struct CHOICE {
        uint32_t atom;
        TruthValue first;  // the value the first branch assumes: TV_TRUE, TV_FALSE or TV_MUST_BE_TRUE
    };
    struct NODE {
        size_t floor;           // readyRules[0, floor) are all satisfied (simple choice rule)
        CHOICE pt;
        bool choiceCounted;
        LEVEL_MARKS marks;
        COST costBefore;
        HeuristicPT pts;        // the node's PT list (heuristic choice)
    };
    std::deque<NODE> nodes;  // the search path; slots are reused and never move
    bool findPT(size_t& floor, const GINTERPRET& I, CHOICE& out) const;
    // Next PT of the node by the heuristic; false when there is none or the
    // node proved inconsistent (then `inconsistent` is set).
    bool nextHeuristicPT(NODE& node, GINTERPRET& I, bool rebuild, bool& inconsistent);
    bool nextPT(NODE& node, GINTERPRET& I, bool first, bool& inconsistent);
    void searchFrom(GINTERPRET& I);
    bool enterNode(NODE& node, GINTERPRET& I);
    bool openChoice(NODE& node, GINTERPRET& I);
    void undoChoice(NODE& node, GINTERPRET& I);
    bool afterBranch(NODE& node, GINTERPRET& I);
    bool choiceOrLeaf(NODE& node, GINTERPRET& I, bool first);
    void foundModelCandidate(GINTERPRET& I, bool complete);
    // Completing a leaf (leaf.cpp).
    enum LEAF_OUTCOME { LEAF_FAILED, LEAF_REOPENED, LEAF_COMPLETE };
    LEAF_OUTCOME completeLeaf(GINTERPRET& I);
    void markAwaitingAggregates(const GINTERPRET& I);
    std::vector<uint8_t> leafDeferred;  // per atom: an open aggregate may still found it
    std::vector<uint32_t> leafQueue;
    void foundStableModel(GINTERPRET& I);
    bool checkModel(GINTERPRET& I, GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut);
    void countLevel();
    bool usesAggregates() const;  // an aggregate atom occurs in a statement
    void noteUnfoundedSet(const GINTERPRET& I);
    bool recheckAfterRejection(GINTERPRET& I);
    bool stillUnfounded(const GINTERPRET& I) const;
    void undoAll(GINTERPRET& I);
    void addCheckAtom(uint32_t atom);
};
