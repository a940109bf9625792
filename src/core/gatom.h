// Ground atoms as dense indices into the global ground-atom table. The
// table grows while grounding and is frozen before the search starts.
#pragma once

#include <unordered_map>
#include <vector>

#include "core/atom.h"

class GATOM {
public:
    GATOM() = default;
    explicit GATOM(const ATOM& atom);  // interns atom
    static GATOM fromIndex(unsigned index) { GATOM g; g.index = index; return g; }

    unsigned getIndex() const { return index; }
    const ATOM& getTheRealOne() const { return *i2hTable[index]; }
    bool isAggregate() const { return getTheRealOne().isAggregate(); }

    bool operator==(const GATOM& o) const { return index == o.index; }
    bool operator!=(const GATOM& o) const { return index != o.index; }
    bool operator<(const GATOM& o) const { return index < o.index; }

    static unsigned size() { return static_cast<unsigned>(i2hTable.size()); }
    // Index of atom if interned, without interning it.
    static bool lookup(const ATOM& atom, unsigned& index);

    static std::unordered_map<ATOM, unsigned, ATOM_hasher> h2iTable;
    static std::vector<const ATOM*> i2hTable;
    static bool frozen;

private:
    unsigned index = 0;
};

std::ostream& operator<<(std::ostream& out, const GATOM& g);
