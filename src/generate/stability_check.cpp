// The linear stability check of head-cycle-free programs, by counting:
// starting from the true and must-be-true atoms U, a rule that can support
// its only true head atom from outside U removes that atom from U, which
// may free further rules. Whatever stays in U is unfounded.
#include "generate/flat_program.h"
#include "generate/occurrences.h"
#include "generate/stability_hook.h"

STABILITY_CHECK StabilityCheck = nullptr;

bool IsUnfoundedFreeHCF(const GINTERPRET& I, const FLAT_PROGRAM& p, const OCCURRENCES& posBodyOccurrences,
                        const std::vector<uint8_t>& isAggregateAtom, const AGGREGATE_SUPPORT* aggregates)
{
    const std::vector<uint32_t>& ra = p.ruleAtoms;
    size_t atoms = I.values.size();
    std::vector<uint8_t> inU(atoms, 0);
    size_t sizeOfU = 0;
    for (size_t a = 0; a < atoms; ++a)
        if (I.values[a] >= TV_MUST_BE_TRUE && !isAggregateAtom[a]) {
            inU[a] = 1;
            ++sizeOfU;
        }
    if (sizeOfU == 0) return true;
    // True aggregate atoms start in U too, without counting in its size:
    // they block the rules they occur in until they hold without U.
    std::vector<uint32_t> pendingAggregates;
    if (aggregates)
        for (size_t a = 0; a < atoms; ++a)
            if (isAggregateAtom[a] && I.values[a] >= TV_MUST_BE_TRUE) {
                inU[a] = 1;
                pendingAggregates.push_back(static_cast<uint32_t>(a));
            }

    // pending[r]: positive body atoms still in U; UINT32_MAX for a rule that
    // can support nothing (false body, or two true head atoms).
    const uint32_t BLOCKED = UINT32_MAX;
    std::vector<uint32_t> pending(p.rules.size(), 0);
    std::vector<uint32_t> removed;
    auto fire = [&](uint32_t r) {
        const FLAT_RULE& f = p.rules[r];
        for (uint32_t i = f.head; i < f.pos; ++i) {
            uint32_t h = ra[i];
            if (I.values[h] >= TV_MUST_BE_TRUE) {
                if (inU[h]) {
                    inU[h] = 0;
                    --sizeOfU;
                    removed.push_back(h);
                }
                return;
            }
        }
    };
    for (uint32_t r = 0; r < p.rules.size(); ++r) {
        const FLAT_RULE& f = p.rules[r];
        uint32_t trueHeads = 0, count = 0;
        bool blocked = false;
        for (uint32_t i = f.head; i < f.pos; ++i)
            if (I.values[ra[i]] >= TV_MUST_BE_TRUE) ++trueHeads;
        if (trueHeads != 1) blocked = true;
        for (uint32_t i = f.pos; i < f.neg && !blocked; ++i) {
            TruthValue v = I.values[ra[i]];
            if (v == TV_FALSE) blocked = true;
            else if (inU[ra[i]]) ++count;
        }
        for (uint32_t i = f.neg; i < f.end && !blocked; ++i)
            if (I.values[ra[i]] >= TV_MUST_BE_TRUE) blocked = true;
        pending[r] = blocked ? BLOCKED : count;
        if (!blocked && count == 0) fire(r);
    }
    auto release = [&](uint32_t g) {
        if (!inU[g] || !aggregates->holdsOutside(g, I, inU)) return;
        inU[g] = 0;
        removed.push_back(g);
    };
    for (uint32_t g : pendingAggregates) release(g);
    std::vector<uint32_t> touched;
    for (size_t q = 0; q < removed.size(); ++q) {
        uint32_t s = removed[q];
        if (aggregates && !isAggregateAtom[s]) {
            touched.clear();
            aggregates->aggregatesOf(s, touched);
            for (uint32_t g : touched) release(g);
        }
        for (const uint32_t* it = posBodyOccurrences.begin(s); it != posBodyOccurrences.end(s); ++it) {
            uint32_t r = *it;
            if (pending[r] == BLOCKED || pending[r] == 0) continue;
            if (--pending[r] == 0) fire(r);
        }
    }
    return sizeOfU == 0;
}
