// Tarjan's algorithm, iterative so that long dependency chains cannot
// exhaust the call stack, over an adjacency list in compressed form.
#include "generate/ground_components.h"

#include <algorithm>

// Rebuilds all members from the rules and the extra aggregate edges: adjacency list, component
// search, reversal into dependency order, then the cyclic and disjunctive flags. Atom ids in the
// program and in the edge pairs must be below atomCount, since they index the arrays unchecked. An
// atom without edges still gets a component of its own.
void GROUND_COMPONENTS::build(unsigned atomCount, const FLAT_PROGRAM& p,
                              const std::vector<std::pair<uint32_t, uint32_t>>& aggregateEdges)
{
    // Edges body -> head, counted first, then filled.
    std::vector<uint32_t> start(atomCount + 1, 0);
    // Each positive body atom gets one edge per head atom: a rule with 2 heads and 3 positive body
    // atoms adds 2 to each of 3 counts. A rule without heads adds nothing.
    for (const FLAT_RULE& r : p.rules)
        for (uint32_t b = r.pos; b < r.neg; ++b) start[p.ruleAtoms[b]] += r.pos - r.head;
    for (auto& e : aggregateEdges) ++start[e.first];
    uint32_t total = 0;
    // Turns counts into offsets: {2, 0, 1, 0} becomes {0, 2, 2, 3}. The edges of atom a then run
    // from start[a] up to start[a + 1], hence the one extra slot.
    for (unsigned a = 0; a <= atomCount; ++a) {
        uint32_t n = start[a];
        start[a] = total;
        total += n;
    }
    std::vector<uint32_t> edges(total);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const FLAT_RULE& r : p.rules)
        for (uint32_t b = r.pos; b < r.neg; ++b)
            for (uint32_t h = r.head; h < r.pos; ++h) edges[fill[p.ruleAtoms[b]]++] = p.ruleAtoms[h];
    for (auto& e : aggregateEdges) edges[fill[e.first]++] = e.second;

    const uint32_t NONE = UINT32_MAX;
    std::vector<uint32_t> index(atomCount, NONE), low(atomCount, 0), comp(atomCount, NONE);
    std::vector<uint32_t> stack, callStack, edgePos;
    std::vector<uint8_t> onStack(atomCount, 0);
    std::vector<std::vector<uint32_t>> found;
    uint32_t counter = 0;
    for (uint32_t root = 0; root < atomCount; ++root) {
        if (index[root] != NONE) continue;
        callStack.push_back(root);
        edgePos.push_back(start[root]);
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = 1;
        while (!callStack.empty()) {
            uint32_t v = callStack.back();
            uint32_t& e = edgePos.back();
            if (e < start[v + 1]) {
                // e refers into edgePos, so it must be advanced before the push_back below, which
                // may reallocate the vector.
                uint32_t w = edges[e++];
                if (index[w] == NONE) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    callStack.push_back(w);
                    edgePos.push_back(start[w]);
                } else if (onStack[w]) {
                    // An edge into a finished component must not lower low[v]; only atoms still on
                    // the stack can share v's component.
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            if (low[v] == index[v]) {
                std::vector<uint32_t> c;
                uint32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    comp[w] = static_cast<uint32_t>(found.size());
                    c.push_back(w);
                } while (w != v);
                found.push_back(std::move(c));
            }
            callStack.pop_back();
            edgePos.pop_back();
            if (!callStack.empty()) {
                uint32_t u = callStack.back();
                // With no recursion to return through, the finished child passes its low value to
                // its parent here. If v closed its own component, low[v] is above low[u] and
                // changes nothing.
                low[u] = std::min(low[u], low[v]);
            }
        }
    }

    // Tarjan completes the components of heads before those of their
    // bodies; reverse so that dependencies come first.
    unsigned k = static_cast<unsigned>(found.size());
    members.assign(k, {});
    componentOf.assign(atomCount, 0);
    for (unsigned i = 0; i < k; ++i) {
        unsigned c = k - 1 - i;
        std::sort(found[i].begin(), found[i].end());
        for (uint32_t a : found[i]) componentOf[a] = c;
        members[c] = std::move(found[i]);
    }

    cyclic.assign(k, 0);
    disjunctive.assign(k, 0);
    for (unsigned c = 0; c < k; ++c) cyclic[c] = members[c].size() > 1;
    for (const FLAT_RULE& r : p.rules) {
        for (uint32_t h = r.head; h < r.pos; ++h) {
            uint32_t ch = componentOf[p.ruleAtoms[h]];
            // With `a | b.`, `a :- b.` and `b :- a.` the component {a, b} is marked; without the
            // last two rules a and b lie apart and neither is.
            for (uint32_t h2 = h + 1; h2 < r.pos; ++h2)
                if (componentOf[p.ruleAtoms[h2]] == ch) disjunctive[ch] = 1;
            // A head atom mentioned in its own rule's body makes the component
            // cyclic even when it has a single atom (`p :- not p.`).
            for (uint32_t b = r.pos; b < r.end; ++b)
                if (p.ruleAtoms[b] == p.ruleAtoms[h]) cyclic[ch] = 1;
        }
    }
    hasCyclic = false;
    programHCF = true;
    for (unsigned c = 0; c < k; ++c) {
        if (cyclic[c]) hasCyclic = true;
        if (cyclic[c] && disjunctive[c]) programHCF = false;
    }
}
