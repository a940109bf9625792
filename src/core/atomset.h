// Sets of atoms: ordered sets per predicate (VATOMSET), used for the input
// facts and for the grounder's three-valued interpretation (INTERPRET).
#pragma once

#include <ostream>
#include <set>
#include <vector>

#include "core/atom.h"
#include "core/literal.h"

using ATOMSET = std::set<ATOM>;

// One ordered set per predicate index; missing slots are empty sets.
class VATOMSET {
public:
    void add(const ATOM& atom);
    void add(ATOM&& atom);
    bool contains(const ATOM& atom) const;
    bool erase(const ATOM& atom);
    const ATOMSET& slot(unsigned predicate) const;
    ATOMSET& slotForWrite(unsigned predicate);
    void clearSlot(unsigned predicate);
    void clear() { sets.clear(); }
    size_t size() const;  // total number of atoms
    bool empty() const { return size() == 0; }
    unsigned slots() const { return static_cast<unsigned>(sets.size()); }

    template <class F>
    void forEach(F&& f) const
    {
        for (const ATOMSET& s : sets)
            for (const ATOM& a : s) f(a);
    }

    // Writes the visible atoms, each preceded by ", " unless nothing was
    // written before on this line; returns whether anything was written.
    bool printCensored(std::ostream& out, bool printedBefore) const;

private:
    void grow(unsigned predicate);
    std::vector<ATOMSET> sets;
};

// The grounder's interpretation: atoms certainly true, atoms possibly true;
// everything else is false.
struct INTERPRET {
    VATOMSET trueAtoms;
    VATOMSET undefinedAtoms;

    bool isTrue(const TLITERAL<ATOM>& literal) const
    {
        if (!literal.negative) return trueAtoms.contains(literal.atom);
        return !trueAtoms.contains(literal.atom) && !undefinedAtoms.contains(literal.atom);
    }
    void clear() { trueAtoms.clear(); undefinedAtoms.clear(); }
};

enum INTERPRETATIONS_RANGE { rI = 0, rDeltaNF = 1, rI_DeltaNF = 2 };
extern const char* const RangeName[3];

// Printed form of one atom in answer sets (drops the object identifier of
// inheritance predicates when objects exist).
void printAnswerAtom(std::ostream& out, const ATOM& atom);
extern bool ObjectsExist;
