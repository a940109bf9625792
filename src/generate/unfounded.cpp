// The well-founded model and unfounded-set propagation. Atoms that can only
// be supported through themselves are made false: consider
// `a :- b. b :- a. b :- not c. c v d.` -- once c is true, {a, b} has no
// support from outside and both become false. Only cyclic components
// without a rule having two head atoms in them are handled here; head
// cycles are left to the model check.
#include "generate/generator.h"

bool MODEL_GENERATOR::ComputeWellFounded(GINTERPRET& I)
{
    startCosts();
    for (unsigned c = 0; c < components.count(); ++c)
        if (gusComponent[c]) pushComponent(c);

    // Atoms without any rule are false. One that occurs nowhere else, not
    // even as an element of an aggregate set, needs no propagation at all.
    for (uint32_t a = 0; a < atomCount; ++a) {
        if (potentiallySupportingRules[a] != 0 || isAggregateAtom[a] || I.values[a] != TV_UNDEFINED) continue;
        if (posBodyOccurrences.empty(a) && negBodyOccurrences.empty(a) && posConstraintOccurrences.empty(a) &&
            negConstraintOccurrences.empty(a) && posWeakOccurrences.empty(a) && negWeakOccurrences.empty(a) &&
            headOccurrences.empty(a) && aggregateOccurrenceStart[a] == aggregateOccurrenceStart[a + 1]) {
            if (I.recordChanges) I.changes.emplace_back(static_cast<int>(a), I.values[a]);
            I.values[a] = TV_FALSE;
        } else {
            assign(I, a, TV_FALSE);
        }
    }
    for (uint32_t r = 0; r < program.rules.size(); ++r)
        if (ruleCounters[r].satisfied == 0 && openLiterals(ruleCounters[r]) < 2 && !Propagate_DeriveFromRule(r, I)) {
            clearQueues();
            return false;
        }
    for (uint32_t c = 0; c < program.constraints.size(); ++c) {
        const CONSTRAINT_COUNTERS& k = constraintCounters[c];
        if (constraintSatisfied[c] || k.undefinedPosBody + k.undefinedNegBody > 1) continue;
        if (!Propagate_DeriveFromConstraint(program.constraints[c], k, program.constraintAtoms, I)) {
            clearQueues();
            return false;
        }
    }
    for (uint32_t w = 0; w < program.weakConstraints.size(); ++w) {
        const CONSTRAINT_COUNTERS& k = weakCounters[w];
        if (k.satisfied || k.undefinedPosBody + k.undefinedNegBody != 1) continue;
        oneOpenWeak.push_back(w);
        if (!weakOneOpen(w, I)) {
            clearQueues();
            return false;
        }
    }
    return Propagate(I);
}

void MODEL_GENERATOR::pushComponent(uint32_t c)
{
    if (!gusComponent[c] || componentQueued[c]) return;
    componentQueued[c] = 1;
    componentQueue.push_back(c);
}

// Marks the atoms of component c that have support from outside c, or
// through atoms of c already found supported; the rest is unfounded.
bool MODEL_GENERATOR::computeGUS(uint32_t c, GINTERPRET& I)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    bool anyOpen = false;
    gusQueue.clear();
    for (uint32_t a : components.atoms(c)) {
        bool isFalse = I.values[a] == TV_FALSE;
        supportMarks[a] = isFalse ? 1 : 0;
        if (!isFalse) anyOpen = true;
        if (isAggregateAtom[a]) continue;  // evaluated once the rules have marked their atoms
        bool supported = false;
        for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it) {
            uint32_t r = *it;
            gusWaiting[r] = 0;
            if (isFalse || supported) continue;
            const RULE_COUNTERS& k = ruleCounters[r];
            if (k.satisfied & 1) continue;  // false body
            const FLAT_RULE& f = program.rules[r];
            bool blocked = false;
            for (uint32_t i = f.head; i < f.pos && !blocked; ++i)
                if (ra[i] != a && I.values[ra[i]] >= TV_MUST_BE_TRUE) blocked = true;
            if (blocked) continue;  // another head atom will be true
            uint32_t pending = 0;
            for (uint32_t i = f.pos; i < f.neg; ++i)
                if (components.of(ra[i]) == c) ++pending;
            if (pending) {
                gusPendingBody[r] = pending;
                gusWaiting[r] = 1;
            } else {
                supported = true;
                supportMarks[a] = 8;
                gusQueue.push_back(a);
            }
        }
    }
    if (!anyOpen) return true;
    // An aggregate atom of the component is supported when it holds with
    // the elements that are supported or lie outside the component.
    for (uint32_t a : components.atoms(c))
        if (isAggregateAtom[a] && supportMarks[a] == 0 && evaluateAggregateWrtComponent(a, c, I)) {
            supportMarks[a] = 8;
            gusQueue.push_back(a);
        }
    return propagateGUS(c, I);
}

bool MODEL_GENERATOR::propagateGUS(uint32_t c, GINTERPRET& I)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    for (size_t q = 0; q < gusQueue.size(); ++q) {
        uint32_t s = gusQueue[q];
        for (uint32_t o = aggregateOccurrenceStart[s]; o < aggregateOccurrenceStart[s + 1]; ++o) {
            uint32_t f = aggregateOccurrences[o].first;
            for (uint32_t i = aggregateAtomsStart[f]; i < aggregateAtomsStart[f + 1]; ++i) {
                uint32_t g = aggregateInfo[aggregateAtomsOfFunction[i]].atom;
                if (components.of(g) != c || supportMarks[g] != 0 || !evaluateAggregateWrtComponent(g, c, I)) continue;
                supportMarks[g] = 8;
                gusQueue.push_back(g);
            }
        }
        const uint32_t* begin = posBodyOccurrences.begin(s);
        const uint32_t* end = posBodyOccurrences.at(posBodySameComponentEnd[s]);
        for (const uint32_t* it = begin; it != end; ++it) {
            uint32_t r = *it;
            if (!gusWaiting[r] || --gusPendingBody[r] != 0) continue;
            gusWaiting[r] = 0;
            const FLAT_RULE& f = program.rules[r];
            for (uint32_t i = f.head; i < f.pos; ++i) {
                uint32_t h = ra[i];
                if (components.of(h) != c) continue;
                if (supportMarks[h] == 0) {
                    supportMarks[h] = 8;
                    gusQueue.push_back(h);
                }
                break;
            }
        }
    }
    gusQueue.clear();
    for (uint32_t a : components.atoms(c)) {
        if (supportMarks[a] != 0) continue;
        TruthValue v = I.values[a];
        if (v == TV_UNDEFINED) assign(I, a, TV_FALSE);
        else if (v != TV_FALSE) return false;
    }
    return true;
}
