// Sets of atoms: one compact row table per predicate (VATOMSET), used for
// the input facts and for the grounder's three-valued interpretation
// (INTERPRET). Iteration and printing follow the atom order.
#pragma once

#include <memory>
#include <ostream>
#include <set>
#include <vector>

#include "core/atom.h"
#include "core/literal.h"
#include "core/tupleset.h"

using ATOMSET = std::set<ATOM>;

// One set per predicate index; missing slots are empty sets. Atoms are
// kept as argument rows (TUPLESET); aggregate atoms are not stored here.
class VATOMSET {
public:
    VATOMSET() = default;
    VATOMSET(const VATOMSET& other);
    VATOMSET& operator=(const VATOMSET& other);
    VATOMSET(VATOMSET&&) noexcept = default;
    VATOMSET& operator=(VATOMSET&&) noexcept = default;

    void add(const ATOM& atom);
    void add(ATOM&& atom) { add(static_cast<const ATOM&>(atom)); }
    void add(unsigned predicate, const TERM* args);  // args: as many as the arity
    bool contains(const ATOM& atom) const;
    bool contains(unsigned predicate, const TERM* args) const;
    bool erase(const ATOM& atom);
    // A copy of one predicate's atoms as an ordered set, for code that is
    // not speed critical; valid until the slot changes.
    const ATOMSET& slot(unsigned predicate) const;
    // Writable ordered-set view of a slot; its changes take effect at the
    // next use of this VATOMSET. Prefer add/erase/tuplesForWrite.
    ATOMSET& slotForWrite(unsigned predicate);
    void clearSlot(unsigned predicate);
    void clear() { sets.clear(); }
    size_t size() const;  // total number of atoms
    bool empty() const { return size() == 0; }
    size_t slotSize(unsigned predicate) const;
    unsigned slots() const { return static_cast<unsigned>(sets.size()); }

    // Direct row access for the grounder and other hot loops.
    const TUPLESET* tuples(unsigned predicate) const;  // null when the slot is empty or absent
    TUPLESET& tuplesForWrite(unsigned predicate);
    // Adopts the rows of a predicate wholesale (its slot must be empty).
    void adopt(unsigned predicate, TUPLESET&& rows);

    // Visits every atom, predicate by predicate, each slot in atom order.
    template <class F>
    void forEach(F&& f) const
    {
        for (unsigned p = 0; p < sets.size(); ++p) forEachIn(p, f);
    }
    template <class F>
    void forEachIn(unsigned predicate, F&& f) const
    {
        const TUPLESET* t = tuples(predicate);
        if (!t) return;
        unsigned k = t->arity();
        for (uint32_t r : t->sorted()) {
            const TERM* args = t->row(r);
            f(ATOM(predicate, TERMS(args, args + k)));
        }
    }

    // Writes the visible atoms, each preceded by ", " unless nothing was
    // written before on this line; returns whether anything was written.
    bool printCensored(std::ostream& out, bool printedBefore) const;

private:
    struct SLOT {
        std::unique_ptr<TUPLESET> rows;
        std::unique_ptr<ATOMSET> view;   // ordered copy handed out by slot()
        bool viewWritable = false;       // slotForWrite() view not yet taken back
    };
    void grow(unsigned predicate);
    void sync(unsigned predicate) const;  // takes back a writable view
    void syncAll() const;
    void dropView(unsigned predicate) const;

    mutable std::vector<SLOT> sets;
    mutable bool pendingViews = false;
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
