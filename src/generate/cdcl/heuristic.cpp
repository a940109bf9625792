// Branching and restarts: variables ordered by an activity that every
// conflict bumps and that decays geometrically, kept in a binary heap;
// each decision takes the value the variable had last (phase saving).
// Restarts follow the Luby sequence, and never undo the levels that the
// enumeration keeps.
#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/solver.h"

namespace cdcl {

namespace {

constexpr double VAR_DECAY = 0.95;
constexpr double CLAUSE_DECAY = 0.999;

// The i-th element (from 0) of 1, 1, 2, 1, 1, 2, 4, 1, ...
uint64_t luby(uint64_t i)
{
    uint64_t size = 1, power = 1;
    while (size < i + 1) {
        size = 2 * size + 1;
        power *= 2;
    }
    while (size - 1 != i) {
        size = (size - 1) / 2;
        power /= 2;
        if (i >= size) i -= size;
    }
    return power;
}

}  // namespace

void Solver::heapUp(uint32_t i)
{
    Var v = heap[i];
    while (i > 0) {
        uint32_t parent = (i - 1) / 2;
        if (activity[heap[parent]] >= activity[v]) break;
        heap[i] = heap[parent];
        heapIndex[heap[i]] = static_cast<int32_t>(i);
        i = parent;
    }
    heap[i] = v;
    heapIndex[v] = static_cast<int32_t>(i);
}

void Solver::heapDown(uint32_t i)
{
    Var v = heap[i];
    uint32_t n = static_cast<uint32_t>(heap.size());
    for (;;) {
        uint32_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && activity[heap[child + 1]] > activity[heap[child]]) ++child;
        if (activity[heap[child]] <= activity[v]) break;
        heap[i] = heap[child];
        heapIndex[heap[i]] = static_cast<int32_t>(i);
        i = child;
    }
    heap[i] = v;
    heapIndex[v] = static_cast<int32_t>(i);
}

void Solver::heapInsert(Var v)
{
    if (v < branchFirst || v >= branchLimit) return;
    heap.push_back(v);
    heapUp(static_cast<uint32_t>(heap.size() - 1));
}

Var Solver::heapPop()
{
    Var top = heap[0];
    heapIndex[top] = -1;
    Var last = heap.back();
    heap.pop_back();
    if (!heap.empty()) {
        heap[0] = last;
        heapDown(0);
    }
    return top;
}

// Before the first conflict every activity is zero. With aggregates the
// variables that occur in the most clauses and aggregates come first (by
// a score far below one bump, so that conflicts soon decide the order
// alone) and take their first value, false. Consider `take(I) v leave(I)`
// with #sum bounds on the taken items and conflicts between them: take(I)
// occurs more often and is decided false, and the bounds force items in,
// where deciding leave(I) false first takes items until a bound breaks.
// Without aggregates the order of the atoms measured no worse.
void Solver::initialOrder()
{
    if (!aggregates) return;
    std::vector<uint32_t> occurrences(varCount(), 0);
    for (uint32_t c : problemClauses)
        for (uint32_t i = 0; i < memory[c]; ++i) ++occurrences[varOf(literalsOf(c)[i])];
    for (Lit l = 0; l < 2 * varCount(); ++l) occurrences[varOf(l)] += static_cast<uint32_t>(binaries[l].size());
    for (Var v = 0; v < varCount(); ++v) occurrences[v] += aggregates->occurrencesOf(v);
    heap.clear();
    for (Var v = 0; v < varCount(); ++v) {
        activity[v] += 1e-6 * occurrences[v];  // on top of what the head-cycle check asked for
        heapIndex[v] = -1;
    }
    for (Var v = 0; v < varCount(); ++v)
        if (values[posLit(v)] == 0) heapInsert(v);
}

// The variables outside [first, limit) leave the heap for good. In a
// saturation such as `w :- x1, nx2, y1. y1 v ny1. y1 :- w. ny1 :- w. :- not
// w.` the bodies that the loop nogoods bump would otherwise be decided false
// one by one after each restart, which constrains almost nothing. In the
// minimality check the assumed variables would only be popped, assigned,
// after every check.
void Solver::branchOn(Var first, Var limit)
{
    branchFirst = first;
    branchLimit = limit;
    for (Var v : heap) heapIndex[v] = -1;
    heap.clear();
    for (Var v = first; v < varCount() && v < limit; ++v)
        if (values[posLit(v)] == 0) heapInsert(v);
}

void Solver::bumpVar(Var v)
{
    if ((activity[v] += activityIncrement) > 1e100) {
        for (double& a : activity) a *= 1e-100;
        activityIncrement *= 1e-100;
    }
    if (heapIndex[v] >= 0) heapUp(static_cast<uint32_t>(heapIndex[v]));
}

void Solver::raiseActivity(Var v, double amount)
{
    activity[v] += amount;
    if (heapIndex[v] >= 0) heapUp(static_cast<uint32_t>(heapIndex[v]));
}

void Solver::bumpClause(uint32_t c)
{
    if (!(memory[c + 1] & 1)) return;
    if ((activityOf(c) += static_cast<float>(clauseIncrement)) > 1e20f) {
        for (uint32_t d : learnedClauses) activityOf(d) *= 1e-20f;
        clauseIncrement *= 1e-20;
    }
}

void Solver::decayActivities()
{
    activityIncrement /= VAR_DECAY;
    clauseIncrement /= CLAUSE_DECAY;
}

Lit Solver::pickBranch()
{
    while (!heap.empty()) {
        Var v = heap[0];
        if (values[posLit(v)] != 0) {
            heapPop();
            continue;
        }
        heapPop();
        return savedPhase[v] ? negLit(v) : posLit(v);
    }
    // Every variable that is branched on is assigned; what is left open
    // (nothing, when the others follow from them) is taken in order.
    for (Var v = 0; v < branchFirst; ++v)
        if (values[posLit(v)] == 0) return savedPhase[v] ? negLit(v) : posLit(v);
    for (Var v = branchLimit; v < varCount(); ++v)
        if (values[posLit(v)] == 0) return savedPhase[v] ? negLit(v) : posLit(v);
    return NO_LIT;
}

bool Solver::restartDue() { return counters.conflicts - conflictsAtRestart >= restartLimit; }

void Solver::scheduleRestart()
{
    conflictsAtRestart = counters.conflicts;
    restartLimit = restartUnit * luby(restartsDone++);
}

}  // namespace cdcl
