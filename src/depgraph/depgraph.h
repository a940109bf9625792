// The dependency graph of a set of rules, over predicates (non-ground
// program) or over ground atoms (ground program): its strongly connected
// components in processing order, their properties, and the rules and
// constraints that belong to each component.
#pragma once

#include <ostream>
#include <vector>

#include "core/program.h"
#include "depgraph/depgraph_scc.h"

// Node of an atom in the graph; false for an aggregate without conjunction.
bool graphNodeOf(const ATOM& atom, unsigned& node);
bool graphNodeOf(const GATOM& atom, unsigned& node);

// Construction flags.
enum DEPGRAPH_FLAGS : unsigned {
    DG_BY_PREDICATE = 1,            // nodes of one predicate compare by name; print names
    DG_ALL_EDGES = 16,              // negative and head-to-head dependencies are edges too
    DG_CONSTRAINTS_IN_GRAPH = 256,  // the atoms of each constraint form one component
    DG_NO_CONSTRAINTS = 4096,       // do not attach constraints to components
    DG_SPECIAL_ORDERING = 65536     // let negative dependencies order unrelated components
};

// A is ATOM or GATOM, R the rule type and C the constraint type over A.
template <class A, class R, class C>
class DEPGRAPH {
public:
    using LIT = TLITERAL<A>;

    DEPGRAPH(const std::vector<R>& rules, const std::vector<C>* constraints, unsigned flags);

    // Nodes: predicate indices (ATOM; aggregates stand for the predicate of
    // their conjunction) or ground-atom indices (GATOM).
    static bool nodeOf(const A& atom, unsigned& node) { return graphNodeOf(atom, node); }
    unsigned nodeSlots() const { return static_cast<unsigned>(nodes.size()); }
    bool isNode(unsigned node) const { return node < nodes.size() && nodes[node] != nullptr; }
    int getComponent(unsigned node) const  // -1 for none
    {
        return node < componentOf.size() ? componentOf[node] : -1;
    }
    const A* representative(unsigned node) const { return node < nodes.size() ? nodes[node] : nullptr; }

    unsigned getComponentsCount() const { return static_cast<unsigned>(components.size()); }
    const std::vector<unsigned>& getComponentNodes(unsigned c) const { return components[c]; }
    // Exit rules first, then recursive rules from getRecursiveBegin(c) on.
    const std::vector<const R*>& getComponentProgram(unsigned c) const { return componentPrograms[c]; }
    size_t getRecursiveBegin(unsigned c) const { return recursiveBegin[c]; }
    const std::vector<C>& getComponentConstraints(unsigned c) const { return componentConstraints[c]; }
    // The nodes that depend on a node (edges from body to head).
    const std::vector<unsigned>& dependents(unsigned node) const { return graph[node]; }

    bool isCyclic();
    bool isHCF();
    bool isStronglyHCF();
    bool isCyclic(unsigned c) const { return components[c].size() >= 2 || selfDependent[c]; }
    bool isDisjunctive(unsigned c);
    bool isStratified(unsigned c);
    bool isHCF(unsigned c) { return !(isCyclic(c) && isDisjunctive(c)); }
    bool isStronglyHCF(unsigned c)
    {
        return (!selfDependent[c] && components[c].size() < 2) || (!isDisjunctive(c) && !selfDependent[c]);
    }
    bool isSelfDependent(unsigned c) const { return selfDependent[c]; }
    bool isRecursiveRule(size_t rule) const { return recursiveRule[rule]; }

    void debug(std::ostream& out);

private:
    void readAtomsFromRules(const std::vector<R>& rules);
    void registerNode(const A& atom);
    void addEdge(unsigned from, unsigned to) { graph[from].push_back(to); }
    void buildGraph(const std::vector<R>& rules);
    void insertConstraintsIntoGraph(const std::vector<C>& constraints);
    bool literalNode(const LIT& literal, unsigned& node) const;
    bool sameForRecursion(const A& body, const A& head) const;
    void computeAllComponentSubprograms(const std::vector<R>& rules);
    void computeAllComponentConstraints(const std::vector<C>& constraints);
    void computeSpecialEdges();

    std::vector<std::vector<unsigned>> graph;
    bool byPredicate;
    std::vector<const A*> nodes;
    bool allEdges;
    std::vector<bool> unstratified, disjunctive;
    bool specialEdgesDone = false;
    std::vector<bool> selfDependent;
    std::vector<bool> recursiveRule;
    int cachedCyclic = -1, cachedHCF = -1, cachedStronglyHCF = -1;
    std::vector<WEAK_EDGE> weakEdges;
    std::vector<std::vector<unsigned>> components;
    std::vector<int> componentOf;
    std::vector<std::vector<const R*>> componentPrograms;
    std::vector<size_t> recursiveBegin;
    std::vector<std::vector<C>> componentConstraints;
};

using NONGROUND_DEPGRAPH = DEPGRAPH<ATOM, RULE, CONSTRAINT>;
using GROUND_DEPGRAPH = DEPGRAPH<GATOM, GRULE, GCONSTRAINT>;

extern template class DEPGRAPH<ATOM, RULE, CONSTRAINT>;
extern template class DEPGRAPH<GATOM, GRULE, GCONSTRAINT>;

// The --depgraph printout: the non-ground graph with and without negative
// and disjunctive edges, then the same for the ground program.
void testDEPGRAPH(const RULES& rules, const CONSTRAINTS& constraints, const GRULES& groundRules,
                  const GCONSTRAINTS& groundConstraints);
