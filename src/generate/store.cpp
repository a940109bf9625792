// Construction of the model generator and the set-up of its store: the flat
// program, the components, the occurrence lists, and the counters filled
// from an interpretation at the start of every run.
#include <algorithm>
#include <iostream>
#include <limits>

#include "base/messages.h"
#include "core/aggregate.h"
#include "generate/generator.h"

namespace {

// Turns the ground program into the indexed arrays and counters that propagation works on. The
// constructor flattens the program, then finds aggregate atoms and components, which depend on the
// flat form. initialiseLinearDataStructures begins a run: it has buildStructures create the
// occurrence lists on first use, then recomputes the rule, constraint and weak-constraint counters
// from the given interpretation. Its result is false when some rule or constraint is already
// violated. done and clearQueues drop the state of a run but keep the structures for the next one.
unsigned flagsOf(const GeneratorSettings& settings)
{
    unsigned flags = 0;
    if (settings.headCycleFree) flags |= MODEL_GENERATOR::FLAG_HCF;
    if (settings.modelCheck) flags |= MODEL_GENERATOR::FLAG_MODEL_CHECK;
    if (settings.unfoundedSetPropagation) flags |= MODEL_GENERATOR::FLAG_GUS;
    return flags;
}

}  // namespace

MODEL_GENERATOR::MODEL_GENERATOR(GRULES& rules, GCONSTRAINTS& constraints, GWEAKCONSTRAINTS& weakConstraints,
                                 const CONJUNCTION* query, const VATOMSET& edb, const INTERPRET* interpret,
                                 const GeneratorSettings& settingsIn)
    : maxModels(settingsIn.maxModels),
      optimizing(settingsIn.optimizing),
      hasWeakConstraints(settingsIn.hasWeakConstraints),
      traceWeakConstraints(settingsIn.traceWeakConstraints),
      optimumReached(settingsIn.levels == 0),
      useCostBound(settingsIn.useCostBound),
      settings(settingsIn),
      groundRules(rules),
      groundConstraints(constraints),
      groundWeakConstraints(weakConstraints),
      query(query),
      edb(edb),
      interpret(interpret),
      flags(flagsOf(settingsIn)),
      modelCallback(settingsIn.modelCallback),
      checkCallback(settingsIn.checkCallback),
      maxLevel(settingsIn.levels),
      aggregateFunctionCount(settingsIn.aggregateFunctionCount),
      heuristicSequence(settingsIn.heuristicSequence),
      combinationSequence(settingsIn.combinationSequence),
      heuristic(this->heuristicSequence, this->combinationSequence),
      propagationCounters(maxLevel),
      literalCounters(maxLevel),
      complementCounters(maxLevel)
{
    // An empty sequence means the default; a combination missing for a
    // criterion uses the general one.
    if (heuristicSequence.empty()) heuristicSequence = DEFAULT_HEURISTIC_SEQUENCE;
    while (combinationSequence.size() < heuristicSequence.size())
        combinationSequence.push_back(settings.combineComplementaryPT);

    std::string error;
    if (!program.build(groundRules, groundConstraints, groundWeakConstraints, error))
        ExitWithError("Error: " + error + ".");
    setUpLevels(settings.costBound ? &*settings.costBound : nullptr,
                settings.initialCost ? &*settings.initialCost : nullptr);
    // The per-atom arrays are sized by this number and indexed directly with the atoms of the flat
    // program, so the loop below checks each index once, before any of them is used.
    atomCount = GINTERPRET::SIZE;
    for (const std::vector<uint32_t>* atoms : {&program.ruleAtoms, &program.constraintAtoms, &program.weakAtoms})
        for (uint32_t a : *atoms)
            if (a >= atomCount) InternalError("ground atom outside the frozen atom table");

    // A flat rule mentions only the aggregate atom, not the atoms inside its set. These extra
    // pairs of element and aggregate let the component computation see that dependency: atom 7 in
    // the set of aggregate atom 12 adds the pair (7, 12).
    std::vector<std::pair<uint32_t, uint32_t>> aggregateEdges;
    isAggregateAtom.assign(atomCount, 0);
    for (uint32_t a = 0; a < atomCount && a < GATOM::size(); ++a) {
        const ATOM& atom = GATOM::fromIndex(a).getTheRealOne();
        if (!atom.isAggregate()) continue;
        isAggregateAtom[a] = 1;
        if (const AGGREGATESET* set = atom.getAggregate().getFunction().getSet())
            for (const auto& element : *set) aggregateEdges.emplace_back(element.second.getIndex(), a);
    }

    depgraphTimer.start();
    components.build(atomCount, program, aggregateEdges);
    depgraphTimer.stop();

    // Unfounded-set propagation pays off only on cyclic components; on
    // disjunctive ones it would be unsound and is left to the model check.
    gusComponent.assign(components.count(), 0);
    componentQueued.assign(components.count(), 0);
    if (flags & FLAG_GUS) {
        for (unsigned c = 0; c < components.count(); ++c) {
            if (!components.isCyclic(c) || components.isDisjunctive(c)) continue;
            gusComponent[c] = 1;
            // One qualifying component is enough to turn the machinery on. When it stays off, the
            // same-component partition is left empty and clearQueues skips the component queue.
            gusActive = true;
        }
    }
    inNonHcfComponent.assign(atomCount, 0);
    // Aggregate atoms are left out because they are not founded by rules. initNonHCFRules later
    // carries these marks over from atoms to rules.
    for (uint32_t a = 0; a < atomCount; ++a)
        inNonHcfComponent[a] = !components.isHCF(components.of(a)) && !isAggregateAtom[a];
}

MODEL_GENERATOR::~MODEL_GENERATOR() = default;

void MODEL_GENERATOR::buildStructures()
{
    // Later calls return here, so what is built below may depend on the program but not on an
    // interpretation. Arrays whose contents vary between runs are only sized here and must be
    // refilled by the initialise methods.
    if (structuresBuilt) return;
    structuresBuilt = true;
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    uint32_t ruleCount = static_cast<uint32_t>(program.rules.size());

    headOccurrences.reset(atomCount);
    posBodyOccurrences.reset(atomCount);
    negBodyOccurrences.reset(atomCount);
    // Each list is built in two passes: count the entries per atom, allocate, then add them. Both
    // passes must walk the same ranges. A rule with head 10, pos 12, neg 15 and end 16 has two
    // head atoms, three positive body atoms and one negative one.
    for (const FLAT_RULE& r : program.rules) {
        for (uint32_t i = r.head; i < r.pos; ++i) headOccurrences.count(ra[i]);
        for (uint32_t i = r.pos; i < r.neg; ++i) posBodyOccurrences.count(ra[i]);
        for (uint32_t i = r.neg; i < r.end; ++i) negBodyOccurrences.count(ra[i]);
    }
    headOccurrences.allocate();
    posBodyOccurrences.allocate();
    negBodyOccurrences.allocate();
    for (uint32_t n = 0; n < ruleCount; ++n) {
        const FLAT_RULE& r = program.rules[n];
        for (uint32_t i = r.head; i < r.pos; ++i) headOccurrences.add(ra[i], n);
        for (uint32_t i = r.pos; i < r.neg; ++i) posBodyOccurrences.add(ra[i], n);
        for (uint32_t i = r.neg; i < r.end; ++i) negBodyOccurrences.add(ra[i], n);
    }
    // Front part of a positive-body list: the rules through which the atom
    // can support an atom of its own component.
    posBodySameComponentEnd = posBodyOccurrences.partition([&](uint32_t atom, uint32_t rule) {
        // Without unfounded-set propagation no rule qualifies, so the front part is empty for
        // every atom.
        if (!gusActive) return false;
        const FLAT_RULE& r = program.rules[rule];
        uint32_t c = components.of(atom);
        // The atom itself does not count as a head in its own component. If a and b share a
        // component, a rule with head a and body b goes to the front of b's list, while a rule
        // with head a and body a alone does not go to the front of a's.
        for (uint32_t i = r.head; i < r.pos; ++i)
            if (ra[i] != atom && components.of(ra[i]) == c) return true;
        return false;
    });

    auto fill = [&](const std::vector<FLAT_CONSTRAINT>& list, const std::vector<uint32_t>& atoms, OCCURRENCES& pos,
                    OCCURRENCES& neg) {
        pos.reset(atomCount);
        neg.reset(atomCount);
        for (const FLAT_CONSTRAINT& c : list) {
            for (uint32_t i = c.pos; i < c.neg; ++i) pos.count(atoms[i]);
            for (uint32_t i = c.neg; i < c.end; ++i) neg.count(atoms[i]);
        }
        pos.allocate();
        neg.allocate();
        for (uint32_t n = 0; n < list.size(); ++n) {
            const FLAT_CONSTRAINT& c = list[n];
            for (uint32_t i = c.pos; i < c.neg; ++i) pos.add(atoms[i], n);
            for (uint32_t i = c.neg; i < c.end; ++i) neg.add(atoms[i], n);
        }
    };
    fill(program.constraints, program.constraintAtoms, posConstraintOccurrences, negConstraintOccurrences);
    fill(program.weakConstraints, program.weakAtoms, posWeakOccurrences, negWeakOccurrences);
    // Has to follow the fill of the constraint lists, because it walks posConstraintOccurrences.
    buildBinaryConstraints();

    ruleCounters.assign(ruleCount, RULE_COUNTERS{});
    // Rules start out as belonging to head-cycle-free components; initNonHCFRules clears the flag
    // where a head atom says otherwise.
    ruleInHCFComponent.assign(ruleCount, 1);
    constraintCounters.assign(program.constraints.size(), CONSTRAINT_COUNTERS{});
    constraintSatisfied.assign(program.constraints.size(), 0);
    weakCounters.assign(program.weakConstraints.size(), CONSTRAINT_COUNTERS{});
    potentiallySupportingRules.assign(atomCount, 0);
    supportMarks.assign(atomCount, 0);
    gusPendingBody.assign(ruleCount, 0);
    gusWaiting.assign(ruleCount, 0);
    positivePTHandled.assign(atomCount, 0);
    negativePTHandled.assign(atomCount, 0);
    binaryOccurrencesIfTrue.assign(atomCount, 0);
    binaryOccurrencesIfFalse.assign(atomCount, 0);
    propagationQueue.reserve(atomCount * 2 + 16);
    buildAggregates();
    readyRules.reserve(ruleCount);
}

// The partner of every two-atom positive constraint, per occurrence, and the
// lists that separate such constraints from the others.
void MODEL_GENERATOR::buildBinaryConstraints()
{
    const std::vector<uint32_t>& ca = program.constraintAtoms;
    auto partnerOf = [&](uint32_t n, uint32_t atom) {
        const FLAT_CONSTRAINT& c = program.constraints[n];
        // A constraint qualifies with exactly two positive atoms, no negative ones and two
        // different atoms; one naming the same atom twice stays with the general ones. With atoms
        // 3 and 9 the result is 9 when asked for atom 3, and 3 when asked for atom 9.
        if (c.neg - c.pos != 2 || c.end != c.neg || ca[c.pos] == ca[c.pos + 1]) return NO_PARTNER;
        return ca[c.pos] == atom ? ca[c.pos + 1] : ca[c.pos];
    };
    posConstraintPartner.assign(posConstraintOccurrences.total(), NO_PARTNER);
    generalPosConstraints.reset(atomCount);
    binaryPosPartners.reset(atomCount);
    for (uint32_t a = 0; a < atomCount; ++a) {
        // posConstraintPartner runs parallel to the occurrence lists: an entry's place is the
        // offset of the atom's list plus the position within it. The second loop reads the
        // partners back through the same sum.
        uint32_t base = posConstraintOccurrences.offset(a);
        for (const uint32_t* it = posConstraintOccurrences.begin(a); it != posConstraintOccurrences.end(a); ++it) {
            uint32_t partner = partnerOf(*it, a);
            posConstraintPartner[base + (it - posConstraintOccurrences.begin(a))] = partner;
            if (partner == NO_PARTNER) generalPosConstraints.count(a);
            else binaryPosPartners.count(a);
        }
    }
    generalPosConstraints.allocate();
    binaryPosPartners.allocate();
    for (uint32_t a = 0; a < atomCount; ++a) {
        uint32_t base = posConstraintOccurrences.offset(a);
        for (const uint32_t* it = posConstraintOccurrences.begin(a); it != posConstraintOccurrences.end(a); ++it) {
            uint32_t partner = posConstraintPartner[base + (it - posConstraintOccurrences.begin(a))];
            if (partner == NO_PARTNER) generalPosConstraints.add(a, *it);
            else binaryPosPartners.add(a, partner);
        }
    }

    // Distinct partners go into words of the bit array; repeats stay listed.
    partnerWordStart.assign(atomCount + 1, 0);
    partnerWords.clear();
    std::vector<std::vector<uint32_t>> repeats(atomCount);
    std::vector<uint32_t> partners;
    for (uint32_t a = 0; a < atomCount; ++a) {
        partners.assign(binaryPosPartners.begin(a), binaryPosPartners.end(a));
        // Sorting puts equal partners next to each other, so a look at the previous one finds
        // repeats, and groups partners of the same word, so only the last word written has to be
        // compared.
        std::sort(partners.begin(), partners.end());
        for (size_t i = 0; i < partners.size(); ++i) {
            uint32_t b = partners[i];
            if (i > 0 && partners[i - 1] == b) {
                repeats[a].push_back(b);
                continue;
            }
            // Partners 3, 5 and 70 give word 0 with bits 3 and 5 set, mask 40, and word 1 with bit
            // 6 set, mask 64. The size test in the next condition keeps an atom from adding bits
            // to the last word of the atom before it.
            uint32_t word = b >> 6;
            if (partnerWords.size() == partnerWordStart[a] || partnerWords.back().word != word)
                partnerWords.push_back(PARTNER_WORD{word, 0});
            partnerWords.back().mask |= uint64_t(1) << (b & 63);
        }
        // The words of atom a lie from partnerWordStart[a] up to, but not including,
        // partnerWordStart[a + 1]. The next round relies on this value as its own start.
        partnerWordStart[a + 1] = static_cast<uint32_t>(partnerWords.size());
    }
    // The full lists have been read by now and are replaced by the repeats. Bits and lists
    // together still account for every constraint: partner 9 occurring three times leaves one bit
    // and two list entries.
    binaryPosPartners.reset(atomCount);
    for (uint32_t a = 0; a < atomCount; ++a)
        for (size_t i = 0; i < repeats[a].size(); ++i) binaryPosPartners.count(a);
    binaryPosPartners.allocate();
    for (uint32_t a = 0; a < atomCount; ++a)
        for (uint32_t b : repeats[a]) binaryPosPartners.add(a, b);
}

bool MODEL_GENERATOR::initialiseLinearDataStructures(GINTERPRET& I)
{
    buildStructures();
    resetAggregates();
    // initialiseRules only increments these counts, so support from an earlier run would be added
    // to the new one.
    std::fill(potentiallySupportingRules.begin(), potentiallySupportingRules.end(), 0);
    readyRules.clear();
    oneOpenWeak.clear();
    // Every statement is set up even when one is already violated, so that
    // nothing downstream ever sees half-initialised counters.
    bool rulesOk = initialiseRules(I);
    bool constraintsOk = initialiseConstraints(I);
    // Weak constraints can add cost to I, which is done only for a consistent start. Otherwise
    // their counters get one fixed value and no cost is added.
    if (rulesOk && constraintsOk) initialiseWeakConstraints(I);
    else
        for (CONSTRAINT_COUNTERS& k : weakCounters) k = CONSTRAINT_COUNTERS{1, 0, 0};
    return rulesOk && constraintsOk;
}

bool MODEL_GENERATOR::initialiseRules(const GINTERPRET& I)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    bool ok = true;
    for (uint32_t n = 0; n < program.rules.size(); ++n) {
        const FLAT_RULE& r = program.rules[n];
        RULE_COUNTERS& k = ruleCounters[n];
        k = RULE_COUNTERS{};
        // Stays true only if all head atoms are false, the positive body atoms are true or
        // must-be-true, and the negative ones are false. A rule without head atoms passes the
        // first part trivially.
        bool violatedSoFar = true;
        for (uint32_t i = r.head; i < r.pos; ++i) {
            TruthValue v = I.values[ra[i]];
            if (v == TV_UNDEFINED) {
                ++k.undefinedHead;
            } else if (v == TV_MUST_BE_TRUE) {
                // A must-be-true atom is counted as open as well as in its own counter, so open
                // minus must-be-true gives the undefined ones. One undefined and one must-be-true
                // head atom yield undefinedHead 2 and mbtHead 1.
                ++k.undefinedHead;
                ++k.mbtHead;
            } else if (v > 3) {
                // trueHeadIndex is one-based so that 0 can mean there is no single true head atom.
                // With only the second head atom true it is 2; another true one sets it back to 0,
                // as the rule then supports neither.
                if (k.satisfied == 0) {
                    k.satisfied = 2;
                    k.trueHeadIndex = i - r.head + 1;
                } else {
                    k.trueHeadIndex = 0;
                }
            }
            if (v != TV_FALSE) violatedSoFar = false;
        }
        for (uint32_t i = r.pos; i < r.neg; ++i) {
            TruthValue v = I.values[ra[i]];
            if (v == TV_UNDEFINED) {
                ++k.undefinedPosBody;
                violatedSoFar = false;
            } else if (v == TV_MUST_BE_TRUE) {
                ++k.undefinedPosBody;
                ++k.mbtPosBody;
            } else if (v == TV_FALSE) {
                // Bit 1 records a false body literal and bit 2 a true head atom, so 3 means both.
                // A rule with a false body supports nothing, hence the index is dropped even if a
                // head atom is true.
                k.satisfied |= 1;
                k.trueHeadIndex = 0;
                violatedSoFar = false;
            }
        }
        for (uint32_t i = r.neg; i < r.end; ++i) {
            TruthValue v = I.values[ra[i]];
            if (v == TV_UNDEFINED) {
                ++k.undefinedNegBody;
                // For a negative literal must-be-true is already enough to make it false, whereas
                // in the positive body such an atom still counts as open.
                violatedSoFar = false;
            } else if (v != TV_FALSE) {
                k.satisfied |= 1;
                k.trueHeadIndex = 0;
                violatedSoFar = false;
            }
        }
        // A rule with one true head atom and no false body literal counts as support for that atom
        // alone; an unsatisfied rule counts for each of its head atoms. With several true head
        // atoms or a false body it counts for none.
        if (k.trueHeadIndex) {
            ++potentiallySupportingRules[ra[r.head + k.trueHeadIndex - 1]];
        } else if (k.satisfied == 0) {
            for (uint32_t i = r.head; i < r.pos; ++i) ++potentiallySupportingRules[ra[i]];
        }
        // Must-be-true atoms are still in undefinedPosBody, so a ready rule has a positive body
        // that is really true. Its negative literals may still be undefined.
        if (k.satisfied == 0 && k.undefinedPosBody == 0) readyRules.push_back(n);
        if (violatedSoFar) ok = false;
    }
    return ok;
}

bool MODEL_GENERATOR::initialiseConstraints(const GINTERPRET& I)
{
    const std::vector<uint32_t>& ca = program.constraintAtoms;
    bool ok = true;
    for (uint32_t n = 0; n < program.constraints.size(); ++n) {
        const FLAT_CONSTRAINT& c = program.constraints[n];
        CONSTRAINT_COUNTERS& k = constraintCounters[n];
        k = CONSTRAINT_COUNTERS{};
        uint8_t satisfied = 0;
        for (uint32_t i = c.pos; i < c.neg; ++i) {
            TruthValue v = I.values[ca[i]];
            // Unlike in rules, a must-be-true atom is not counted as open here. A constraint with
            // one must-be-true positive atom and one false negative atom therefore has nothing
            // open and already makes the result false.
            if (v == TV_UNDEFINED) ++k.undefinedPosBody;
            else if (v == TV_FALSE) satisfied = 1;
        }
        for (uint32_t i = c.neg; i < c.end; ++i) {
            TruthValue v = I.values[ca[i]];
            if (v == TV_UNDEFINED) ++k.undefinedNegBody;
            else if (v != TV_FALSE) satisfied = 1;
        }
        constraintSatisfied[n] = satisfied;
        if (!satisfied && k.undefinedPosBody == 0 && k.undefinedNegBody == 0) ok = false;
    }
    // What starts false counts as propagated, as the flags above take it.
    falseDone.assign(atomCount / 64 + 1, 0);
    for (uint32_t a = 0; a < atomCount; ++a)
        if (I.values[a] == TV_FALSE) setFalseDone(a);
    return ok;
}

void MODEL_GENERATOR::initialiseWeakConstraints(GINTERPRET& I)
{
    const std::vector<uint32_t>& wa = program.weakAtoms;
    for (uint32_t n = 0; n < program.weakConstraints.size(); ++n) {
        const FLAT_CONSTRAINT& c = program.weakConstraints[n];
        CONSTRAINT_COUNTERS& k = weakCounters[n];
        k = CONSTRAINT_COUNTERS{};
        for (uint32_t i = c.pos; i < c.neg; ++i) {
            TruthValue v = I.values[wa[i]];
            if (v == TV_UNDEFINED) ++k.undefinedPosBody;
            else if (v == TV_FALSE) k.satisfied = 1;
        }
        for (uint32_t i = c.neg; i < c.end; ++i) {
            TruthValue v = I.values[wa[i]];
            if (v == TV_UNDEFINED) ++k.undefinedNegBody;
            else if (v != TV_FALSE) k.satisfied = 1;
        }
        // Violated from the start: the cost is paid by every answer set.
        if (!k.satisfied && k.undefinedPosBody == 0 && k.undefinedNegBody == 0) {
            // The value 2 keeps a violated weak constraint apart from one satisfied by a false
            // literal, which has 1. Level and weight are found under the same index as the
            // constraint.
            k.satisfied = 2;  // violated: no longer watched
            addCost(I, program.weakLevel[n], program.weakWeight[n]);
        }
    }
}

// Needs buildStructures to have run, since that sizes the flags and sets them to 1. This method
// only clears them, and one head atom in a component with head cycles is enough.
void MODEL_GENERATOR::initNonHCFRules()
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    for (uint32_t n = 0; n < program.rules.size(); ++n) {
        const FLAT_RULE& r = program.rules[n];
        for (uint32_t i = r.head; i < r.pos; ++i)
            if (inNonHcfComponent[ra[i]]) ruleInHCFComponent[n] = 0;
    }
}

// The trails are dropped without being undone, so the rule and constraint counters keep their last
// values until initialiseLinearDataStructures computes them again. With checkAtoms gone,
// addCheckAtom does nothing.
void MODEL_GENERATOR::done()
{
    checkAtoms.reset();
    checkAtomList.clear();
    counterTrail.clear();
    satisfiedTrail.clear();
    supportTrail.clear();
    aggregateTrail.clear();
    resetAggregates();
    clearQueues();
    lookaheadQueue.clear();
    readyRules.clear();
    oneOpenWeak.clear();
}

void MODEL_GENERATOR::clearQueues()
{
    propagationQueue.clear();
    // The read position has to go back together with the queue, or it would point past the end of
    // the emptied one.
    queueHead = 0;
    if (gusActive) {
        // Only entries not yet taken are visited, which relies on the flags of the earlier ones
        // having been cleared already. A flag left set would mark a component as queued although
        // the queue is empty.
        for (size_t i = componentQueueHead; i < componentQueue.size(); ++i) componentQueued[componentQueue[i]] = 0;
        componentQueue.clear();
        componentQueueHead = 0;
    }
}
