// Per-atom occurrence lists in compressed form: the statements in which an
// atom occurs, as one array of statement numbers with a start offset per
// atom. Built once per generator; propagation only reads them.
#pragma once

#include <cstdint>
#include <vector>

class OCCURRENCES {
public:
    const uint32_t* begin(uint32_t atom) const { return items.data() + start[atom]; }
    const uint32_t* end(uint32_t atom) const { return items.data() + start[atom + 1]; }
    uint32_t size(uint32_t atom) const { return start[atom + 1] - start[atom]; }
    bool empty(uint32_t atom) const { return start[atom + 1] == start[atom]; }
    // Position of the atom's first statement in the flat array, for arrays
    // kept parallel to it.
    uint32_t offset(uint32_t atom) const { return start[atom]; }
    uint32_t total() const { return static_cast<uint32_t>(items.size()); }

    // Two-pass construction: count(atom) for every occurrence, then
    // allocate(), then add(atom, statement) for the same occurrences.
    void reset(uint32_t atomCount) { start.assign(atomCount + 2, 0); items.clear(); }
    void count(uint32_t atom) { ++start[atom + 2]; }
    void allocate()
    {
        for (size_t i = 2; i < start.size(); ++i) start[i] += start[i - 1];
        items.resize(start.back());
    }
    // After every add() the offsets have moved into place: start[atom] is
    // where atom's list begins and start[atom + 1] where it ends.
    void add(uint32_t atom, uint32_t statement) { items[start[atom + 1]++] = statement; }

    // Moves the statements satisfying pred to the front of each list and
    // returns, per atom, where that front part ends.
    template <class Pred>
    std::vector<uint32_t> partition(Pred pred)
    {
        uint32_t atoms = static_cast<uint32_t>(start.size() - 2);
        std::vector<uint32_t> frontEnd(atoms);
        std::vector<uint32_t> tmp;
        for (uint32_t a = 0; a < atoms; ++a) {
            uint32_t b = start[a], e = start[a + 1], w = b;
            tmp.clear();
            for (uint32_t i = b; i < e; ++i) {
                if (pred(a, items[i])) items[w++] = items[i];
                else tmp.push_back(items[i]);
            }
            for (uint32_t s : tmp) items[w++] = s;
            frontEnd[a] = e - static_cast<uint32_t>(tmp.size());
        }
        return frontEnd;
    }
    const uint32_t* at(uint32_t offset) const { return items.data() + offset; }  // by absolute offset

private:
    std::vector<uint32_t> start;  // start[atom] .. start[atom + 1]
    std::vector<uint32_t> items;
};
