// Strongly connected components of the positive dependency graph over
// ground atoms (edges from positive body atoms, and from the elements of a
// ground aggregate set, to the head atoms). The search needs, per
// component, whether it is cyclic and whether a rule has two head atoms in
// it: unfounded-set propagation runs on the cyclic components that are not
// disjunctive, and a cyclic disjunctive component is a head cycle.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/flat_program.h"

class GROUND_COMPONENTS {
public:
    // aggregateEdges lists (element atom, aggregate atom) pairs.
    void build(unsigned atomCount, const FLAT_PROGRAM& program,
               const std::vector<std::pair<uint32_t, uint32_t>>& aggregateEdges);

    unsigned count() const { return static_cast<unsigned>(members.size()); }
    const std::vector<uint32_t>& atoms(unsigned c) const { return members[c]; }
    uint32_t of(uint32_t atom) const { return componentOf[atom]; }
    bool isCyclic(unsigned c) const { return cyclic[c]; }
    bool isDisjunctive(unsigned c) const { return disjunctive[c]; }
    bool isHCF(unsigned c) const { return !(cyclic[c] && disjunctive[c]); }
    bool anyCyclic() const { return hasCyclic; }
    bool programIsHCF() const { return programHCF; }

private:
    std::vector<std::vector<uint32_t>> members;  // in dependency order: a component after those it uses
    std::vector<uint32_t> componentOf;
    std::vector<uint8_t> cyclic, disjunctive;
    bool hasCyclic = false, programHCF = true;
};
