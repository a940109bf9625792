// Completing a leaf of the search: a node without a PT left makes its
// undefined atoms false. That is safe for atoms that only wait on
// undefined atoms, but an aggregate may become true exactly when its open
// elements become false: consider `r v t :- #count{X : q(X)} <= 0.` with
// q(1) undefined on a loop that nothing starts. Making q(1) false makes
// the body true, and the choice between r and t must still be searched.
#include "generate/generator.h"

// Atoms that an open aggregate in a positive body may still found: the
// undefined head atoms of unsatisfied rules whose positive body holds an
// undefined or must-be-true aggregate atom, and whatever such atoms found
// in turn. The other undefined atoms can only be founded by each other.
void MODEL_GENERATOR::markAwaitingAggregates(const GINTERPRET& I)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    leafDeferred.assign(atomCount, 0);
    leafQueue.clear();
    auto deferHeads = [&](uint32_t r) {
        if (ruleCounters[r].satisfied) return;
        const FLAT_RULE& f = program.rules[r];
        for (uint32_t i = f.head; i < f.pos; ++i) {
            uint32_t h = ra[i];
            if (I.values[h] != TV_UNDEFINED || leafDeferred[h]) continue;
            leafDeferred[h] = 1;
            leafQueue.push_back(h);
        }
    };
    for (const AGGREGATE_INFO& g : aggregateInfo) {
        TruthValue v = I.values[g.atom];
        if (v != TV_UNDEFINED && v != TV_MUST_BE_TRUE) continue;
        for (const uint32_t* it = posBodyOccurrences.begin(g.atom); it != posBodyOccurrences.end(g.atom); ++it)
            deferHeads(*it);
    }
    for (size_t q = 0; q < leafQueue.size(); ++q)
        for (const uint32_t* it = posBodyOccurrences.begin(leafQueue[q]); it != posBodyOccurrences.end(leafQueue[q]); ++it)
            deferHeads(*it);
}

// Makes the undefined atoms false, those no open aggregate may found
// first, each followed by propagation. Stops as soon as a rule became
// applicable with a choice left (LEAF_REOPENED: the node branches again,
// keeping what was made false), or when propagation fails. Must-be-true
// atoms are judged only at the end: `c :- #count{X : s(X)} <= 1. :- not c.`
// leaves c and the aggregate must-be-true until the open s atoms are false.
MODEL_GENERATOR::LEAF_OUTCOME MODEL_GENERATOR::completeLeaf(GINTERPRET& I)
{
    size_t mark = readyRules.size();
    auto reopened = [&]() {
        for (; mark < readyRules.size(); ++mark)
            if (ruleCounters[readyRules[mark]].satisfied == 0) return true;
        return false;
    };
    bool awaiting = !aggregateInfo.empty();
    if (awaiting) markAwaitingAggregates(I);
    for (int pass = awaiting ? 0 : 1; pass < 2; ++pass) {
        for (uint32_t a = 0; a < atomCount; ++a) {
            // Aggregate atoms follow from their elements.
            if (I.values[a] != TV_UNDEFINED || isAggregateAtom[a] || (pass == 0 && leafDeferred[a])) continue;
            assign(I, a, TV_FALSE);
            if (!Propagate(I)) return LEAF_FAILED;
            if (reopened()) return LEAF_REOPENED;
        }
    }
    return I.mustBeTrueCount == 0 ? LEAF_COMPLETE : LEAF_FAILED;
}
