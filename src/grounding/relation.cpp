// The grounder's atom store: relation creation per predicate, rows and
// their generations, lazily built indexes, the semi-naive swap, and the
// export of the final interpretation.
#include "grounding/relation.h"

#include <algorithm>

RELATION::RELATION(unsigned p, unsigned arity, const TUPLESET* f)
    : predicate(p), isFacts(f != nullptr), facts(f), own(arity)
{
}

void GROUND_STORE::init(const VATOMSET& facts)
{
    relations.clear();
    relations.resize(ATOM::Predicates.size());
    for (unsigned p = BUILTIN_COUNT; p < relations.size(); ++p) {
        if (ATOM::Predicates.getType(p) != PREDICATE_NAMES::EDB) continue;
        // Facts are read in place; a predicate without facts gets an empty
        // table of its own.
        const TUPLESET* t = facts.tuples(p);
        relations[p] = std::make_unique<RELATION>(p, ATOM::Predicates.getArity(p), t);
    }
    newRelations.clear();
    deltaRelations.clear();
    iLimit = 1;
    deltaGen = 0;
    newGen = 1;
    epoch = 1;
}

RELATION* GROUND_STORE::relation(unsigned p)
{
    if (p < BUILTIN_COUNT) return nullptr;
    if (p >= relations.size()) relations.resize(ATOM::Predicates.size());
    if (!relations[p]) {
        if (ATOM::Predicates.getType(p) == PREDICATE_NAMES::AGGREGATE) return nullptr;
        relations[p] = std::make_unique<RELATION>(p, ATOM::Predicates.getArity(p), nullptr);
    }
    return relations[p].get();
}

uint32_t GROUND_STORE::findOrAdd(RELATION& r, const TERM* args)
{
    auto [row, added] = r.own.insert(args);
    if (added) {
        r.trueGen.push_back(NO_GEN);
        r.undefGen.push_back(NO_GEN);
        r.gatom.push_back(NO_GEN);
        // An index unused for a whole iteration is dropped rather than kept
        // up to date; it is rebuilt if a later join needs it again.
        for (size_t i = 0; i < r.indexes.size();) {
            if (r.indexes[i]->lastUsed + 1 < epoch) {
                r.indexes[i] = std::move(r.indexes.back());
                r.indexes.pop_back();
                continue;
            }
            r.indexes[i++]->add(row, epoch);
        }
    }
    return row;
}

TUPLEINDEX& GROUND_STORE::index(RELATION& r, uint64_t mask)
{
    for (auto& index : r.indexes)
        if (index->getMask() == mask) return *index;
    if (r.isFacts) {
        r.indexes.push_back(std::make_unique<TUPLEINDEX>(r.rows(), mask, r.facts->sorted()));
    } else {
        // A private order: the table's own order may be under an open scan.
        const TUPLESET& rows = r.own;
        std::vector<uint32_t> order(rows.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        sortRows(rows, order.data(), order.data() + order.size());
        r.indexes.push_back(std::make_unique<TUPLEINDEX>(rows, mask, order));
    }
    // An index with an open cursor was used in this epoch and is never
    // dropped (see findOrAdd).
    r.indexes.back()->lastUsed = epoch;
    return *r.indexes.back();
}

TUPLEINDEX& GROUND_STORE::deltaIndex(RELATION& r, uint64_t mask)
{
    for (auto& index : r.deltaIndexes)
        if (index->getMask() == mask) return *index;
    std::vector<uint32_t> rows(r.deltaTrue);
    rows.insert(rows.end(), r.deltaUndefined.begin(), r.deltaUndefined.end());
    r.deltaIndexes.push_back(std::make_unique<TUPLEINDEX>(r.own, mask, rows));
    return *r.deltaIndexes.back();
}

const std::vector<uint32_t>& GROUND_STORE::scanOrder(RELATION& r)
{
    if (r.isFacts) return r.facts->sorted();
    // The first scan of an epoch merges the rows added before it; later
    // scans of the epoch reuse that order, so open scans are never moved.
    if (r.orderEpoch != epoch) {
        r.orderEpoch = epoch;
        return r.own.sorted();
    }
    return r.own.sortedPrefix();
}

void GROUND_STORE::setNewTrue(RELATION& r, uint32_t row)
{
    r.trueGen[row] = newGen;
    r.newTrue.push_back(row);
    if (!r.inNewList) {
        r.inNewList = true;
        newRelations.push_back(&r);
    }
}

void GROUND_STORE::setNewUndefined(RELATION& r, uint32_t row)
{
    r.undefGen[row] = newGen;
    r.newUndefined.push_back(row);
    if (!r.inNewList) {
        r.inNewList = true;
        newRelations.push_back(&r);
    }
}

void GROUND_STORE::startComponent()
{
    for (RELATION* r : deltaRelations) {
        r->deltaTrue.clear();
        r->deltaUndefined.clear();
        r->deltaIndexes.clear();
    }
    deltaRelations.clear();
    deltaGen = 0;
}

void GROUND_STORE::swapDeltas()
{
    for (RELATION* r : deltaRelations) {
        r->deltaTrue.clear();
        r->deltaUndefined.clear();
        r->deltaIndexes.clear();
    }
    deltaRelations.clear();
    deltaGen = newGen++;
    for (RELATION* r : newRelations) {
        r->inNewList = false;
        const TUPLESET& rows = r->own;
        r->deltaTrue.swap(r->newTrue);
        r->newTrue.clear();
        sortRows(rows, r->deltaTrue.data(), r->deltaTrue.data() + r->deltaTrue.size());
        // Rows that went on from undefined to true count as true only.
        r->deltaUndefined.clear();
        for (uint32_t row : r->newUndefined)
            if (r->trueGen[row] != deltaGen) r->deltaUndefined.push_back(row);
        r->newUndefined.clear();
        sortRows(rows, r->deltaUndefined.data(), r->deltaUndefined.data() + r->deltaUndefined.size());
        deltaRelations.push_back(r);
    }
    newRelations.clear();
}

void GROUND_STORE::resetUndefined()
{
    for (auto& r : relations) {
        if (!r || r->isFacts) continue;
        std::fill(r->undefGen.begin(), r->undefGen.end(), NO_GEN);
        r->undefinedInI = 0;
    }
}

void GROUND_STORE::markUndefined(RELATION& r, uint32_t row)
{
    if (r.undefGen[row] != NO_GEN) return;
    r.undefGen[row] = 0;
    if (!(r.trueGen[row] < iLimit)) ++r.undefinedInI;
}

void GROUND_STORE::exportTo(INTERPRET& interpretation)
{
    for (auto& r : relations) {
        if (!r || r->isFacts || r->own.empty()) continue;
        unsigned p = r->predicate;
        uint32_t n = r->own.size(), trueRows = 0;
        for (uint32_t row = 0; row < n; ++row) trueRows += inITrue(*r, row);
        if (trueRows == n) {
            interpretation.trueAtoms.adopt(p, std::move(r->own));
            continue;
        }
        for (uint32_t row = 0; row < n; ++row) {
            if (inITrue(*r, row)) interpretation.trueAtoms.add(p, r->own.row(row));
            else if (inIUndefined(*r, row)) interpretation.undefinedAtoms.add(p, r->own.row(row));
        }
    }
    relations.clear();
}

size_t GROUND_STORE::memoryBytes() const
{
    size_t total = 0;
    for (const auto& r : relations) {
        if (!r) continue;
        if (!r->isFacts) total += r->own.memoryBytes() + (r->trueGen.capacity() + r->undefGen.capacity() + r->gatom.capacity()) * 4;
        for (const auto& index : r->indexes) total += index->memoryBytes();
    }
    return total;
}
