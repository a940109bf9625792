// Distinct-value counting for the selectivity figures. Values are told
// apart by their table index only, whatever their kind, as the ordering
// heuristic has always counted them.
#include "grounding/dictionary.h"

#include <cmath>

#include "grounding/relation.h"

// Drops the flags and figures but keeps the per-predicate tables at their size; the next request
// for a predicate computes its figures again.
void DBDICTIONARY::clear()
{
    hasIndices.assign(hasIndices.size(), 0);
    for (auto& s : selectivity) s.clear();
}

double DBDICTIONARY::getSelectivity(const ATOM& atom, const std::vector<char>& completed, unsigned column,
                                    unsigned size)
{
    unsigned p = atom.getIndex();
    // Grows to the whole predicate table at once, so later predicates rarely cause another resize.
    if (p >= hasIndices.size()) {
        hasIndices.resize(ATOM::Predicates.size() > p ? ATOM::Predicates.size() : p + 1, 0);
        selectivity.resize(hasIndices.size());
    }
    if (!hasIndices[p]) computeSelectivity(atom, completed, size);
    const std::vector<double>& s = selectivity[p];
    return column < s.size() ? s[column] : 0.0;
}

void DBDICTIONARY::computeSelectivity(const ATOM& atom, const std::vector<char>& completed, unsigned size)
{
    unsigned p = atom.getIndex();
    unsigned arity = atom.arity();
    std::vector<double>& s = selectivity[p];
    s.assign(arity, 0.0);
    PREDICATE_NAMES::TYPE kind = atom.getType();
    // EDB predicates count as complete by kind, IDB predicates only once completed marks them.
    bool complete = kind == PREDICATE_NAMES::EDB || (kind == PREDICATE_NAMES::IDB && p < completed.size() && completed[p]);
    RELATION* r = complete ? store.relation(p) : nullptr;
    if (!r) {
        // Assumes equally many values per column: 100 atoms of arity 2 give 10 for each. Returning
        // before hasIndices is set makes the next request estimate again from the then current
        // size.
        double estimate = arity ? std::pow(static_cast<double>(size), 1.0 / arity) : static_cast<double>(size);
        s.assign(arity, estimate);
        return;
    }
    const TUPLESET& rows = r->rows();
    // Adding 64 before dividing gives at least one word even when both tables are empty.
    size_t words = (std::max(TERM::Strings.size(), TERM::Integers.size()) + 64) / 64;
    for (unsigned i = 0; i < arity; ++i) {
        if (!atom.getParams()[i].isVar()) continue;
        seen.assign(words, 0);
        double distinct = 0;
        for (uint32_t row = 0; row < rows.size(); ++row) {
            // Rows that are neither true nor undefined in the interpretation are skipped, since
            // the relation can hold rows for other atoms too.
            if (!store.inITrue(*r, row) && !store.inIUndefined(*r, row)) continue;
            uint32_t v = rows.row(row)[i].index;
            if (v / 64 >= seen.size()) seen.resize(v / 64 + 1, 0);
            uint64_t bit = 1ull << (v % 64);
            if (seen[v / 64] & bit) continue;
            seen[v / 64] |= bit;
            distinct += 1;
        }
        s[i] = distinct;
    }
    hasIndices[p] = 1;
}
