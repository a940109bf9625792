// Tarjan's search without recursion (ground graphs can be deep), with the
// exact numbering and edge recording that decide the component order, and
// the grouping, renumbering and special ordering built on it.
#include "depgraph/depgraph_scc.h"

#include <algorithm>

namespace {

// One frame of the simulated recursion: the node and the position of the
// next successor to look at; child is the successor being visited.
struct FRAME {
    unsigned node;
    // Advanced before a successor is entered, so a frame that comes back to the top resumes with
    // the following successor.
    size_t next;
};

}  // namespace

// Both arguments are kept as references, not copies, so they must outlive this object and each run
// on it.
DEPGRAPH_SCC::DEPGRAPH_SCC(const std::vector<std::vector<unsigned>>& g, const std::vector<bool>& p)
    : graph(g), present(p)
{
}

void DEPGRAPH_SCC::run(COMPONENT_FACTORY& factory, bool specialOrdering, const std::vector<WEAK_EDGE>& negativeEdges)
{
    // The order is fixed: grouping reads the completion numbers and edges left by the search, and
    // the special ordering starts from the numbers that grouping wrote into componentOf. The
    // recorded edges name nodes, not components, so they stay valid across each renumbering.
    search(factory);
    groupAndRenumber(factory);
    if (specialOrdering) specialOrder(factory, negativeEdges);
}

void DEPGRAPH_SCC::search(COMPONENT_FACTORY& factory)
{
    size_t n = graph.size();
    // A disc of 0 means undiscovered, which is why counter is incremented before it is used.
    std::vector<unsigned> disc(n, 0), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<unsigned> stack;
    std::vector<FRAME> frames;
    factory.componentOf.assign(n, -1);
    factory.recordedEdges.clear();
    unsigned counter = 0, completed = 0, nullCompleted = 0;

    auto discover = [&](unsigned v) {
        disc[v] = low[v] = ++counter;
        stack.push_back(v);
        onStack[v] = true;
        frames.push_back({v, 0});
    };

    for (unsigned root = 0; root < n; ++root) {
        if (disc[root]) continue;
        discover(root);
        while (!frames.empty()) {
            FRAME& f = frames.back();
            unsigned v = f.node;
            const std::vector<unsigned>& succ = graph[v];
            if (f.next < succ.size()) {
                // discover may reallocate frames and leave f dangling, so next is advanced here
                // and f is not used again in this round.
                unsigned w = succ[f.next++];
                if (!disc[w]) {
                    discover(w);
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], disc[w]);
                } else if (disc[w] < disc[v] && disc[w] < low[v]) {
                    // w lies in a completed component. When disc[w] is not below low[v], w was
                    // discovered beneath the root of v's own component, and the recorded tree
                    // edges already lead there, so nothing is added.
                    factory.recordedEdges.push_back({v, w, 0});
                }
                continue;
            }
            // v is finished.
            if (low[v] == disc[v]) {
                ++completed;
                bool isNull = !present[v];
                if (isNull) ++nullCompleted;
                // Real components count from 0 in completion order: the third to complete, after
                // one null slot, gets 3 - 1 - 1 = 1. The presence of v alone decides for the whole
                // set.
                int number = isNull ? -1 : static_cast<int>(completed - nullCompleted - 1);
                while (true) {
                    unsigned w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    factory.componentOf[w] = number;
                    if (w == v) break;
                }
            }
            frames.pop_back();
            if (!frames.empty()) {
                unsigned parent = frames.back().node;
                low[parent] = std::min(low[parent], low[v]);
                // On equality v's component has just been popped, so this edge leaves the parent's
                // component; otherwise both nodes are still in the same one.
                if (low[v] == disc[v]) factory.recordedEdges.push_back({parent, v, 1});
            }
        }
    }
    factory.components = completed - nullCompleted;
}

void DEPGRAPH_SCC::groupAndRenumber(COMPONENT_FACTORY& factory)
{
    unsigned k = factory.components;
    std::vector<std::vector<unsigned>> adjacent(k);
    for (const WEAK_EDGE& e : factory.recordedEdges) {
        int a = factory.componentOf[e.from], b = factory.componentOf[e.to];
        if (a < 0 || b < 0) continue;
        // Entered in both directions, because grouping asks only whether components are connected.
        adjacent[a].push_back(b);
        adjacent[b].push_back(a);
    }
    // Connected groups, each listed in increasing component number, groups
    // in the order of their smallest member.
    std::vector<int> group(k, -1);
    std::vector<unsigned> listing, members, work;
    listing.reserve(k);
    int groups = 0;
    for (unsigned c = 0; c < k; ++c) {
        if (group[c] >= 0) continue;
        members.clear();
        work.assign(1, c);
        group[c] = groups;
        while (!work.empty()) {
            unsigned x = work.back();
            work.pop_back();
            members.push_back(x);
            for (unsigned y : adjacent[x])
                if (group[y] < 0) {
                    group[y] = groups;
                    work.push_back(y);
                }
        }
        // The work stack delivers members in traversal order; sorting restores the completion
        // order that the reversal below relies on.
        std::sort(members.begin(), members.end());
        listing.insert(listing.end(), members.begin(), members.end());
        ++groups;
    }
    std::vector<int> finalNumber(k);
    // Successors complete first, so counting down places a component before those that depend on
    // it. With k = 3 and a single link between 0 and 2, the listing is 0, 2, 1: component 0
    // becomes 2, 2 becomes 1 and 1 becomes 0.
    for (unsigned i = 0; i < k; ++i) finalNumber[listing[i]] = static_cast<int>(k - 1 - i);
    for (int& c : factory.componentOf)
        if (c >= 0) c = finalNumber[c];
}

void DEPGRAPH_SCC::specialOrder(COMPONENT_FACTORY& factory, const std::vector<WEAK_EDGE>& negativeEdges)
{
    unsigned k = factory.components;
    std::vector<std::vector<unsigned>> succ(k);
    auto listed = [&](unsigned a, unsigned b) { return std::find(succ[a].begin(), succ[a].end(), b) != succ[a].end(); };
    bool appended = false;
    for (const WEAK_EDGE& e : negativeEdges) {
        if (e.kind != 0) continue;
        int cu = factory.componentOf[e.from], cv = factory.componentOf[e.to];
        if (cu < 0 || cv < 0 || cu == cv) continue;
        // succ holds only negative edges at this point, so of two opposite ones the first in
        // negativeEdges wins. Recorded edges join later and can still close a cycle with them.
        if (listed(cu, cv) || listed(cv, cu)) continue;
        succ[cu].push_back(cv);
        appended = true;
    }
    if (!appended) return;
    for (const WEAK_EDGE& e : factory.recordedEdges) {
        int a = factory.componentOf[e.from], b = factory.componentOf[e.to];
        if (a >= 0 && b >= 0) succ[a].push_back(b);
    }
    std::vector<std::vector<unsigned>> sets = stronglyConnectedSets(succ);
    std::vector<int> finalNumber(k);
    unsigned position = 0;
    for (std::vector<unsigned>& set : sets) {
        // Members of a cycle keep their earlier relative order, since the larger old number takes
        // the earlier position and so the larger new number. With k = 3 and the sets {0, 2} and
        // {1}, 2 stays 2, 0 becomes 1 and 1 becomes 0.
        std::sort(set.begin(), set.end(), std::greater<unsigned>());
        for (unsigned c : set) finalNumber[c] = static_cast<int>(k - 1 - position++);
    }
    for (int& c : factory.componentOf)
        if (c >= 0) c = finalNumber[c];
}

// Uses the same low-link scheme as DEPGRAPH_SCC::search, without null slots or edge recording. A
// set is finished only after the sets reachable from it, so successors come first in the result.
// Each successor is used as an index unchecked and must be below successors.size().
std::vector<std::vector<unsigned>> stronglyConnectedSets(const std::vector<std::vector<unsigned>>& successors)
{
    size_t n = successors.size();
    std::vector<unsigned> disc(n, 0), low(n, 0), stack;
    std::vector<bool> onStack(n, false);
    std::vector<FRAME> frames;
    std::vector<std::vector<unsigned>> sets;
    unsigned counter = 0;
    for (unsigned root = 0; root < n; ++root) {
        if (disc[root]) continue;
        disc[root] = low[root] = ++counter;
        stack.push_back(root);
        onStack[root] = true;
        frames.push_back({root, 0});
        while (!frames.empty()) {
            FRAME& f = frames.back();
            unsigned v = f.node;
            if (f.next < successors[v].size()) {
                unsigned w = successors[v][f.next++];
                if (!disc[w]) {
                    disc[w] = low[w] = ++counter;
                    stack.push_back(w);
                    onStack[w] = true;
                    frames.push_back({w, 0});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], disc[w]);
                }
                continue;
            }
            if (low[v] == disc[v]) {
                sets.emplace_back();
                while (true) {
                    unsigned w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    sets.back().push_back(w);
                    if (w == v) break;
                }
            }
            frames.pop_back();
            if (!frames.empty()) low[frames.back().node] = std::min(low[frames.back().node], low[v]);
        }
    }
    return sets;
}
