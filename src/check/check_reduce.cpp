// The candidate set U and its reduction: an atom leaves U when some rule
// supports it from outside U. Consider `a :- b. b :- a. b :- c.` with a, b
// and c true: c has no rule and stays, so `b :- c.` never supports b and all
// three remain; add the fact `c.` and c leaves, then b, then a. The fixpoint
// is computed by counting, not by repeated sweeps.
#include <cstdint>

#include "check/check_steps.h"

namespace {

// Scratch of reduceToFixpoint, reused from call to call.
std::vector<uint32_t> LocalOf;     // atom -> 1 + local number, 0 when not yet met
std::vector<uint32_t> LocalAtoms;  // local number -> atom
std::vector<uint32_t> Pending;     // per rule: positive body occurrences still in U
std::vector<uint32_t> Sole;        // per rule: the atom it can support, or NO_ATOM
std::vector<uint32_t> OccurrenceStart, Occurrences, Queue;

}  // namespace

unsigned buildCandidateSet(const GINTERPRET& I, GATOMSET& U)
{
    unsigned size = 0;
    for (unsigned a = 0; a < GINTERPRET::SIZE; ++a)
        if (isTrueOrMBT(I.values[a]) && !GATOM::fromIndex(a).isAggregate()) {
            U.add(a);
            ++size;
        }
    return size;
}

template <class P>
bool R(const P& program, const GINTERPRET& I, GATOMSET& U, unsigned& sizeOfU)
{
    bool removed = false;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        int bodySupports = -1;  // decided once per rule, when first needed
        for (const GATOM& h : rule.head) {
            if (!U.contains(h.getIndex())) continue;
            if (bodySupports < 0) {
                bodySupports = bodyNotFalse(rule, I);
                for (auto l = rule.body.pos_begin(); bodySupports && l != rule.body.pos_end(); ++l)
                    if (U.contains(l->atom.getIndex())) bodySupports = 0;
            }
            if (!bodySupports) break;
            bool otherTrue = false;
            for (const GATOM& other : rule.head)
                if (other != h && isTrueOrMBT(I.values[other.getIndex()])) otherTrue = true;
            if (otherTrue) continue;
            U.remove(h.getIndex());
            --sizeOfU;
            removed = true;
        }
    }
    return removed;
}

template <class P>
void reduceToFixpoint(const P& program, const GINTERPRET& I, GATOMSET& U, unsigned& sizeOfU)
{
    size_t rules = program.size();
    if (LocalOf.size() < GINTERPRET::SIZE) LocalOf.resize(GINTERPRET::SIZE, 0);
    Pending.assign(rules, 0);
    Sole.assign(rules, NO_ATOM);
    LocalAtoms.clear();
    OccurrenceStart.assign(1, 0);

    // Which atom each rule could support, and how many of its positive body
    // occurrences still lie in U.
    size_t r = 0;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        size_t index = r++;
        // The head first: most rules have no true head atom in U, and the
        // body need not be read for them.
        uint32_t sole = soleTrueHead(rule, I);
        if (sole == NO_ATOM || !U.contains(sole)) continue;
        if (!bodyNotFalse(rule, I)) continue;
        Sole[index] = sole;
        for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l) {
            uint32_t a = l->atom.getIndex();
            if (!U.contains(a)) continue;
            ++Pending[index];
            if (LocalOf[a] == 0) {
                LocalAtoms.push_back(a);
                LocalOf[a] = static_cast<uint32_t>(LocalAtoms.size());
                OccurrenceStart.push_back(0);
            }
            ++OccurrenceStart[LocalOf[a] - 1];
        }
    }
    for (size_t i = 1; i < OccurrenceStart.size(); ++i) OccurrenceStart[i] += OccurrenceStart[i - 1];
    Occurrences.resize(OccurrenceStart.back());
    // Local k's rules go to [OccurrenceStart[k-1], OccurrenceStart[k]): the
    // sums above end each range, filling back to front moves it to the start.
    r = 0;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        size_t index = r++;
        if (Sole[index] == NO_ATOM) continue;
        for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l) {
            uint32_t a = l->atom.getIndex();
            if (U.contains(a)) Occurrences[--OccurrenceStart[LocalOf[a] - 1]] = static_cast<uint32_t>(index);
        }
    }

    Queue.clear();
    for (size_t i = 0; i < rules; ++i)
        if (Sole[i] != NO_ATOM && Pending[i] == 0) Queue.push_back(static_cast<uint32_t>(i));
    for (size_t q = 0; q < Queue.size(); ++q) {
        uint32_t h = Sole[Queue[q]];
        if (!U.contains(h)) continue;
        U.remove(h);
        --sizeOfU;
        uint32_t local = LocalOf[h];
        if (local == 0) continue;
        for (uint32_t k = OccurrenceStart[local - 1]; k < OccurrenceStart[local]; ++k)
            if (--Pending[Occurrences[k]] == 0) Queue.push_back(Occurrences[k]);
    }

    for (uint32_t a : LocalAtoms) LocalOf[a] = 0;
}

template bool R(const GRULES&, const GINTERPRET&, GATOMSET&, unsigned&);
template bool R(const CHECK_PROGRAM&, const GINTERPRET&, GATOMSET&, unsigned&);
template void reduceToFixpoint(const GRULES&, const GINTERPRET&, GATOMSET&, unsigned&);
template void reduceToFixpoint(const CHECK_PROGRAM&, const GINTERPRET&, GATOMSET&, unsigned&);
