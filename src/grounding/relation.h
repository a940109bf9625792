// The grounder's atom store: per predicate, the rows of its atoms with the
// semi-naive generation in which each became undefined or true, hash
// indexes per bound-argument pattern, and the interned ground atom of each
// row. The six sets of the semi-naive evaluation (true and undefined atoms
// of I, of delta and of newDelta) are classes of rows told apart by
// generation numbers, so merging delta into I moves no data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/atomset.h"
#include "grounding/tuple_index.h"

constexpr uint32_t NO_GEN = ~0u;

// Which of the grounder's atom sets a cursor pass visits.
enum ROW_CLASS : uint8_t { IN_I_TRUE, IN_I_UNDEFINED, IN_DELTA_TRUE, IN_DELTA_UNDEFINED };

class GROUND_STORE;

class RELATION {
public:
    RELATION(unsigned predicate, unsigned arity, const TUPLESET* facts);

    unsigned predicate;
    bool isFacts;  // an EDB predicate: the rows are the facts, all true

    const TUPLESET& rows() const { return isFacts ? *facts : own; }
    unsigned arity() const { return rows().arity(); }
    uint32_t find(const TERM* args) const { return rows().find(args); }

    std::vector<uint32_t> trueGen, undefGen;          // per row (derived predicates)
    std::vector<uint32_t> gatom;                      // per row: interned ground atom, or NO_GEN
    std::vector<uint32_t> newTrue, newUndefined;      // rows that entered newDelta
    std::vector<uint32_t> deltaTrue, deltaUndefined;  // delta, in atom order
    uint32_t undefinedInI = 0;                        // rows in I.undefinedAtoms
    bool inNewList = false;

private:
    friend class GROUND_STORE;
    const TUPLESET* facts;
    TUPLESET own;
    std::vector<std::unique_ptr<TUPLEINDEX>> indexes;
    std::vector<std::unique_ptr<TUPLEINDEX>> deltaIndexes;  // over delta's rows only
    uint32_t orderEpoch = 0;
};

class GROUND_STORE {
public:
    // One relation per predicate currently registered; EDB predicates read
    // the facts in place.
    void init(const VATOMSET& facts);
    RELATION* relation(unsigned predicate);  // null for built-ins and aggregates

    // Row of the atom, created without any class if it is new.
    uint32_t findOrAdd(RELATION& r, const TERM* args);
    // The bucket of the bound values of args under the pattern mask, or
    // TUPLEINDEX::NONE; the index is built on first use.
    TUPLEINDEX& index(RELATION& r, uint64_t mask);
    // The same over the rows of delta only (rebuilt every iteration).
    TUPLEINDEX& deltaIndex(RELATION& r, uint64_t mask);
    uint32_t lookup(TUPLEINDEX& index, const TERM* args) { return index.lookup(args, epoch); }
    // Rows in atom order for full scans; stable until the next settle().
    const std::vector<uint32_t>& scanOrder(RELATION& r);

    // Generations: rows with a generation below iLimit are in I; deltaGen
    // marks delta, newGen newDelta.
    uint32_t iLimit = 1, deltaGen = 0, newGen = 1;

    bool inITrue(const RELATION& r, uint32_t row) const { return r.isFacts || r.trueGen[row] < iLimit; }
    bool inIUndefined(const RELATION& r, uint32_t row) const
    {
        return !r.isFacts && r.undefGen[row] < iLimit && !(r.trueGen[row] < iLimit);
    }
    bool inDeltaTrue(const RELATION& r, uint32_t row) const { return !r.isFacts && r.trueGen[row] == deltaGen; }
    bool inDeltaUndefined(const RELATION& r, uint32_t row) const
    {
        return !r.isFacts && r.undefGen[row] == deltaGen && r.trueGen[row] != deltaGen;
    }
    bool inNewTrue(const RELATION& r, uint32_t row) const { return !r.isFacts && r.trueGen[row] == newGen; }
    bool inNewUndefined(const RELATION& r, uint32_t row) const
    {
        return !r.isFacts && r.undefGen[row] == newGen && r.trueGen[row] != newGen;
    }
    // Never derived undefined (in I, delta or newDelta).
    bool neverUndefined(const RELATION& r, uint32_t row) const { return r.isFacts || r.undefGen[row] == NO_GEN; }
    bool inClass(const RELATION& r, uint32_t row, ROW_CLASS c) const
    {
        switch (c) {
        case IN_I_TRUE: return inITrue(r, row);
        case IN_I_UNDEFINED: return inIUndefined(r, row);
        case IN_DELTA_TRUE: return inDeltaTrue(r, row);
        default: return inDeltaUndefined(r, row);
        }
    }

    // Marks a row true / undefined in newDelta.
    void setNewTrue(RELATION& r, uint32_t row);
    void setNewUndefined(RELATION& r, uint32_t row);

    // Start of a component: delta and newDelta are empty.
    void startComponent();
    // Semi-naive step: newDelta becomes delta, in atom order.
    void swapDeltas();
    // Merges delta into I, calling f(predicate) once per delta atom.
    template <class F>
    void mergeDelta(F&& f)
    {
        for (RELATION* r : deltaRelations) {
            for (uint32_t row : r->deltaTrue) {
                if (r->undefGen[row] < iLimit) --r->undefinedInI;  // leaves I.undefinedAtoms
                f(r->predicate);
            }
            r->undefinedInI += static_cast<uint32_t>(r->deltaUndefined.size());
            for (size_t i = 0; i < r->deltaUndefined.size(); ++i) f(r->predicate);
        }
        iLimit = deltaGen + 1;
    }
    // A settle point: from now on rows added before it are enumerated.
    // No cursor may be open.
    void settle() { ++epoch; }

    // Empties I.undefinedAtoms; markUndefined then rebuilds it.
    void resetUndefined();
    void markUndefined(RELATION& r, uint32_t row);

    // Writes I's true and undefined atoms into the global interpretation;
    // the store is left empty.
    void exportTo(INTERPRET& interpretation);

    size_t memoryBytes() const;

private:
    std::vector<std::unique_ptr<RELATION>> relations;
    std::vector<RELATION*> newRelations;    // relations with atoms in newDelta
    std::vector<RELATION*> deltaRelations;  // relations with atoms in delta
    uint32_t epoch = 1;
};
