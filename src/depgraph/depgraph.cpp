// Construction of the dependency graph: nodes and edges from the rules,
// components through DEPGRAPH_SCC, component programs and constraints, and
// the cached properties. Instantiated for the non-ground and the ground
// program.
#include "depgraph/depgraph.h"

#include <algorithm>

#include "core/aggregate.h"

// --- node numbers per atom kind ---------------------------------------------

bool graphNodeOf(const ATOM& atom, unsigned& node)
{
    if (!atom.isAggregate()) {
        node = atom.getIndex();
        return true;
    }
    // An aggregate is represented by the first atom of its conjunction, so it shares the node of
    // that atom's predicate. When the conjunction is empty, node is left unset and callers must
    // test the result.
    const AGGREGATEFUNCTION& f = atom.getAggregate().getFunction();
    if (f.conjunction.empty()) return false;
    node = f.conjunction[0].atom.getIndex();
    return true;
}

bool graphNodeOf(const GATOM& atom, unsigned& node)
{
    node = atom.getIndex();
    return true;
}

namespace {

// Returns the atom that stands for a node, with nullptr in the same case in which graphNodeOf()
// fails. The graph keeps this pointer, so the rules must outlive the graph.
const ATOM* nodeAtom(const ATOM& atom)
{
    if (!atom.isAggregate()) return &atom;
    const AGGREGATEFUNCTION& f = atom.getAggregate().getFunction();
    return f.conjunction.empty() ? nullptr : &f.conjunction[0].atom;
}
const GATOM* nodeAtom(const GATOM& atom) { return &atom; }

bool isAggregateAtom(const ATOM& a) { return a.isAggregate(); }
bool isAggregateAtom(const GATOM& a) { return a.isAggregate(); }

// The ground atoms of a ground aggregate's set (empty for non-aggregates).
template <class F>
void forEachSetAtom(const GATOM& a, F&& f)
{
    if (!a.isAggregate()) return;
    // The set belongs to the aggregate behind the ground atom and can be null, which counts as
    // having no atoms.
    const AGGREGATESET* s = a.getTheRealOne().getAggregate().getFunction().getSet();
    if (!s) return;
    for (const auto& element : *s) f(element.second);
}
template <class F>
void forEachSetAtom(const ATOM&, F&&)
{
}

unsigned predicateOf(const GATOM& a) { return a.getTheRealOne().getIndex(); }

}  // namespace

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::literalNode(const LIT& literal, unsigned& node) const
{
    // Stricter than nodeOf(): the atom must also have been registered from a rule. Constraints
    // register nothing, so their literals may refer to atoms that have no node.
    return nodeOf(literal.atom, node) && isNode(node);
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::sameForRecursion(const A& body, const A& head) const
{
    // By predicate, p(1) and p(2) count as the same even in a ground graph, where they are
    // separate nodes; otherwise the atoms themselves must be equal. Atoms without a node never
    // match in predicate mode.
    if (byPredicate) {
        unsigned b, h;
        if (!nodeOf(body, b) || !nodeOf(head, h)) return false;
        if constexpr (std::is_same_v<A, GATOM>) return predicateOf(body) == predicateOf(head);
        return b == h;
    }
    return body == head;
}

// --- construction -----------------------------------------------------------

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::registerNode(const A& atom)
{
    unsigned node;
    if (!nodeOf(atom, node)) return;
    // Node numbers can be sparse. If the first atom seen has node 7, slots 0 to 6 stay null and
    // isNode() rejects them until an atom claims them.
    if (node >= nodes.size()) nodes.resize(node + 1, nullptr);
    // The first occurrence remains the representative; later atoms of the same node do not replace
    // it.
    if (!nodes[node]) nodes[node] = nodeAtom(atom);
}

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::readAtomsFromRules(const std::vector<R>& rules)
{
    for (const R& rule : rules) {
        for (const A& h : rule.head) registerNode(h);
        for (const LIT& l : rule.body) {
            registerNode(l.atom);
            // Atoms inside a ground aggregate's set need nodes too, because buildGraph() draws
            // edges from them and addEdge() does no bounds check.
            forEachSetAtom(l.atom, [&](const GATOM& g) {
                if constexpr (std::is_same_v<A, GATOM>) registerNode(g);
            });
        }
    }
}

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::buildGraph(const std::vector<R>& rules)
{
    // Sorts dependencies into real edges, which shape the components, and weak edges, which only
    // describe or order them. For "a v b :- c, not d" without allEdges, the real edges are c to a
    // and c to b; the weak ones are a and b in both directions with kind 1, and d to a and d to b
    // with kind 0.
    for (size_t r = 0; r < rules.size(); ++r) {
        const R& rule = rules[r];
        unsigned h1, h2, b, h;
        for (size_t i = 0; i < rule.head.size(); ++i) {
            if (!nodeOf(rule.head[i], h1)) continue;
            for (size_t j = i + 1; j < rule.head.size(); ++j) {
                if (!nodeOf(rule.head[j], h2)) continue;
                weakEdges.push_back({h1, h2, 1});
                weakEdges.push_back({h2, h1, 1});
                if (allEdges) {
                    addEdge(h1, h2);
                    addEdge(h2, h1);
                }
            }
        }
        for (const LIT& l : rule.body) {
            if (!nodeOf(l.atom, b)) continue;
            for (const A& head : rule.head) {
                if (!nodeOf(head, h)) continue;
                // Sign does not matter here: a negated occurrence of the head also marks the rule
                // as recursive.
                if (sameForRecursion(l.atom, head)) recursiveRule[r] = true;
                // An aggregate gets a real edge even when negated. Parallel edges are kept, and
                // debug() counts them.
                if (!l.negative || isAggregateAtom(l.atom) || allEdges) addEdge(b, h);
                if (l.negative) weakEdges.push_back({b, h, 0});
            }
            // Set atoms point to the aggregate's node, which points to the heads, so a cycle
            // through an aggregate closes over two steps.
            forEachSetAtom(l.atom, [&](const GATOM& g) { addEdge(g.getIndex(), b); });
        }
    }
}

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::insertConstraintsIntoGraph(const std::vector<C>& constraints)
{
    for (const C& constraint : constraints) {
        bool anchored = false;
        unsigned anchor = 0, node;
        for (const LIT& l : constraint.body) {
            if (!literalNode(l, node)) continue;
            // Linking each further node to the first one in both directions is enough to make them
            // strongly connected: x, y and z need four edges, not six.
            if (!anchored) {
                anchor = node;
                anchored = true;
            } else {
                addEdge(anchor, node);
                addEdge(node, anchor);
            }
        }
    }
}

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::computeAllComponentSubprograms(const std::vector<R>& rules)
{
    size_t k = components.size();
    std::vector<std::vector<const R*>> exits(k), recursive(k);
    std::vector<int> seen;
    for (size_t r = 0; r < rules.size(); ++r) {
        const R& rule = rules[r];
        seen.clear();
        for (const A& head : rule.head) {
            unsigned node;
            if (!nodeOf(head, node)) continue;
            int c = getComponent(node);
            // A disjunctive rule is filed once per component of its heads, so two heads in one
            // component do not list it twice, while heads in two components list it in both.
            if (c < 0 || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            if (recursiveRule[r]) selfDependent[c] = true;
            bool inside = false;
            // A rule is recursive for component c if a non-aggregate literal of this range lies in
            // c. Rules that depend on c only through an aggregate go with the exit rules.
            for (auto l = rule.body.pos_begin(); l != rule.body.pos_end() && !inside; ++l) {
                unsigned b;
                if (isAggregateAtom(l->atom) || !nodeOf(l->atom, b)) continue;
                inside = getComponent(b) == c;
            }
            (inside ? recursive : exits)[c].push_back(&rule);
        }
    }
    componentPrograms.resize(k);
    recursiveBegin.resize(k);
    for (size_t c = 0; c < k; ++c) {
        componentPrograms[c] = std::move(exits[c]);
        // The boundary must be read between the move and the append: two exit rules and three
        // recursive ones give 2, in a list of five.
        recursiveBegin[c] = componentPrograms[c].size();
        componentPrograms[c].insert(componentPrograms[c].end(), recursive[c].begin(), recursive[c].end());
    }
}

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::computeAllComponentConstraints(const std::vector<C>& constraints)
{
    for (const C& constraint : constraints) {
        if (constraint.body.empty()) continue;
        int best = -1;
        bool attach = true;
        for (const LIT& l : constraint.body) {
            unsigned node;
            if (!literalNode(l, node)) {
                // A positive literal without a node keeps the constraint out of every component,
                // whereas a negative one is merely ignored.
                if (!l.negative) {
                    attach = false;
                    break;
                }
                continue;
            }
            best = std::max(best, getComponent(node));
        }
        // The highest component number wins, so a constraint over components 1 and 4 goes to 4, by
        // which time the other has been processed. The constraint is copied.
        if (attach && best >= 0) componentConstraints[best].push_back(constraint);
    }
}

template <class A, class R, class C>
DEPGRAPH<A, R, C>::DEPGRAPH(const std::vector<R>& rules, const std::vector<C>* constraints, unsigned flags)
    : byPredicate(flags & DG_BY_PREDICATE), allEdges(flags & DG_ALL_EDGES)
{
    // Order matters here: registering fixes the number of node slots, which sizes graph, and
    // recursiveRule must have its size before buildGraph() writes to it.
    readAtomsFromRules(rules);
    graph.assign(nodes.size(), {});
    recursiveRule.assign(rules.size(), false);
    buildGraph(rules);
    if (constraints && (flags & DG_CONSTRAINTS_IN_GRAPH)) insertConstraintsIntoGraph(*constraints);

    // Tells the component search which slots are real nodes and which are gaps in the numbering.
    std::vector<bool> present(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) present[n] = nodes[n] != nullptr;
    COMPONENT_FACTORY factory;
    DEPGRAPH_SCC(graph, present).run(factory, flags & DG_SPECIAL_ORDERING, weakEdges);
    componentOf = std::move(factory.componentOf);
    components.assign(factory.components, {});
    for (unsigned n = 0; n < componentOf.size(); ++n)
        if (componentOf[n] >= 0) components[componentOf[n]].push_back(n);

    // Needs the final component count, and has to precede computeAllComponentSubprograms(), which
    // sets its flags.
    selfDependent.assign(components.size(), false);
    componentConstraints.assign(components.size(), {});
    computeAllComponentSubprograms(rules);
    if (constraints && !(flags & DG_NO_CONSTRAINTS)) computeAllComponentConstraints(*constraints);
}

// --- properties -------------------------------------------------------------

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::computeSpecialEdges()
{
    if (specialEdgesDone) return;
    specialEdgesDone = true;
    unstratified.assign(components.size(), false);
    disjunctive.assign(components.size(), false);
    for (const WEAK_EDGE& e : weakEdges) {
        int a = getComponent(e.from), b = getComponent(e.to);
        // Only a weak edge that stays within one component affects it. A head with two atoms of
        // one node gives an edge from the node to itself, so even a single-node component can be
        // disjunctive.
        if (a < 0 || a != b) continue;
        (e.kind == 0 ? unstratified : disjunctive)[a] = true;
    }
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::isDisjunctive(unsigned c)
{
    computeSpecialEdges();
    return disjunctive[c];
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::isStratified(unsigned c)
{
    computeSpecialEdges();
    return !unstratified[c];
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::isCyclic()
{
    // -1 means not yet computed. The loop stops at the first cyclic component, and a graph without
    // components is not cyclic.
    if (cachedCyclic < 0) {
        cachedCyclic = 0;
        for (unsigned c = 0; c < components.size() && !cachedCyclic; ++c) cachedCyclic = isCyclic(c);
    }
    return cachedCyclic;
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::isHCF()
{
    if (cachedHCF < 0) {
        cachedHCF = 1;
        for (unsigned c = 0; c < components.size() && cachedHCF; ++c) cachedHCF = isHCF(c);
    }
    return cachedHCF;
}

template <class A, class R, class C>
bool DEPGRAPH<A, R, C>::isStronglyHCF()
{
    if (cachedStronglyHCF < 0) {
        cachedStronglyHCF = 1;
        for (unsigned c = 0; c < components.size() && cachedStronglyHCF; ++c) {
            computeSpecialEdges();
            // The exact negation of the per-component isStronglyHCF(). Self-dependence alone is
            // enough to fail here, while isHCF() also requires the component to be disjunctive.
            if (selfDependent[c] || (components[c].size() >= 2 && disjunctive[c])) cachedStronglyHCF = 0;
        }
    }
    return cachedStronglyHCF;
}

// The header declares these two instantiations extern, so the member definitions above are emitted
// here; debug() is instantiated where it is defined.
template class DEPGRAPH<ATOM, RULE, CONSTRAINT>;
template class DEPGRAPH<GATOM, GRULE, GCONSTRAINT>;
