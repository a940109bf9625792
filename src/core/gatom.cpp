// The ground-atom table: dense indices in first-interning order, frozen
// after grounding so that the search works on a fixed atom universe.
#include "core/gatom.h"

#include "base/messages.h"
#include "core/aggregate.h"

std::unordered_map<ATOM, unsigned, ATOM_hasher> GATOM::h2iTable;
std::vector<const ATOM*> GATOM::i2hTable;
bool GATOM::frozen = false;

GATOM::GATOM(const ATOM& atom)
{
    auto [it, inserted] = h2iTable.try_emplace(atom, static_cast<unsigned>(i2hTable.size()));
    index = it->second;
    if (inserted) {
        i2hTable.push_back(&it->first);
        if (frozen) InternalError("freeze violation");
    }
}

bool GATOM::lookup(const ATOM& atom, unsigned& out)
{
    auto it = h2iTable.find(atom);
    if (it == h2iTable.end()) return false;
    out = it->second;
    return true;
}

std::ostream& operator<<(std::ostream& out, const GATOM& g) { return out << g.getTheRealOne(); }
