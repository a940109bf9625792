// Rule-level propagation steps: deriving the last open literal of a rule,
// rules becoming satisfied, and the count of rules that can still support
// each atom. An atom whose count drops to zero cannot be true; one with a
// single supporting rule left forces that rule's body true and its other
// head atoms false.
#include "generate/generator.h"

void MODEL_GENERATOR::noteRuleReady(uint32_t rule) { readyRules.push_back(rule); }

void MODEL_GENERATOR::addCheckAtom(uint32_t atom)
{
    if (!checkAtoms || checkAtoms->contains(atom)) return;
    checkAtoms->add(atom);
    checkAtomList.push_back(atom);
}

// Called for every rule with `atom` in its head when the atom became true.
bool MODEL_GENERATOR::headBecameTrue(uint32_t r, uint32_t atom, GINTERPRET& I)
{
    HeuristicCounters& hc = propagationCounters;
    RULE_COUNTERS& k = ruleCounters[r];
    switch (k.satisfied) {
    case 0:
        if (k.undefinedHead == 0 || k.undefinedPosBody - k.mbtPosBody + k.undefinedNegBody == 0)
            ++hc.criticalRulesSatisfied;
        ++hc.rulesSatisfied;
        setCounter(k.satisfied, 2);
        if (k.undefinedPosBody == 0 && k.undefinedNegBody == 0 && !ruleInHCFComponent[r])
            ++hc.nonHcfRulesTrueBodyTrueHead;
        return Propagate_RuleSatisfaction_AdjustPotentialSupport(r, atom, I);
    case 1:
        setCounter(k.satisfied, 3);
        return true;
    default:
        // A second true head atom: the rule no longer supports the first.
        if (k.trueHeadIndex) {
            uint32_t previous = program.ruleAtoms[program.rules[r].head + k.trueHeadIndex - 1];
            setCounter(k.trueHeadIndex, 0);
            return supportLoss(previous, I);
        }
        return true;
    }
}

bool MODEL_GENERATOR::positiveBodyAtomBecameTrue(uint32_t r, GINTERPRET& I, bool fromMustBeTrue)
{
    HeuristicCounters& hc = propagationCounters;
    RULE_COUNTERS& k = ruleCounters[r];
    if (k.satisfied & 1) return true;
    uint32_t oldP = k.undefinedPosBody;
    setCounter(k.undefinedPosBody, oldP - 1);
    if (k.satisfied == 2 && oldP == 1 && k.undefinedNegBody == 0 && !ruleInHCFComponent[r])
        ++hc.nonHcfRulesTrueBodyTrueHead;
    if (k.satisfied != 0) return true;
    if (fromMustBeTrue) setCounter(k.mbtPosBody, k.mbtPosBody - 1);
    if (k.undefinedPosBody == 0) noteRuleReady(r);
    if (openLiterals(k) >= 2) {
        if (k.mbtHead > 0 && k.undefinedPosBody == 0 && k.undefinedNegBody == 0 && !supportByTrueBody(r, I))
            return false;
    } else if (!Propagate_DeriveFromRule(r, I)) {
        return false;
    }
    if (!fromMustBeTrue && k.satisfied == 0 && k.undefinedPosBody - k.mbtPosBody + k.undefinedNegBody == 0)
        ++hc.rulesReduced;
    return true;
}

// Precondition: the rule is unsatisfied and has at most one open literal.
// Postcondition: that literal is assigned so that the rule holds, or the
// result is false when none is left.
bool MODEL_GENERATOR::Propagate_DeriveFromRule(uint32_t r, GINTERPRET& I)
{
    const FLAT_RULE& f = program.rules[r];
    const RULE_COUNTERS& k = ruleCounters[r];
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    auto firstUndefined = [&](uint32_t from, uint32_t to) -> int64_t {
        for (uint32_t i = from; i < to; ++i)
            if (I.values[ra[i]] == TV_UNDEFINED) return ra[i];
        return -1;
    };
    if (k.mbtPosBody > 0) {
        // The body is not true yet, but will be: the head must be.
        if (k.undefinedHead == 1) {
            int64_t h = firstUndefined(f.head, f.pos);
            if (h >= 0) assign(I, static_cast<uint32_t>(h), TV_MUST_BE_TRUE);
        } else if (k.undefinedPosBody - k.mbtPosBody == 1) {
            int64_t p = firstUndefined(f.pos, f.neg);
            if (p >= 0) assign(I, static_cast<uint32_t>(p), TV_FALSE);
        } else if (k.undefinedNegBody == 1) {
            int64_t n = firstUndefined(f.neg, f.end);
            if (n >= 0) assign(I, static_cast<uint32_t>(n), TV_MUST_BE_TRUE);
        } else {
            return false;
        }
        return true;
    }
    if (k.undefinedHead == 1) {
        // The body is true and this is the last head atom: the rule supports it.
        for (uint32_t i = f.head; i < f.pos; ++i) {
            TruthValue v = I.values[ra[i]];
            if (v == TV_FALSE) continue;
            if (v == TV_MUST_BE_TRUE || v == TV_UNDEFINED) makeTrue(I, ra[i]);
            break;
        }
    } else if (k.undefinedPosBody == 1) {
        int64_t p = firstUndefined(f.pos, f.neg);
        if (p >= 0) assign(I, static_cast<uint32_t>(p), TV_FALSE);
    } else if (k.undefinedNegBody == 1) {
        int64_t n = firstUndefined(f.neg, f.end);
        if (n >= 0) assign(I, static_cast<uint32_t>(n), TV_MUST_BE_TRUE);
    } else {
        return false;
    }
    return true;
}

// A body literal of the rule became false.
bool MODEL_GENERATOR::Propagate_RuleBecomesSatisfiedByBody(uint32_t r, GINTERPRET& I)
{
    HeuristicCounters& hc = propagationCounters;
    RULE_COUNTERS& k = ruleCounters[r];
    const FLAT_RULE& f = program.rules[r];
    if (k.satisfied == 0) {
        if (k.undefinedHead == 0 || k.undefinedPosBody - k.mbtPosBody + k.undefinedNegBody == 0)
            ++hc.criticalRulesSatisfied;
        ++hc.rulesSatisfied;
        setCounter(k.satisfied, 1);
        for (uint32_t i = f.head; i < f.pos; ++i)
            if (!supportLoss(program.ruleAtoms[i], I)) return false;
        return true;
    }
    if (k.satisfied == 2) {
        setCounter(k.satisfied, 3);
        if (k.trueHeadIndex) {
            uint32_t t = program.ruleAtoms[f.head + k.trueHeadIndex - 1];
            setCounter(k.trueHeadIndex, 0);
            return supportLoss(t, I);
        }
    }
    return true;
}

// The rule became satisfied by its head atom t: it can now support t only.
bool MODEL_GENERATOR::Propagate_RuleSatisfaction_AdjustPotentialSupport(uint32_t r, uint32_t t, GINTERPRET& I)
{
    const FLAT_RULE& f = program.rules[r];
    for (uint32_t i = f.head; i < f.pos; ++i)
        if (program.ruleAtoms[i] == t) setCounter(ruleCounters[r].trueHeadIndex, i - f.head + 1);
    for (uint32_t i = f.head; i < f.pos; ++i) {
        uint32_t h = program.ruleAtoms[i];
        if (h != t && !supportLoss(h, I)) return false;
    }
    return true;
}

// One rule fewer can support h.
bool MODEL_GENERATOR::supportLoss(uint32_t h, GINTERPRET& I)
{
    HeuristicCounters& hc = propagationCounters;
    uint32_t& count = potentiallySupportingRules[h];
    supportTrail.save(&count, recursionLevel);
    --count;
    TruthValue v = I.values[h];
    if (gusActive && v != TV_FALSE) pushComponent(components.of(h));
    switch (count) {
    case 0:
        if (v == TV_UNDEFINED) assign(I, h, TV_FALSE);
        else if (v != TV_FALSE) return false;  // must be true, or true, with no support left
        break;
    case 1:
        if (v >= TV_MUST_BE_TRUE) return Propagate_OnePotentiallySupportingRule(h, I);
        break;
    case 2:
        if (v == TV_MUST_BE_TRUE) {
            ++hc.mbt2Introduced;
            ++hc.mbt3Eliminated;
        }
        break;
    case 3:
        if (v == TV_MUST_BE_TRUE) ++hc.mbt3Introduced;
        break;
    default: break;
    }
    return true;
}

// Precondition: `a` is must-be-true or true and exactly one rule can still
// support it. That rule must fire with `a` as its only true head atom.
bool MODEL_GENERATOR::Propagate_OnePotentiallySupportingRule(uint32_t a, GINTERPRET& I)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    int64_t found = -1;
    for (const uint32_t* it = headOccurrences.begin(a); it != headOccurrences.end(a); ++it) {
        const RULE_COUNTERS& k = ruleCounters[*it];
        if (k.satisfied == 0 || (k.trueHeadIndex && ra[program.rules[*it].head + k.trueHeadIndex - 1] == a)) {
            found = *it;
            break;
        }
    }
    if (found < 0) return true;
    const FLAT_RULE& f = program.rules[found];
    for (uint32_t i = f.pos; i < f.neg; ++i)
        if (I.values[ra[i]] == TV_FALSE) return false;
    for (uint32_t i = f.neg; i < f.end; ++i)
        if (I.values[ra[i]] >= TV_MUST_BE_TRUE) return false;
    for (uint32_t i = f.head; i < f.pos; ++i) {
        uint32_t h = ra[i];
        if (h == a) continue;
        TruthValue v = I.values[h];
        if (v == TV_UNDEFINED) assign(I, h, TV_FALSE);
        else if (v != TV_FALSE) return false;
    }
    for (uint32_t i = f.pos; i < f.neg; ++i)
        if (I.values[ra[i]] == TV_UNDEFINED) assign(I, ra[i], TV_MUST_BE_TRUE);
    for (uint32_t i = f.neg; i < f.end; ++i)
        if (I.values[ra[i]] == TV_UNDEFINED) assign(I, ra[i], TV_FALSE);
    return true;
}

// An unsatisfied rule with a true body and at least two open head atoms, one
// of them must-be-true: that atom will be true in every extension, so it is
// made true now; whether this rule really supports it is left to the
// unfounded-set machinery and the model check (the atom joins checkAtoms).
bool MODEL_GENERATOR::supportByTrueBody(uint32_t r, GINTERPRET& I)
{
    const RULE_COUNTERS& k = ruleCounters[r];
    if (k.satisfied || k.mbtHead == 0 || k.undefinedHead < 2 || k.undefinedPosBody || k.undefinedNegBody) return true;
    const FLAT_RULE& f = program.rules[r];
    for (uint32_t i = f.head; i < f.pos; ++i) {
        uint32_t h = program.ruleAtoms[i];
        if (I.values[h] != TV_MUST_BE_TRUE) continue;
        if (potentiallySupportingRules[h] == 1 && k.mbtHead > 1) return false;
        assign(I, h, TV_TRUE_FROM_MBT);
        addCheckAtom(h);
        return true;
    }
    return true;
}
