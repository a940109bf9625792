// What the stability check reads from the ground dependency graph, in one
// place: components, their rules, and whether they are cyclic or
// disjunctive. Kept apart so the check depends on the graph class only here.
#pragma once

#include <memory>
#include <vector>

#include "core/program.h"
#include "depgraph/depgraph.h"

using CHECK_GRAPH = GROUND_DEPGRAPH;
// The rules of one component (not owned).
using CHECK_PROGRAM = std::vector<const GRULE*>;

// The graph over rules (no constraints), as the search builds it.
inline std::unique_ptr<CHECK_GRAPH> buildCheckGraph(const GRULES& rules)
{
    return std::make_unique<CHECK_GRAPH>(rules, nullptr, 0);
}

inline bool graphIsHCF(CHECK_GRAPH& graph) { return graph.isHCF(); }
// The component of an atom, or -1 when no rule mentions it.
inline int componentOfAtom(const CHECK_GRAPH& graph, unsigned atom) { return graph.getComponent(atom); }
inline unsigned componentCount(const CHECK_GRAPH& graph) { return graph.getComponentsCount(); }
inline const std::vector<unsigned>& componentAtoms(const CHECK_GRAPH& graph, unsigned c)
{
    return graph.getComponentNodes(c);
}
inline const CHECK_PROGRAM& componentProgram(const CHECK_GRAPH& graph, unsigned c)
{
    return graph.getComponentProgram(c);
}
inline bool componentIsCyclic(const CHECK_GRAPH& graph, unsigned c) { return graph.isCyclic(c); }
inline bool componentIsDisjunctive(CHECK_GRAPH& graph, unsigned c) { return graph.isDisjunctive(c); }
