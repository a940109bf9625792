// The stability check of answer-set candidates. Head-cycle-free programs
// are checked here by a linear unfounded-set computation; programs with
// head cycles need the minimality check of the checker subsystem, which
// installs itself through StabilityCheck.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ginterpret.h"
#include "core/program.h"

// True when I has no unfounded set among its true and must-be-true atoms.
// May fill unfoundedSetOut and set *unfoundedSetKnownOut when it found one.
using STABILITY_CHECK = bool (*)(const GINTERPRET& I, const GRULES& rules, bool programIsHCF,
                                 const GATOMSET& checkAtoms, GATOMSET* unfoundedSetOut,
                                 bool* unfoundedSetKnownOut);
// Null until a checker for programs with head cycles is linked in.
extern STABILITY_CHECK StabilityCheck;

struct FLAT_PROGRAM;
class OCCURRENCES;

// Linear check for head-cycle-free programs: the greatest unfounded subset
// of the true and must-be-true atoms, computed by counting, is empty. A
// rule supports its head atom h from outside a set U when no body literal
// is false, no positive body atom is in U, and h is its only true or
// must-be-true head atom.
// Aggregate atoms are not founded by rules: a true one supports the rules
// it occurs in once it holds without the atoms still unfounded.
class AGGREGATE_SUPPORT {
public:
    virtual ~AGGREGATE_SUPPORT() = default;
    // Aggregate atom g holds counting only the elements true in I outside U.
    virtual bool holdsOutside(uint32_t g, const GINTERPRET& I, const std::vector<uint8_t>& inU) const = 0;
    // The aggregate atoms whose sets contain atom a.
    virtual void aggregatesOf(uint32_t a, std::vector<uint32_t>& out) const = 0;
};
bool IsUnfoundedFreeHCF(const GINTERPRET& I, const FLAT_PROGRAM& program, const OCCURRENCES& posBodyOccurrences,
                        const std::vector<uint8_t>& isAggregateAtom, const AGGREGATE_SUPPORT* aggregates = nullptr);
