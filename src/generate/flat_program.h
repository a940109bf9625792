// The ground program as the search sees it: every rule, constraint and weak
// constraint copied once into flat arrays of atom numbers, with repeated
// literals merged, so that propagation walks contiguous memory.
#pragma once

#include <cstdint>
#include <vector>

#include "core/program.h"

// atoms[head, pos) head atoms, [pos, neg) positive body, [neg, end) negated.
struct FLAT_RULE {
    uint32_t head, pos, neg, end;
    uint32_t source;  // index in the ground rule vector
};

// atoms[pos, neg) positive literals, [neg, end) negated ones.
struct FLAT_CONSTRAINT {
    uint32_t pos, neg, end;
    uint32_t source;
};

struct FLAT_PROGRAM {
    std::vector<uint32_t> ruleAtoms;
    std::vector<FLAT_RULE> rules;
    std::vector<uint32_t> constraintAtoms;
    std::vector<FLAT_CONSTRAINT> constraints;
    std::vector<uint32_t> weakAtoms;
    std::vector<FLAT_CONSTRAINT> weakConstraints;
    std::vector<uint64_t> weakWeight;  // per weak constraint, thousandths
    std::vector<uint32_t> weakLevel;   // per weak constraint, from 1

    // Copies the ground program. Rules that can never fire or support
    // anything are left out: a positive body atom that is also a head atom
    // (`a v b :- a.` holds in every interpretation and supports nothing) and
    // a body with both p and not p. Constraints with both p and not p are
    // left out likewise. Returns false with a message in `error` when a
    // statement is too large to be counted.
    bool build(const GRULES& rules, const GCONSTRAINTS& constraints, const GWEAKCONSTRAINTS& weak,
               std::string& error);
};
