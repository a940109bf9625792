// Lookahead: a literal is assumed one level deeper, propagated with the
// same machinery as a real choice, its effect read from the counters that
// propagation keeps, and everything undone through the trails. A literal
// whose propagation fails cannot hold in any answer set below the node, so
// its complement is queued as a consequence for the node itself.
#include "generate/generator.h"

// An undefined head atom of an unsatisfied rule with a true body (with
// --pospts, a true positive body is enough).
bool MODEL_GENERATOR::isHeadPT(uint32_t a, const GINTERPRET& I) const
{
    if (I.values[a] != TV_UNDEFINED) return false;
    const RULE_COUNTERS* rc = ruleCounters.data();
    bool needTrueBody = settings.useOldPTs;
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it) {
        const RULE_COUNTERS& k = rc[*it];
        if (k.satisfied == 0 && k.undefinedPosBody == 0 && (!needTrueBody || k.undefinedNegBody == 0)) return true;
    }
    return false;
}

// `not a` with `a` undefined in the body of an unsatisfied rule whose
// positive body is true. With --pospts only where the rule has no undefined
// head atom left: such a rule offers no head PT, and without its negated
// literals the search could reach a leaf with the rule still open and
// make an atom false that an answer set needs.
bool MODEL_GENERATOR::isBodyPT(uint32_t a, const GINTERPRET& I) const
{
    if (I.values[a] != TV_UNDEFINED) return false;
    const RULE_COUNTERS* rc = ruleCounters.data();
    bool onlyWithoutHead = !settings.useOldPTs;
    for (const uint32_t* it = negBodyOccurrences.begin(a); it != negBodyOccurrences.end(a); ++it) {
        const RULE_COUNTERS& k = rc[*it];
        if (k.satisfied == 0 && k.undefinedPosBody == 0 && (!onlyWithoutHead || k.undefinedHead == k.mbtHead))
            return true;
    }
    return false;
}

// Counts the statements with exactly two open literals that assuming the
// PT would shorten to one: a head PT makes its atom true (positive body
// occurrences shrink), a body PT makes it false (heads, negated bodies).
void MODEL_GENERATOR::initialiseBinaryClauseOccurrences(uint32_t a, bool negative, const GINTERPRET& I)
{
    const RULE_COUNTERS* rc = ruleCounters.data();
    const CONSTRAINT_COUNTERS* cc = constraintCounters.data();
    uint32_t n = 0;
    auto rules = [&](const OCCURRENCES& list) {
        for (const uint32_t* it = list.begin(a); it != list.end(a); ++it) {
            const RULE_COUNTERS& k = rc[*it];
            if (k.satisfied == 0 && openLiterals(k) == 2) ++n;
        }
    };
    auto constraints = [&](const OCCURRENCES& list) {
        for (const uint32_t* it = list.begin(a); it != list.end(a); ++it) {
            const CONSTRAINT_COUNTERS& k = cc[*it];
            if (!constraintSatisfied[*it] && k.undefinedPosBody + k.undefinedNegBody == 2) ++n;
        }
    };
    if (!negative) {
        rules(posBodyOccurrences);
        // With everything propagated and `a` undefined, `:- a, b.` is
        // unsatisfied with two open literals exactly when b is undefined.
        const uint32_t* partner = posConstraintPartner.data() + posConstraintOccurrences.offset(a);
        for (const uint32_t* it = posConstraintOccurrences.begin(a); it != posConstraintOccurrences.end(a);
             ++it, ++partner) {
            if (*partner != NO_PARTNER) {
                n += I.values[*partner] == TV_UNDEFINED;
                continue;
            }
            const CONSTRAINT_COUNTERS& k = cc[*it];
            if (!constraintSatisfied[*it] && k.undefinedPosBody + k.undefinedNegBody == 2) ++n;
        }
        binaryOccurrencesIfTrue[a] += n;
    } else {
        rules(headOccurrences);
        rules(negBodyOccurrences);
        constraints(negConstraintOccurrences);
        binaryOccurrencesIfFalse[a] += n;
    }
}

// Assumes `a` false (assumeFalse), true (assumeTrue) or must-be-true
// (neither) one level below the current one and propagates.
// Post-conditions: the interpretation, every counter, checkAtoms and the
// search lists are as before; propagationCounters holds what the
// propagation counted. Returns true when the assumption is inconsistent;
// its complement is then queued in lookaheadQueue.
bool MODEL_GENERATOR::Lookahead(uint32_t a, bool assumeFalse, bool assumeTrue, GINTERPRET& I)
{
    LEVEL_MARKS marks;
    openLevel(I, marks);
    propagationCounters.reset();
    assign(I, a, assumeFalse ? TV_FALSE : assumeTrue ? TV_TRUE : TV_MUST_BE_TRUE);
    countingForLookahead = true;
    bool ok = Propagate(I);
    countingForLookahead = false;
    if (ok) {
        std::vector<uint64_t>& cost = propagationCounters.costAfterLookahead;
        for (size_t l = 0; l < cost.size() && l < I.cost.weights.size(); ++l) cost[l] = I.cost.weights[l];
    }
    closeLevel(I, marks);
    if (ok) return false;
    lookaheadQueue.emplace_back(assumeFalse ? TV_MUST_BE_TRUE : TV_FALSE, a);
    return true;
}

// Applies the consequences of failed lookaheads at the current level.
bool MODEL_GENERATOR::LookaheadPropagate(GINTERPRET& I)
{
    for (auto [value, a] : lookaheadQueue) {
        TruthValue v = I.values[a];
        bool contradiction = false;
        if (value == TV_FALSE) {
            if (v == TV_UNDEFINED) assign(I, a, TV_FALSE);
            else contradiction = v != TV_FALSE;
        } else {
            if (v == TV_UNDEFINED) assign(I, a, TV_MUST_BE_TRUE);
            else contradiction = v == TV_FALSE;
        }
        if (contradiction) {
            lookaheadQueue.clear();
            clearQueues();
            return false;
        }
    }
    lookaheadQueue.clear();
    return Propagate(I);
}

// The PT literal is `a` true for a head PT and `a` false for a body PT; its
// complement is `a` false, respectively must-be-true. Returns false when a
// lookahead failed (its consequence waits in lookaheadQueue).
bool MODEL_GENERATOR::CalculateHeuristicValue(uint32_t a, bool negative, GINTERPRET& I,
                                              HeuristicCounters* literalOut, HeuristicCounters* complementOut)
{
    if (literalOut) {
        ++lookaheads;
        if (Lookahead(a, negative, !negative, I)) {
            ++inconsistentLookaheads;
            return false;
        }
        *literalOut = propagationCounters;
    }
    if (complementOut) {
        ++lookaheads;
        if (Lookahead(a, !negative, false, I)) {
            ++inconsistentLookaheads;
            return false;
        }
        *complementOut = propagationCounters;
    }
    return true;
}
