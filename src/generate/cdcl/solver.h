// The conflict-driven search core: assignment and trail, clauses watched by
// two literals, conflict analysis to the first unique implication point,
// activity-based branching, restarts and learned-clause deletion. What the
// ground program adds beyond clauses (unfounded sets, aggregates, the cost
// bound) plugs in as propagators that explain their inferences on demand.
#pragma once

#include <cstdint>
#include <vector>

namespace cdcl {

// A literal is 2 * variable + sign (1: negative). Atom n is variable n.
using Lit = uint32_t;
using Var = uint32_t;
constexpr Lit NO_LIT = UINT32_MAX;
inline Lit posLit(Var v) { return v << 1; }
inline Lit negLit(Var v) { return (v << 1) | 1; }
inline Lit negate(Lit l) { return l ^ 1; }
inline Var varOf(Lit l) { return l >> 1; }
inline bool isNegative(Lit l) { return l & 1; }

// Why a variable holds its value: nothing (a decision, a forced flip of
// the enumeration, a fact), the other literal of a binary clause, a long
// clause, or a propagator that explains itself (the data is its own).
enum ReasonKind : uint8_t { REASON_NONE, REASON_BINARY, REASON_CLAUSE, REASON_LOOP, REASON_AGGREGATE, REASON_BOUND };

class UnfoundedPropagator;
class AggregatePropagator;
class CostPropagator;
class HeadCycleCheck;

struct SolverCounters {
    uint64_t decisions = 0, conflicts = 0, restarts = 0, learned = 0, deleted = 0, propagations = 0;
    uint64_t loopNogoods = 0, models = 0;
};

class Solver {
public:
    enum Status { MODEL, EXHAUSTED };

    Var newVar(bool preferTrue);                  // a fresh variable; its first phase
    void preferPhase(Lit l) { savedPhase[varOf(l)] = isNegative(l) ? 1 : 0; }  // l is what its variable takes when decided next
    void raiseActivity(Var v, double amount);     // before the first conflict: an order among the variables
    // v is decided with the phase it was created with every time, not
    // with the value it had last (phase saving).
    void keepFirstPhase(Var v) { firstPhaseOnly[v] = 1; }
    // In a call of solve that has taken more than this many conflicts,
    // every variable is decided with its first phase from then on.
    void forgetPhasesAfter(uint64_t conflicts) { phaseForgetLimit = conflicts; }
    // Branches only on the variables in [first, limit) while one of them is
    // open; the others (rule bodies, which the atoms decide; assumed
    // values) are left to propagation.
    void branchOn(Var first, Var limit);
    void setRestartUnit(uint64_t conflicts) { restartUnit = conflicts; }  // of the Luby sequence
    // Whether learned clauses of distance two or less are kept for good.
    // Under assumptions many clauses look so.
    void keepGlue(bool keep) { glueKept = keep; }
    Var varCount() const { return static_cast<Var>(level.size()); }
    // Adds a clause of the program before the search (false: the program is
    // inconsistent). Duplicates and tautologies are handled here.
    bool addClause(std::vector<Lit> lits);
    void setPropagators(UnfoundedPropagator* u, AggregatePropagator* a, CostPropagator* c);
    void setHeadCycleCheck(HeadCycleCheck* h) { headCycles = h; }
    void notifyOn(Var v, uint8_t flags) { notify[v] |= flags; }
    enum NotifyFlags : uint8_t { NOTIFY_AGGREGATE = 1, NOTIFY_COST = 2, NOTIFY_SOURCE = 4 };

    // Propagates the facts; false when the program has no answer set.
    bool start();
    // Searches for the next total assignment that every propagator accepts.
    // Post-condition on MODEL: every variable is assigned.
    Status search();
    // After a model: excludes it by flipping the last decision that was not
    // flipped yet (no clause is added); false when nothing is left.
    bool nextModel();
    // After the cost bound tightened: back to the top, keeping learned clauses.
    bool restartAfterBound();
    // Back to the top with a new clause that every later model must
    // satisfy; learned clauses stay. False when nothing is left.
    bool restartWithClause(std::vector<Lit> lits);
    // A conflict found outside propagation, as false literals.
    bool resolveConflict(std::vector<Lit>& conflict);
    // Searches for a model in which the assumptions hold (for a solver that
    // does not enumerate). Each takes a level of its own below the search,
    // which conflicts and restarts never undo; EXHAUSTED means that no
    // model extends them. Learned clauses follow from the clauses alone, so
    // they stay for the next call with other assumptions.
    Status solve(const std::vector<Lit>& assumptions);
    // A literal that holds in every later call of solve, as a unit clause.
    void addFact(Lit l) { learnedUnits.push_back(l); }
    // Keeps a clause whose literals are all false now (a nogood that a check
    // of a total assignment found) as a learned clause, watched by its two
    // literals of the highest levels. The caller resolves the conflict.
    void addFalsifiedClause(std::vector<Lit> lits);

    // Assignment, as propagators see it.
    int8_t value(Lit l) const { return values[l]; }  // 1 true, -1 false, 0 unassigned
    bool isTrue(Lit l) const { return values[l] > 0; }
    bool isFalse(Lit l) const { return values[l] < 0; }
    uint32_t levelOf(Var v) const { return level[v]; }
    uint32_t trailPosition(Var v) const { return trailPos[v]; }
    uint32_t decisionLevel() const { return static_cast<uint32_t>(levelStart.size()); }
    // Assigns l; false (with the conflict recorded) when l is false already.
    bool imply(Lit l, ReasonKind kind, uint32_t data);
    // Records a conflict of a propagator: the literals are all false.
    void setConflict(const std::vector<Lit>& falseLits) { conflict = falseLits; }
    // The literal whose reason is asked for with trail position `limit`:
    // the one assigned there, or past the trail the one whose implication
    // just failed.
    Lit inferredAt(uint32_t limit) const { return limit < trail.size() ? trail[limit] : failedImplication; }
    // Scratch space for loop explanations, freed level by level.
    uint32_t storeReason(const std::vector<Lit>& falseLits);

    SolverCounters counters;
    const std::vector<Lit>& trailLits() const { return trail; }
    // When set, every learned clause is appended here as it is learned (for
    // tests and tracing; each must follow from the clauses given).
    std::vector<std::vector<Lit>>* learnedLog = nullptr;

private:
    // Clause memory: [size, lbd << 2 | deleted << 1 | learned, activity, literals...].
    std::vector<uint32_t> memory;
    std::vector<uint32_t> problemClauses, learnedClauses;
    struct Watch {
        uint32_t clause;
        Lit blocker;
    };
    std::vector<std::vector<Watch>> watches;   // per literal: clauses to visit when it becomes false
    std::vector<std::vector<Lit>> binaries;    // per literal l: the other literal of each binary clause with l
    uint32_t* clauseAt(uint32_t c) { return memory.data() + c; }
    Lit* literalsOf(uint32_t c) { return memory.data() + c + 3; }
    uint32_t allocateClause(const std::vector<Lit>& lits, bool learned, uint32_t lbd);
    void attach(uint32_t c);
    bool locked(uint32_t c);
    float& activityOf(uint32_t c) { return *reinterpret_cast<float*>(&memory[c + 2]); }

    // Assignment.
    std::vector<int8_t> values;                // per literal
    std::vector<uint32_t> level, trailPos, reasonData;
    std::vector<ReasonKind> reasonKind;
    std::vector<uint8_t> notify, savedPhase, seen;
    std::vector<uint8_t> firstPhase, firstPhaseOnly;  // per variable: as newVar chose it; whether it is never saved
    uint64_t phaseForgetLimit = UINT64_MAX, conflictsAtSolve = 0;
    std::vector<Lit> trail;
    std::vector<uint32_t> levelStart;          // trail index where each level begins
    std::vector<uint32_t> reasonMarks;         // per level: size of reasonStore when it began
    std::vector<Lit> reasonStore;
    uint32_t propagated = 0;                   // trail[0, propagated) went through propagation
    uint32_t backtrackLevel = 0;               // enumeration: levels up to here are never undone by jumps
    bool assuming = false;                     // levels 1 .. backtrackLevel hold assumptions (solve)
    std::vector<Lit> learnedUnits;             // learned above level 0 while assuming, or added: facts for the next call
    // Assumption levels that the next call may keep when its assumptions
    // begin alike: those below any literal implied there late (a learned
    // clause asserted at the last assumption level, below its own level).
    uint32_t reusable = 0, reuseLimit = 0;
    uint32_t keptAssumptionLevels(const std::vector<Lit>& assumptions);
    bool inconsistent = false;
    std::vector<Lit> conflict;
    Lit failedImplication = NO_LIT;            // imply's literal that was false already
    UnfoundedPropagator* unfounded = nullptr;
    AggregatePropagator* aggregates = nullptr;
    CostPropagator* cost = nullptr;
    HeadCycleCheck* headCycles = nullptr;

    void assign(Lit l, ReasonKind kind, uint32_t data);
    void newLevel(Lit decision);
    void backjump(uint32_t target);
    bool propagate();                          // everything to a fixpoint
    bool propagateClauses(Lit p);              // the clauses watching p's complement
    bool flipLastDecision();
    bool handleConflict();                     // the conflict in `conflict`; false when nothing is left

    // Conflict analysis (analyze.cpp).
    std::vector<Lit> learned, reasonBuffer, minimizeStack;
    std::vector<Var> toClear;
    std::vector<std::vector<Lit>> explainPool;
    // The false literals of v's reason other than v's own, as a range.
    const Lit* explain(Var v, std::vector<Lit>& buffer, const Lit*& end);
    // A propagator's reason: its false literals assigned before trail
    // position `limit`, appended to out.
    void explainReason(ReasonKind kind, uint32_t data, uint32_t limit, std::vector<Lit>& out);
    // Post-condition: learned[0] is the asserting literal, learned[1] one
    // of the highest level among the rest; returns the level to jump to.
    uint32_t analyze();
    bool redundant(Lit p, uint32_t levels);
    void minimize();
    uint32_t literalBlockDistance(const std::vector<Lit>& lits);

    // Branching and restarts (heuristic.cpp).
    std::vector<double> activity;
    std::vector<Var> heap;
    std::vector<int32_t> heapIndex;
    Var branchFirst = 0, branchLimit = UINT32_MAX;
    uint64_t restartUnit = 100;
    bool glueKept = true;
    double activityIncrement = 1.0, clauseIncrement = 1.0;
    void heapInsert(Var v);
    void initialOrder();                       // variables in more constraints first
    void heapUp(uint32_t i);
    void heapDown(uint32_t i);
    Var heapPop();
    void bumpVar(Var v);
    void bumpClause(uint32_t c);
    void decayActivities();
    Lit pickBranch();
    uint64_t restartLimit = 0, restartsDone = 0, conflictsAtRestart = 0;
    bool restartDue();
    void scheduleRestart();

    // Learned-clause deletion (reduce.cpp).
    uint64_t nextReduce = 2000, reduceStep = 300, reductions = 0;
    void reduceLearned();
    void collectGarbage();
};

}  // namespace cdcl
