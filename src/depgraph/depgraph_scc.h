// Strongly connected components of a dependency graph and their order:
// Tarjan's search, numbering by completion, grouping of unrelated parts,
// renumbering into a topological order, and the optional ordering that
// lets negative dependencies decide between otherwise unordered parts.
#pragma once

#include <vector>

// An edge between two nodes noted while building or searching a graph.
// kind 0: negative dependency (or, from the search, a cross edge);
// kind 1: head-to-head edge of a disjunctive rule (or, from the search, a
// tree edge into a completed component).
struct WEAK_EDGE {
    unsigned from, to;
    int kind;
};

// Collects the components completed by the search and the edges between
// them that the search observed.
struct COMPONENT_FACTORY {
    using WEAK_EDGE = ::WEAK_EDGE;
    std::vector<int> componentOf;               // per node; -1 for null slots
    unsigned components = 0;                    // real components
    std::vector<WEAK_EDGE> recordedEdges;       // in recording order
};

class DEPGRAPH_SCC {
public:
    // graph[a]: the nodes that depend on a. present[a]: a occurs in a rule.
    DEPGRAPH_SCC(const std::vector<std::vector<unsigned>>& graph, const std::vector<bool>& present);

    // Runs the search, the grouping and the renumbering; with
    // specialOrdering also the reordering by the negative edges given.
    void run(COMPONENT_FACTORY& factory, bool specialOrdering, const std::vector<WEAK_EDGE>& negativeEdges);

private:
    void search(COMPONENT_FACTORY& factory);
    void groupAndRenumber(COMPONENT_FACTORY& factory);
    void specialOrder(COMPONENT_FACTORY& factory, const std::vector<WEAK_EDGE>& negativeEdges);

    const std::vector<std::vector<unsigned>>& graph;
    const std::vector<bool>& present;
};

// Tarjan's search over a small graph given as successor lists, roots tried
// in increasing number; returns the sets in completion order.
std::vector<std::vector<unsigned>> stronglyConnectedSets(const std::vector<std::vector<unsigned>>& successors);
