// Source-pointer maintenance and loop nogoods; see unfounded_propagator.h.
// Sources survive backtracking: a body that was not false stays not false
// when assignments are undone, so only atoms left without source are
// visited again.
#include "generate/cdcl/unfounded_propagator.h"

namespace cdcl {

namespace {

// Fills start/items as compressed lists keyed 0..keys-1.
template <class Each>
void buildLists(uint32_t keys, uint32_t ruleCount, std::vector<uint32_t>& start, std::vector<uint32_t>& items,
                Each each)
{
    // Counts go two slots ahead, so after the running sum start[key + 1] is where the list of key
    // begins. Filling moves that slot to the end of its list, which is where the next list begins,
    // and the spare last slot is dropped. With two keys and rules 0, 1, 2 under keys 1, 0, 1, the
    // sums are 0 0 1 3, filling leaves 0 1 3 3, and the result is start 0 1 3 with items 1 0 2.
    start.assign(keys + 2, 0);
    for (uint32_t r = 0; r < ruleCount; ++r) each(r, [&](uint32_t key) { ++start[key + 2]; });
    for (size_t i = 2; i < start.size(); ++i) start[i] += start[i - 1];
    items.resize(start.back());
    for (uint32_t r = 0; r < ruleCount; ++r) each(r, [&](uint32_t key) { items[start[key + 1]++] = r; });
    start.pop_back();
}

}  // namespace

// Keeps references into the completion and the components, so both must outlive the propagator.
// The tables per literal are sized here, so every variable passed to assigned() must exist by now.
UnfoundedPropagator::UnfoundedPropagator(const Completion& completion, Solver& solver,
                                         const GROUND_COMPONENTS& components, const AggregatePropagator* aggregates)
    : rules(completion.cyclicRules),
      posAtoms(completion.posAtoms),
      cyclicAtom(completion.cyclicAtom),
      cyclicAggregate(completion.cyclicAggregate),
      components(components),
      aggregates(aggregates)
{
    uint32_t atoms = static_cast<uint32_t>(cyclicAtom.size());
    uint32_t n = static_cast<uint32_t>(rules.size());
    buildLists(atoms, n, headStart, headRules, [&](uint32_t r, auto add) { add(rules[r].head); });
    buildLists(atoms, n, dependentStart, dependentRules, [&](uint32_t r, auto add) {
        for (uint32_t i = rules[r].posBegin; i < rules[r].posEnd; ++i) add(posAtoms[i]);
    });
    uint32_t literals = 2 * solver.varCount();
    buildLists(literals, n, bodyStart, bodyRules, [&](uint32_t r, auto add) { add(rules[r].body); });
    for (const CyclicRule& r : rules) solver.notifyOn(varOf(r.body), Solver::NOTIFY_SOURCE);
    source.assign(atoms, NO_SOURCE);
    unsourced.resize(n);
    // Counts the entries in posBegin..posEnd whose atom has no source, at first all of them. An
    // atom listed twice counts twice and is also twice in the dependent lists, so the count still
    // returns to zero.
    for (uint32_t r = 0; r < n; ++r) unsourced[r] = rules[r].posEnd - rules[r].posBegin;
    inTodo.assign(atoms, 0);
    inSet.assign(atoms, 0);
    literalStamp.assign(literals, 0);
    for (uint32_t a = 0; a < atoms; ++a) {
        if (cyclicAtom[a]) addTodo(a);
        if (cyclicAggregate[a]) aggregatesInCycles = true;
    }
}

void UnfoundedPropagator::addTodo(Var a)
{
    if (inTodo[a]) return;
    inTodo[a] = 1;
    todo.push_back(a);
}

void UnfoundedPropagator::assigned(Lit p)
{
    // Only queues the rules; sources are touched later, in propagate.
    Lit f = negate(p);
    for (uint32_t i = bodyStart[f]; i < bodyStart[f + 1]; ++i) pendingRules.push_back(bodyRules[i]);
}

void UnfoundedPropagator::unassigned(Var v)
{
    // A false atom may stay without source, but once open it needs one again.
    if (v < source.size() && cyclicAtom[v] && source[v] == NO_SOURCE) addTodo(v);
}

// a loses its source, and so does every atom whose source needs a.
void UnfoundedPropagator::removeSource(Var a)
{
    // The atom must have a source on entry, or its dependents would be counted twice. A head falls
    // only when its own source rule goes from zero to one missing atom. With the rules a :- b, b
    // :- a, a :- c and a resting on c, removing a's source also takes b's.
    removal.assign(1, a);
    source[a] = NO_SOURCE;
    while (!removal.empty()) {
        Var x = removal.back();
        removal.pop_back();
        addTodo(x);
        for (uint32_t i = dependentStart[x]; i < dependentStart[x + 1]; ++i) {
            uint32_t r = dependentRules[i];
            if (++unsourced[r] == 1 && source[rules[r].head] == r) {
                source[rules[r].head] = NO_SOURCE;
                removal.push_back(rules[r].head);
            }
        }
    }
}

void UnfoundedPropagator::setSource(Var a, uint32_t rule, const Solver& solver)
{
    removal.assign(1, a);
    source[a] = rule;
    while (!removal.empty()) {
        Var x = removal.back();
        removal.pop_back();
        for (uint32_t i = dependentStart[x]; i < dependentStart[x + 1]; ++i) {
            uint32_t r = dependentRules[i];
            // The rule becomes usable only when its last missing atom gets a source, so a new
            // source rests on atoms sourced earlier and no cycle can arise.
            if (--unsourced[r] != 0) continue;
            Var h = rules[r].head;
            if (source[h] != NO_SOURCE || solver.isFalse(rules[r].body)) continue;
            source[h] = r;
            removal.push_back(h);
        }
    }
}

bool UnfoundedPropagator::findSource(Var a, const Solver& solver)
{
    for (uint32_t i = headStart[a]; i < headStart[a + 1]; ++i) {
        uint32_t r = headRules[i];
        if (unsourced[r] == 0 && !solver.isFalse(rules[r].body)) {
            setSource(a, r, solver);
            return true;
        }
    }
    return false;
}

bool UnfoundedPropagator::propagate(Solver& solver)
{
    if (pendingRules.empty() && todo.empty()) return true;
    // A queued rule may no longer be its head's source, hence the test.
    for (uint32_t r : pendingRules)
        if (source[rules[r].head] == r && solver.isFalse(rules[r].body)) removeSource(rules[r].head);
    pendingRules.clear();
    // One pass is enough: an atom that finds nothing here can still get its source from setSource
    // when a later atom succeeds. The set is therefore collected only afterwards.
    for (size_t i = 0; i < todo.size(); ++i) {
        Var a = todo[i];
        if (source[a] == NO_SOURCE && !solver.isFalse(posLit(a))) findSource(a, solver);
    }
    std::vector<Var> set;
    for (Var a : todo) {
        inTodo[a] = 0;
        if (source[a] == NO_SOURCE && !solver.isFalse(posLit(a))) set.push_back(a);
    }
    todo.clear();
    if (set.empty()) return true;
    return falsifyUnfounded(solver, set);
}

// Every atom of the set becomes false: the bodies that could support the
// set from outside are all false.
bool UnfoundedPropagator::falsifyUnfounded(Solver& solver, const std::vector<Var>& set)
{
    ++unfoundedSets;
    for (Var a : set) inSet[a] = 1;
    // A new stamp makes all old marks stale without clearing them, and a body shared by several
    // rules enters the reason once.
    ++stamp;
    external.clear();
    for (Var a : set) {
        for (uint32_t i = headStart[a]; i < headStart[a + 1]; ++i) {
            const CyclicRule& r = rules[headRules[i]];
            bool inside = false;
            for (uint32_t k = r.posBegin; k < r.posEnd && !inside; ++k) inside = inSet[posAtoms[k]];
            if (inside || literalStamp[r.body] == stamp) continue;
            literalStamp[r.body] = stamp;
            external.push_back(r.body);
        }
    }
    // checkTotal uses the same marks, so they are zeroed before any return.
    for (Var a : set) inSet[a] = 0;
    uint32_t reason = solver.storeReason(external);
    ++solver.counters.loopNogoods;
    // An atom of the set that is already true makes imply fail. propagate has emptied the queue by
    // then, and unassigned() would not bring back atoms that never got a value.
    for (Var a : set)
        if (!solver.imply(negLit(a), REASON_LOOP, reason)) {
            // Atoms not reached stay without source for the next round.
            for (Var b : set)
                if (!solver.isFalse(posLit(b))) addTodo(b);
            return false;
        }
    return true;
}

}  // namespace cdcl
