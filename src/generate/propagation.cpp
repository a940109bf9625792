// Propagation: every queued assignment is pushed through the occurrence
// lists of its atom, adjusting the counters of the rules, constraints and
// weak constraints it occurs in, and whatever they force is assigned and
// queued in turn, until nothing is left or a contradiction shows.
#include "generate/generator.h"

namespace {

// The partners in the words [begin, end) whose falsity has not been
// propagated: one population count per word. Built twice on x86-64 so that
// processors with the instruction use it instead of a library call.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("popcnt", "default")))
#endif
uint32_t partnersNotFalse(const MODEL_GENERATOR_PARTNER_WORD* begin, const MODEL_GENERATOR_PARTNER_WORD* end,
                          const uint64_t* done)
{
    uint32_t n = 0;
    for (const MODEL_GENERATOR_PARTNER_WORD* w = begin; w != end; ++w)
        n += static_cast<uint32_t>(__builtin_popcountll(w->mask & ~done[w->word]));
    return n;
}

}  // namespace

void MODEL_GENERATOR::assign(GINTERPRET& I, uint32_t atom, TruthValue value)
{
    TruthValue old = I.values[atom];
    if (I.recordChanges) I.changes.emplace_back(static_cast<int>(atom), old);
    I.values[atom] = value;
    HeuristicCounters& hc = propagationCounters;
    uint32_t support = potentiallySupportingRules[atom];
    if (value == TV_MUST_BE_TRUE) {
        ++I.mustBeTrueCount;
        ++hc.mbtIntroduced;
        if (support == 2) ++hc.mbt2Introduced;
        else if (support == 3) ++hc.mbt3Introduced;
    } else if (old == TV_MUST_BE_TRUE) {
        --I.mustBeTrueCount;
        ++hc.mbtEliminated;
        if (support == 2) ++hc.mbt2Eliminated;
        else if (support == 3) ++hc.mbt3Eliminated;
    }
    if (value > 3 && inNonHcfComponent[atom]) ++hc.trueInNonHcfComponents;
    propagationQueue.emplace_back(value, atom);
    ++hc.atomsDerived;
}

void MODEL_GENERATOR::makeTrue(GINTERPRET& I, uint32_t atom)
{
    assign(I, atom, I.values[atom] == TV_MUST_BE_TRUE ? TV_TRUE_FROM_MBT : TV_TRUE);
}

bool MODEL_GENERATOR::Propagate_Derive_False(uint32_t atom, GINTERPRET& I)
{
    assign(I, atom, TV_FALSE);
    return true;
}

bool MODEL_GENERATOR::Propagate_Derive_MustBeTrue(uint32_t atom, GINTERPRET& I)
{
    assign(I, atom, TV_MUST_BE_TRUE);
    return true;
}

bool MODEL_GENERATOR::Propagate(GINTERPRET& I)
{
    for (;;) {
        weakCheckPending = false;
        while (queueHead < propagationQueue.size()) {
            auto [value, atom] = propagationQueue[queueHead++];
            bool ok = true;
            switch (value) {
            case TV_FALSE: ok = PropagateNegative(atom, I); break;
            case TV_MUST_BE_TRUE: ok = PropagateMustBeTrue(atom, I); break;
            case TV_TRUE_FROM_MBT: ok = PropagatePositiveFromMustBeTrue(atom, I); break;
            case TV_TRUE: ok = PropagatePositiveFromUndefined(atom, I); break;
            default: break;
            }
            if (!ok) {
                clearQueues();
                return false;
            }
        }
        propagationQueue.clear();
        queueHead = 0;
        // Unfounded sets are looked for once the ordinary consequences are
        // in, so that each queued component is computed once per drain.
        while (gusActive && componentQueueHead < componentQueue.size()) {
            uint32_t c = componentQueue[componentQueueHead];
            bool ok = computeGUS(c, I);
            componentQueued[c] = 0;
            ++componentQueueHead;
            if (!ok) {
                clearQueues();
                return false;
            }
        }
        componentQueue.clear();
        componentQueueHead = 0;
        if (weakCheckPending && !weakBoundPass(I)) {
            clearQueues();
            return false;
        }
        if (propagationQueue.empty()) return true;
    }
}

// Event 1: the atom became false.
bool MODEL_GENERATOR::PropagateNegative(uint32_t a, GINTERPRET& I)
{
    // Local bases: the trails' growth cannot move these arrays.
    RULE_COUNTERS* rc = ruleCounters.data();
    CONSTRAINT_COUNTERS* cc = constraintCounters.data();
    const uint8_t* cs = constraintSatisfied.data();
    CONSTRAINT_COUNTERS* wc = weakCounters.data();
    HeuristicCounters& hc = propagationCounters;
    setFalseDone(a);
    if (isAggregateAtom[a]) PropagateFalseAggregate(a, I);
    else if (!PropagateInAggregate(a, I, false)) return false;

    for (const uint32_t* it = posBodyOccurrences.begin(a); it != posBodyOccurrences.end(a); ++it)
        if (!Propagate_RuleBecomesSatisfiedByBody(*it, I)) return false;
    {
        uint32_t satisfied = satisfyConstraints(generalPosConstraints.begin(a), generalPosConstraints.end(a));
        // `:- a, b.` was satisfied already when b's falsity was propagated.
        // Only a lookahead reads the counts: the search does not need them.
        if (countingForLookahead) {
            const uint64_t* done = falseDone.data();
            const PARTNER_WORD* words = partnerWords.data();
            satisfied += partnersNotFalse(words + partnerWordStart[a], words + partnerWordStart[a + 1], done);
            for (const uint32_t* it = binaryPosPartners.begin(a); it != binaryPosPartners.end(a); ++it)
                satisfied += !isFalseDone(*it);
        }
        hc.rulesSatisfied += satisfied;
        hc.criticalRulesSatisfied += satisfied;
    }
    for (const uint32_t* it = posWeakOccurrences.begin(a); it != posWeakOccurrences.end(a); ++it) weakSatisfied(*it);

    for (const uint32_t* it = negBodyOccurrences.begin(a); it != negBodyOccurrences.end(a); ++it) {
        uint32_t r = *it;
        RULE_COUNTERS& k = rc[r];
        if (k.satisfied & 1) continue;
        uint32_t oldN = k.undefinedNegBody;
        setCounter(k.undefinedNegBody, oldN - 1);
        if (k.satisfied == 2 && oldN == 1 && k.undefinedPosBody == 0 && !ruleInHCFComponent[r])
            ++hc.nonHcfRulesTrueBodyTrueHead;
        if (k.satisfied != 0) continue;
        if (openLiterals(k) < 2) {
            if (!Propagate_DeriveFromRule(r, I)) return false;
        } else if (k.mbtHead > 0 && k.undefinedPosBody == 0 && k.undefinedNegBody == 0) {
            if (!supportByTrueBody(r, I)) return false;
        }
        if (k.satisfied == 0 && k.undefinedPosBody - k.mbtPosBody + k.undefinedNegBody == 0) ++hc.rulesReduced;
    }
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it) {
        uint32_t r = *it;
        RULE_COUNTERS& k = rc[r];
        if (k.satisfied) continue;
        setCounter(k.undefinedHead, k.undefinedHead - 1);
        if (openLiterals(k) < 2 && !Propagate_DeriveFromRule(r, I)) return false;
        if (k.undefinedHead == 0) ++hc.rulesReduced;
    }
    for (const uint32_t* it = negConstraintOccurrences.begin(a); it != negConstraintOccurrences.end(a); ++it) {
        if (cs[*it]) continue;
        CONSTRAINT_COUNTERS& k = cc[*it];
        setCounter(k.undefinedNegBody, k.undefinedNegBody - 1);
        if (!constraintStep(*it, I)) return false;
    }
    for (const uint32_t* it = negWeakOccurrences.begin(a); it != negWeakOccurrences.end(a); ++it) {
        CONSTRAINT_COUNTERS& k = wc[*it];
        if (k.satisfied) continue;
        setCounter(k.undefinedNegBody, k.undefinedNegBody - 1);
        if (!weakStep(*it, I)) return false;
    }
    return true;
}

// Event 2: the atom became must-be-true.
bool MODEL_GENERATOR::PropagateMustBeTrue(uint32_t a, GINTERPRET& I)
{
    // Local bases: the trails' growth cannot move these arrays.
    RULE_COUNTERS* rc = ruleCounters.data();
    CONSTRAINT_COUNTERS* cc = constraintCounters.data();
    const uint8_t* cs = constraintSatisfied.data();
    CONSTRAINT_COUNTERS* wc = weakCounters.data();
    HeuristicCounters& hc = propagationCounters;
    if (isAggregateAtom[a]) PropagateMustBeTrueAggregate(a, I);
    else if (!PropagateInAggregate(a, I, true)) return false;

    for (const uint32_t* it = negBodyOccurrences.begin(a); it != negBodyOccurrences.end(a); ++it)
        if (!Propagate_RuleBecomesSatisfiedByBody(*it, I)) return false;
    {
        uint32_t satisfied = satisfyConstraints(negConstraintOccurrences.begin(a), negConstraintOccurrences.end(a));
        hc.rulesSatisfied += satisfied;
        hc.criticalRulesSatisfied += satisfied;
    }
    for (const uint32_t* it = negWeakOccurrences.begin(a); it != negWeakOccurrences.end(a); ++it) weakSatisfied(*it);

    if (!isAggregateAtom[a]) {
        // Nothing can support it any more: it cannot become true.
        if (potentiallySupportingRules[a] == 0) return false;
        if (potentiallySupportingRules[a] == 1 && !Propagate_OnePotentiallySupportingRule(a, I)) return false;
    }
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it) {
        uint32_t r = *it;
        RULE_COUNTERS& k = rc[r];
        if (k.satisfied) continue;
        setCounter(k.mbtHead, k.mbtHead + 1);
        if (k.undefinedPosBody == 0 && k.undefinedNegBody == 0 && !supportByTrueBody(r, I)) return false;
    }
    for (const uint32_t* it = posBodyOccurrences.begin(a); it != posBodyOccurrences.end(a); ++it) {
        uint32_t r = *it;
        RULE_COUNTERS& k = rc[r];
        if (k.satisfied) continue;
        setCounter(k.mbtPosBody, k.mbtPosBody + 1);
        if (openLiterals(k) < 2 && !Propagate_DeriveFromRule(r, I)) return false;
        if (k.satisfied == 0 && k.undefinedPosBody - k.mbtPosBody + k.undefinedNegBody == 0) ++hc.rulesReduced;
    }
    if (!positiveConstraintsStep(a, I, cc, cs)) return false;
    for (const uint32_t* it = posWeakOccurrences.begin(a); it != posWeakOccurrences.end(a); ++it) {
        CONSTRAINT_COUNTERS& k = wc[*it];
        if (k.satisfied) continue;
        setCounter(k.undefinedPosBody, k.undefinedPosBody - 1);
        if (!weakStep(*it, I)) return false;
    }
    return true;
}

// Event 4: the atom went from must-be-true to true. Constraints counted it
// as true already when it became must-be-true.
bool MODEL_GENERATOR::PropagatePositiveFromMustBeTrue(uint32_t a, GINTERPRET& I)
{
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it)
        if (!headBecameTrue(*it, a, I)) return false;
    if (!isAggregateAtom[a]) {
        if (potentiallySupportingRules[a] == 0) return false;
        if (potentiallySupportingRules[a] == 1 && !Propagate_OnePotentiallySupportingRule(a, I)) return false;
    }
    for (const uint32_t* it = posBodyOccurrences.begin(a); it != posBodyOccurrences.end(a); ++it)
        if (!positiveBodyAtomBecameTrue(*it, I, true)) return false;
    return true;
}

// Event 8: the atom went from undefined to true.
bool MODEL_GENERATOR::PropagatePositiveFromUndefined(uint32_t a, GINTERPRET& I)
{
    // Local bases: the trails' growth cannot move these arrays.
    CONSTRAINT_COUNTERS* cc = constraintCounters.data();
    const uint8_t* cs = constraintSatisfied.data();
    CONSTRAINT_COUNTERS* wc = weakCounters.data();
    HeuristicCounters& hc = propagationCounters;
    if (!isAggregateAtom[a] && !PropagateInAggregate(a, I, true)) return false;
    for (const uint32_t* it = negBodyOccurrences.begin(a); it != negBodyOccurrences.end(a); ++it)
        if (!Propagate_RuleBecomesSatisfiedByBody(*it, I)) return false;
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it)
        if (!headBecameTrue(*it, a, I)) return false;
    {
        uint32_t satisfied = satisfyConstraints(negConstraintOccurrences.begin(a), negConstraintOccurrences.end(a));
        hc.rulesSatisfied += satisfied;
        hc.criticalRulesSatisfied += satisfied;
    }
    for (const uint32_t* it = negWeakOccurrences.begin(a); it != negWeakOccurrences.end(a); ++it) weakSatisfied(*it);
    if (!isAggregateAtom[a]) {
        if (potentiallySupportingRules[a] == 0) return false;
        if (potentiallySupportingRules[a] == 1 && !Propagate_OnePotentiallySupportingRule(a, I)) return false;
    }
    for (const uint32_t* it = posBodyOccurrences.begin(a); it != posBodyOccurrences.end(a); ++it)
        if (!positiveBodyAtomBecameTrue(*it, I, false)) return false;
    if (!positiveConstraintsStep(a, I, cc, cs)) return false;
    for (const uint32_t* it = posWeakOccurrences.begin(a); it != posWeakOccurrences.end(a); ++it) {
        CONSTRAINT_COUNTERS& k = wc[*it];
        if (k.satisfied) continue;
        setCounter(k.undefinedPosBody, k.undefinedPosBody - 1);
        if (!weakStep(*it, I)) return false;
    }
    return true;
}

// The constraints in which `a` occurs positively, once `a` is true or
// must-be-true. In `:- a, b.` the other atom b must be false: if b is true
// or must-be-true the constraint is violated (when b's own event is still
// queued, its propagation would find that; failing now is the same).
bool MODEL_GENERATOR::positiveConstraintsStep(uint32_t a, GINTERPRET& I, CONSTRAINT_COUNTERS* cc,
                                              const uint8_t* cs)
{
    const uint32_t* partner = posConstraintPartner.data() + posConstraintOccurrences.offset(a);
    for (const uint32_t* it = posConstraintOccurrences.begin(a); it != posConstraintOccurrences.end(a);
         ++it, ++partner) {
        uint32_t b = *partner;
        if (b != NO_PARTNER) {
            TruthValue v = I.values[b];
            if (v == TV_UNDEFINED) assign(I, b, TV_FALSE);
            else if (v != TV_FALSE) return false;
            continue;
        }
        if (cs[*it]) continue;
        CONSTRAINT_COUNTERS& k = cc[*it];
        setCounter(k.undefinedPosBody, k.undefinedPosBody - 1);
        if (!constraintStep(*it, I)) return false;
    }
    return true;
}

// A constraint lost an open literal: with one left it is forced false,
// with none the constraint is violated.
bool MODEL_GENERATOR::constraintStep(uint32_t n, GINTERPRET& I)
{
    const CONSTRAINT_COUNTERS& k = constraintCounters[n];
    if (k.undefinedPosBody + k.undefinedNegBody > 1) return true;
    return Propagate_DeriveFromConstraint(program.constraints[n], k, program.constraintAtoms, I);
}

bool MODEL_GENERATOR::Propagate_DeriveFromConstraint(const FLAT_CONSTRAINT& c, const CONSTRAINT_COUNTERS& k,
                                                     const std::vector<uint32_t>& atoms, GINTERPRET& I)
{
    if (k.undefinedPosBody == 1) {
        for (uint32_t i = c.pos; i < c.neg; ++i)
            if (I.values[atoms[i]] == TV_UNDEFINED) {
                assign(I, atoms[i], TV_FALSE);
                break;
            }
        return true;
    }
    if (k.undefinedNegBody == 1) {
        for (uint32_t i = c.neg; i < c.end; ++i)
            if (I.values[atoms[i]] == TV_UNDEFINED) {
                assign(I, atoms[i], TV_MUST_BE_TRUE);
                break;
            }
        return true;
    }
    return false;
}
