// The grounding driver: components in order, exit rules once, recursive
// rules by semi-naive iteration, then the simplification of the ground
// rules, the constraints and the weak constraints.
#include "grounding/grounding.h"

#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "base/timer.h"

GROUNDING::GROUNDING(NONGROUND_DEPGRAPH* dg, bool only)
    : depgraph(dg), instantiateOnly(only), dictionary(store)
{
    for (TERM& t : substitution) t = TERM::null();
}

void GROUNDING::init()
{
    for (TERM& t : substitution) t = TERM::null();
    size_t n = ATOM::Predicates.size();
    onlyTrueAtoms.assign(n, 1);
    completed.assign(n, 0);
    predicateSize.assign(n, 0);
    deltaSize.assign(n, 0);
    newDeltaSize.assign(n, 0);
    // Predicates without facts keep size 0, and the bound n keeps the writes inside the tables
    // just assigned.
    for (unsigned p = 0; p < EDB.slots() && p < n; ++p) predicateSize[p] = static_cast<unsigned>(EDB.slotSize(p));
    store.init(EDB);
    dictionary.clear();
    status = 0;
}

namespace {

// A disjunctive rule can belong to several components through its head atoms and must be
// instantiated in the first of them only. With head atoms in components 2 and 4 it is taken in 2,
// then skipped in 4 because 2 < 4. Head atoms without a node in the graph have no say.
bool ruleGroundedEarlier(const RULE& rule, const NONGROUND_DEPGRAPH& dg, unsigned component)
{
    for (const ATOM& h : rule.head) {
        unsigned node;
        if (!dg.nodeOf(h, node) || !dg.isNode(node)) continue;
        int c = dg.getComponent(node);
        if (c >= 0 && static_cast<unsigned>(c) < component) return true;
    }
    return false;
}

}  // namespace

bool GROUNDING::Ground(bool& error)
{
    error = false;
    unsigned components = depgraph->getComponentsCount();
    bool newAtoms = false;
    for (unsigned c = 0; c < components; ++c) {
        const std::vector<const RULE*>& program = depgraph->getComponentProgram(c);
        size_t recursiveBegin = depgraph->getRecursiveBegin(c);
        store.startComponent();
        store.settle();
        newAtoms = true;
        for (size_t i = 0; i < recursiveBegin; ++i) {
            const RULE& rule = *program[i];
            if (ruleGroundedEarlier(rule, *depgraph, c)) continue;
            InstantiateRule(rule, true, newAtoms, 1, static_cast<int>(c));
            if (failedInstantiation(rule, error)) return false;
        }
        unsigned iteration = 0;
        // The body runs at least once, even without recursive rules, because UpdateI has to merge
        // what the exit rules derived. If they derive 3 atoms, these become the delta of iteration
        // 0, and UpdateI then adds 3 to the predicate sizes. A pass that finds nothing new ends
        // the loop.
        do {
            newAtoms = false;
            store.swapDeltas();
            // Sizes swap together with the rows they count. The array handed back for the next
            // delta was zeroed by UpdateI for the predicates it merged.
            deltaSize.swap(newDeltaSize);
            store.settle();
            for (size_t i = recursiveBegin; i < program.size(); ++i) {
                const RULE& rule = *program[i];
                if (ruleGroundedEarlier(rule, *depgraph, c)) continue;
                InstantiateRule(rule, false, newAtoms, iteration, static_cast<int>(c));
                if (failedInstantiation(rule, error)) return false;
            }
            UpdateI();
            ++iteration;
        } while (newAtoms);
        // Marked only after the fixpoint, since until then the extension of these predicates can
        // still grow. The delayed aggregates below are evaluated with the marks already set.
        for (unsigned node : depgraph->getComponentNodes(c))
            if (node < completed.size()) completed[node] = 1;
        if (!recursiveAggrRules.empty()) instantiateRecursiveAggregates();
    }
    timer[TIMER_POSTPROCESSING].start();
    store.startComponent();
    if (trueAtomsDerived) SimplifyGroundIDB();
    dictionary.clear();
    store.settle();
    timer[TIMER_POSTPROCESSING].stop();
    timer[TIMER_CONSTRAINTS].start();
    for (const CONSTRAINT& constraint : Constraints) {
        if (ignoreConstraint(constraint)) continue;
        InstantiateConstraint(constraint, 1);
        if (failedInstantiation(constraint, error)) {
            // The timer is stopped on this exit too, or it would keep running after grounding has
            // ended.
            timer[TIMER_CONSTRAINTS].stop();
            return false;
        }
    }
    timer[TIMER_CONSTRAINTS].stop();
    for (const WEAKCONSTRAINT& weak : WConstraints) {
        InstantiateWeakConstraint(weak, 1);
        if (failedInstantiation(weak, error)) return false;
    }
    StatementInWork = NO_ORIGIN;
    // Weights and levels that are no numbers were reported, every weak
    // constraint once; the run ends as the first of them would have ended it.
    if (weightErrors != 0) SafeExit(1);
    cleanMemory();
    return true;
}

void GROUNDING::InstantiateRule(const RULE& rule, bool exitRule, bool& newAtoms, unsigned iteration, int component)
{
    CLAUSE_REF clause{CLAUSE_RULE, &rule, nullptr, nullptr};
    StatementInWork = rule.origin.index;
    if (!rule.hasBody()) {
        AddToGroundIDB(rule, newAtoms, component);
        return;
    }
    // No rule or fact defines such a predicate, so a positive literal over it can never match and
    // the rule has no instances.
    for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l)
        if (!l->atom.isAggregate() && l->atom.getType() == PREDICATE_NAMES::UNDEF) return;
    OrderedBody body(rule.body, predicateSize, deltaSize, completed, exitRule, iteration, dictionary);
    // Only an exit rule is given up here; in a recursive pass the body goes on to InstantiateBody
    // whatever this flag says.
    if (exitRule && body.failed) return;
    uint64_t headVariables = 0;
    // One bit per variable in the head, so variables 0 and 3 give 1 + 8 = 9. The join needs the
    // set for its backjumping structures.
    for (const ATOM& h : rule.head) headVariables |= variablesOf(h.getParams());
    InstantiateBody(body, clause, exitRule, newAtoms, true, component, headVariables);
}

// Joined like an exit rule, but with no delta, no head variables and component -1, as a constraint
// derives nothing. The newAtoms flag only fills the parameter and is dropped.
void GROUNDING::InstantiateConstraint(const CONSTRAINT& constraint, unsigned iteration)
{
    CLAUSE_REF clause{CLAUSE_CONSTRAINT, nullptr, &constraint, nullptr};
    StatementInWork = constraint.origin.index;
    OrderedBody body(constraint.body, predicateSize, deltaSize, completed, true, iteration, dictionary);
    if (body.failed) return;
    bool newAtoms = false;
    InstantiateBody(body, clause, true, newAtoms, false, -1, 0);
}

void GROUNDING::InstantiateWeakConstraint(const WEAKCONSTRAINT& weak, unsigned iteration)
{
    CLAUSE_REF clause{CLAUSE_WEAK_CONSTRAINT, nullptr, nullptr, &weak};
    StatementInWork = weak.origin.index;
    OrderedBody body(weak.body, predicateSize, deltaSize, completed, true, iteration, dictionary);
    if (body.failed) return;
    bool newAtoms = false;
    InstantiateBody(body, clause, true, newAtoms, false, -1, 0);
}

void GROUNDING::UpdateI()
{
    // The callback counts one merged row per call. Predicate numbers beyond the size seen by init
    // are possible, so both tables grow together before they are indexed.
    store.mergeDelta([&](unsigned p) {
        if (p >= predicateSize.size()) {
            predicateSize.resize(p + 1, 0);
            deltaSize.resize(p + 1, 0);
        }
        ++predicateSize[p];
        deltaSize[p] = 0;
    });
}

void GROUNDING::cleanMemory()
{
    // The export comes first, while the store and its indexes are still intact; what follows is
    // working memory of the joins.
    store.exportTo(I);
    dictionary.clear();
    cells.clear();
    ops.clear();
}
