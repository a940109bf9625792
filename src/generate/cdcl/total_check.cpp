// The unfounded-set check of a total assignment through aggregate atoms of
// cyclic components, which source pointers take as founded. The founded
// atoms of those components are computed from below: a rule founds its
// head when its body is true and its positive atoms of the component are
// founded, an aggregate atom is founded when it holds counting only the
// founded elements of its component. A true atom left over is unfounded:
// it is false in every answer set unless an external body or an element
// outside the set changes.
#include "generate/cdcl/aggregate_propagator.h"
#include "generate/cdcl/unfounded_propagator.h"

namespace cdcl {

bool UnfoundedPropagator::checkTotal(Solver& solver)
{
    if (!aggregatesInCycles) return true;
    uint32_t atoms = static_cast<uint32_t>(cyclicAtom.size());
    if (founded.empty()) {
        // Once: the components that hold an aggregate atom of a cycle.
        std::vector<uint8_t> checkedComponent(components.count(), 0);
        for (uint32_t a = 0; a < atoms; ++a)
            if (cyclicAggregate[a]) checkedComponent[components.of(a)] = 1;
        for (uint32_t a = 0; a < atoms; ++a)
            if ((cyclicAtom[a] || cyclicAggregate[a]) && checkedComponent[components.of(a)]) missing.push_back(a);
        founded.assign(atoms, 0);
    }
    const std::vector<uint32_t>& checked = missing;
    for (Var a : checked) inSet[a] = solver.isTrue(posLit(a));
    bool changed = true;
    while (changed) {
        changed = false;
        for (Var a : checked) {
            if (!inSet[a]) continue;
            bool ok = false;
            if (cyclicAggregate[a]) {
                ok = aggregates->holdsWithout(a, solver, inSet);
            } else {
                for (uint32_t i = headStart[a]; i < headStart[a + 1] && !ok; ++i) {
                    const CyclicRule& r = rules[headRules[i]];
                    if (!solver.isTrue(r.body)) continue;
                    ok = true;
                    for (uint32_t k = r.posBegin; k < r.aggregateEnd && ok; ++k) ok = !inSet[posAtoms[k]];
                }
            }
            if (ok) {
                inSet[a] = 0;
                changed = true;
            }
        }
    }
    Var first = UINT32_MAX;
    for (Var a : checked)
        if (inSet[a]) first = a;
    if (first == UINT32_MAX) return true;

    std::vector<Lit> conflict{negLit(first)};
    for (Var a : checked) {
        if (!inSet[a]) continue;
        if (cyclicAggregate[a]) {
            for (auto [x, w] : aggregates->elementsOf(a))
                if (!(x < atoms && inSet[x])) conflict.push_back(solver.isTrue(posLit(x)) ? negLit(x) : posLit(x));
            continue;
        }
        for (uint32_t i = headStart[a]; i < headStart[a + 1]; ++i) {
            const CyclicRule& r = rules[headRules[i]];
            bool inside = false;
            for (uint32_t k = r.posBegin; k < r.aggregateEnd && !inside; ++k) inside = inSet[posAtoms[k]];
            if (!inside) conflict.push_back(r.body);
        }
    }
    for (Var a : checked) inSet[a] = 0;
    ++unfoundedSets;
    solver.setConflict(conflict);
    return false;
}

}  // namespace cdcl
