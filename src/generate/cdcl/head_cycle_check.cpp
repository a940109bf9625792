// The check of one candidate: per component with head cycles, the atoms
// that a rule founds from below are removed first (a linear pass, as for
// components without head cycles); only when some remain is the check
// solver asked for an unfounded set among them. A set U found is turned
// into a loop nogood: an atom of U is true only with some rule supporting U
// from outside, and each rule that could is named by a literal false in
// the candidate that it needs.
#include "generate/cdcl/head_cycle_check.h"

#include "base/messages.h"
#include "generate/cdcl/head_cycle_component.h"

namespace cdcl {

namespace {

constexpr uint32_t BLOCKED = UINT32_MAX;
constexpr uint32_t NONE = UINT32_MAX;
// A partial check waits until this many values against support have come
// since the last candidate that passed. Measured on ∃∀ formulas by
// saturation: a check one such value after a pass found a set one time in
// nine, two values after one time in three. Waiting for three, 1,000
// formulas at 330 terms took 0.82 of the time and 240 at 280 terms 0.73;
// waiting for 5, 8 or 12, the harder ones at 280 terms took 0.94, 1.04 and
// 1.60.
constexpr uint32_t CHANGES_TO_CHECK = 3;

}  // namespace

// The partial check has just seen this very assignment, and on a total
// assignment it is the full check of every component it takes, unless it
// left it for later: those, and those with aggregate atoms, are left.
bool HeadCycleCheck::checkTotal(Solver& search)
{
    if (timer) timer->start();
    bool ok = true;
    for (std::unique_ptr<HeadCycleComponent>& part : parts)
        if ((!part->aggregates.empty() || part->deferred) && !checkPart(*part, search)) {
            ok = false;
            break;
        }
    if (timer) timer->stop();
    return ok;
}

// The same check before a decision, on the components whose atoms are all
// assigned and that hold no aggregate atom. An atom outside the component
// that is still open counts as whatever supports U best: true in a
// positive body, false in a negative body or another head; the check is
// left for later when an open atom plays both parts. A set found then is
// unfounded in every total assignment that extends this one. Most
// candidates one decision away from one that passed pass too: the check
// waits for a few values against support (CHANGES_TO_CHECK), and the
// total check makes up for one left for later.
bool HeadCycleCheck::checkPartial(Solver& search)
{
    if (timer) timer->start();
    partial = true;
    bool ok = true;
    for (std::unique_ptr<HeadCycleComponent>& part : parts) {
        if (!part->aggregates.empty()) continue;
        bool assigned = true;
        for (Var a : part->atoms) assigned = assigned && search.value(posLit(a)) != 0;
        if (assigned && !checkPart(*part, search)) {
            ok = false;
            break;
        }
    }
    partial = false;
    if (timer) timer->stop();
    return ok;
}

// A rule founds its only true head atom of the part once its body holds,
// no head atom of another component is true (both are in its source
// literal) and its positive body atoms of the part are founded. A true
// aggregate atom of the part is founded once it holds counting only the
// founded elements.
bool HeadCycleCheck::reduce(HeadCycleComponent& part, const Solver& search)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    uint32_t open = 0;
    for (Var a : part.atoms)
        if (search.isTrue(posLit(a))) {
            inSet[a] = 1;
            ++open;
        }
    if (open == 0) return false;
    for (Var g : part.aggregates)
        if (search.isTrue(posLit(g))) inSet[g] = 1;
    queue.clear();
    auto found = [&](Var x) {
        if (!inSet[x]) return;
        inSet[x] = 0;
        if (!isAggregateAtom[x]) --open;
        queue.push_back(x);
    };
    auto release = [&](uint32_t j) {
        Var g = part.aggregates[j];
        if (inSet[g] && searchAggregates->holdsWithout(g, search, inSet)) found(g);
    };
    uint32_t rules = static_cast<uint32_t>(part.rules.size());
    if (pending.size() < rules) {
        pending.resize(rules);
        trueHead.resize(rules);
    }
    for (uint32_t r = 0; r < rules; ++r) {
        const FLAT_RULE& f = program.rules[part.rules[r].flat];
        pending[r] = BLOCKED;
        if (partial ? search.isFalse(part.rules[r].source) : !search.isTrue(part.rules[r].source)) continue;
        Var head = NONE;
        bool single = true;
        for (uint32_t i = f.head; i < f.pos && single; ++i) {
            if (!search.isTrue(posLit(ra[i]))) continue;
            single = head == NONE;
            head = ra[i];
        }
        if (head == NONE || !single) continue;
        uint32_t count = 0;
        for (uint32_t i = f.pos; i < f.neg; ++i) count += inSet[ra[i]];
        pending[r] = count;
        trueHead[r] = head;
    }
    // Only once every count is taken: the queue decrements them for each
    // atom founded.
    for (uint32_t r = 0; r < rules; ++r)
        if (pending[r] == 0) found(trueHead[r]);
    for (uint32_t j = 0; j < part.aggregates.size(); ++j) release(j);
    for (size_t q = 0; q < queue.size() && open > 0; ++q) {
        uint32_t x = localIndex[queue[q]];
        for (uint32_t i = part.dependentStart[x]; i < part.dependentStart[x + 1]; ++i) {
            uint32_t r = part.dependents[i];
            if (pending[r] != BLOCKED && --pending[r] == 0) found(trueHead[r]);
        }
        for (uint32_t i = part.elementStart[x]; i < part.elementStart[x + 1]; ++i) release(part.elementOf[i]);
    }
    for (Var g : part.aggregates) inSet[g] = 0;
    if (open == 0) return false;
    return true;
}

bool HeadCycleCheck::checkPart(HeadCycleComponent& part, Solver& search)
{
    part.deferred = false;
    uint32_t changes = changesAgainstSupport(part, search);
    if (changes == 0) return true;
    if (partial && changes < CHANGES_TO_CHECK) {
        part.deferred = true;
        return true;
    }
    bool candidates = reduce(part, search);
    if (!candidates) return true;
    if (!part.solver) build(part, search);
    ++checks;
    // The candidate, and the founded atoms kept out of U. A value that the
    // search has fixed for good becomes a fact of the check solver instead
    // (in a saturation, all of the component's atoms): fewer assumptions
    // to propagate at every check.
    std::vector<Lit>& assume = part.assumptions;
    assume.clear();
    auto candidate = [&](Var m, Var a, bool value) {
        Lit l = value ? posLit(m) : negLit(m);
        if (search.value(posLit(a)) == 0 || search.levelOf(a) > 0) {
            assume.push_back(l);
        } else if (!part.fact[m]) {
            part.fact[m] = 1;
            part.solver->addFact(l);
        }
    };
    uint32_t n = part.atomCount();
    for (uint32_t i = 0; i < n; ++i) {
        Var a = part.atoms[i];
        candidate(i, a, search.isTrue(posLit(a)));
        if (!inSet[a]) assume.push_back(negLit(part.u(i)));
        inSet[a] = 0;
    }
    for (uint32_t j = 0; j < part.aggregates.size(); ++j)
        candidate(n + j, part.aggregates[j], search.isTrue(posLit(part.aggregates[j])));
    for (uint32_t o = 0; o < part.outside.size(); ++o) {
        int8_t value = part.outsideValue(o, search.value(posLit(part.outside[o])));
        if (value == 0) return true;
        candidate(part.localCount() + o, part.outside[o], value > 0);
    }
    if (part.solver->solve(assume) != Solver::MODEL) {
        part.passed.swap(part.current);
        return true;
    }
    ++unfoundedSets;
    learnNogoods(part, search);
    return false;
}

// With the same values inside the component, a candidate whose outside
// values differ from a passed one only towards support passes too: a set
// unfounded in it would be unfounded in the passed one.
uint32_t HeadCycleCheck::changesAgainstSupport(HeadCycleComponent& part, const Solver& search)
{
    uint32_t n = part.atomCount(), local = part.localCount();
    std::vector<int8_t>& now = part.current;
    now.resize(part.mCount());
    for (uint32_t i = 0; i < n; ++i) now[i] = search.value(posLit(part.atoms[i]));
    for (uint32_t j = 0; j < part.aggregates.size(); ++j) now[n + j] = search.value(posLit(part.aggregates[j]));
    for (uint32_t o = 0; o < part.outside.size(); ++o) {
        int8_t value = part.outsideValue(o, search.value(posLit(part.outside[o])));
        if (value == 0) return UINT32_MAX;
        now[local + o] = value;
    }
    const std::vector<int8_t>& was = part.passed;
    if (was.size() != now.size()) return UINT32_MAX;
    for (uint32_t i = 0; i < local; ++i)
        if (now[i] != was[i]) return UINT32_MAX;
    uint32_t changes = 0;
    for (uint32_t o = 0; o < part.outside.size(); ++o) {
        int8_t value = now[local + o];
        if (value == was[local + o]) continue;
        uint8_t role = part.outsideRole[o];
        // An atom that plays both parts changes against support either way.
        changes += role == HeadCycleComponent::SUPPORTS ? value < 0 : role == HeadCycleComponent::BLOCKS ? value > 0 : 1;
    }
    return changes;
}

void HeadCycleCheck::learnNogoods(HeadCycleComponent& part, Solver& search)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    std::vector<Var> members;
    for (uint32_t i = 0; i < part.atomCount(); ++i)
        if (part.solver->isTrue(posLit(part.u(i)))) {
            inSet[part.atoms[i]] = 1;
            members.push_back(part.atoms[i]);
        }
    if (literalStamp.size() < 2 * search.varCount()) literalStamp.resize(2 * search.varCount(), 0);
    ++stamp;
    external.clear();
    auto add = [&](Lit l) {
        if (literalStamp[l] == stamp) return;
        literalStamp[l] = stamp;
        external.push_back(l);
    };
    for (const HeadCycleComponent::Rule& rule : part.rules) {
        const FLAT_RULE& f = program.rules[rule.flat];
        bool touches = false, inside = false;
        for (uint32_t i = f.head; i < f.pos && !touches; ++i) touches = inSet[ra[i]];
        for (uint32_t i = f.pos; i < f.neg && !inside; ++i) inside = inSet[ra[i]];
        if (!touches || inside) continue;
        // The rule could support U: its body (shifted over the other
        // components), or no head atom true outside U, or an aggregate that
        // holds without U would have to change.
        if (search.isFalse(rule.source)) {
            add(rule.source);
            continue;
        }
        Var other = NONE;
        for (uint32_t i = f.head; i < f.pos && other == NONE; ++i)
            if (!inSet[ra[i]] && search.isTrue(posLit(ra[i]))) other = ra[i];
        if (other != NONE) {
            add(negLit(other));
            continue;
        }
        bool blocked = false;
        for (uint32_t i = f.pos; i < f.neg && !blocked; ++i) {
            Var g = ra[i];
            if (!isAggregateAtom[g] || components.of(g) != part.component) continue;
            if (searchAggregates->holdsWithout(g, search, inSet)) continue;
            blocked = true;
            bool grows = monotone(g);
            for (auto [x, w] : aggregates.functions[aggregates.atoms[aggregateOf[g]].function].elements) {
                if (inSet[x]) continue;
                if (!search.isTrue(posLit(x))) add(posLit(x));
                else if (!grows) add(negLit(x));
            }
        }
        if (!blocked) InternalError("head-cycle check");
    }
    for (Var a : members) inSet[a] = 0;
    // One loop nogood, for one atom of U: the nogoods of the other atoms
    // are as long and, measured on saturation programs, cost more in
    // propagation than they save in checks. A later check finds what is
    // left of U if it matters again.
    external.push_back(negLit(members[0]));
    search.addFalsifiedClause(external);
    search.setConflict(external);
}

}  // namespace cdcl
