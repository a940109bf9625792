// Registration of predicates: arity fixed at first use, kinds that only move
// from UNDEF to EDB/IDB, and the renaming of internal predicates.
#include "core/predicates.h"

// Keeps the data of each predicate in parallel vectors, indexed by the number the name table hands
// out. Registration either appends to all of them or checks the request against what is stored, so
// they stay aligned. Renaming changes only the printed text, so indices held elsewhere remain
// valid.
unsigned PREDICATE_NAMES::MaxInternallyDefined = 0;

const unsigned builtin_arity[BUILTIN_COUNT] = {2, 2, 2, 2, 2, 2, 1, 2, 3, 3};
const char* const builtin_name[BUILTIN_COUNT] = {"==", "!=", "<", ">", "<=", ">=",
                                                 "#int", "#succ", "+", "*"};

bool isInternalName(const std::string& name)
{
    return (name.size() >= 2 && name[0] == '"' && name[1] == '_') || name.compare(0, 4, "aux#") == 0 ||
           (!name.empty() && name[0] == '#') || name.compare(0, 2, "__") == 0;
}

std::pair<unsigned, bool> PREDICATE_NAMES::add(const char* name, unsigned arity, TYPE type)
{
    unsigned before = names.size();
    unsigned index = names.add(name);
    // The name table returns its previous size only for a new name, so equality means the vectors
    // need an entry too.
    if (index == before) {
        arities.push_back(arity);
        types.push_back(type);
        internal.push_back(type != BUILTIN && isInternalName(name));
        return {index, true};
    }
    if (arities[index] != arity) return {index, false};
    if (type == UNDEF || type == LOOKUP || type == types[index]) return {index, true};
    // Only UNDEF is upgraded: UNDEF then IDB becomes IDB, while EDB then IDB is refused and stays
    // EDB.
    if (types[index] == UNDEF) {
        types[index] = type;
        return {index, true};
    }
    return {index, false};
}

std::pair<unsigned, bool> PREDICATE_NAMES::find(const char* name) const
{
    unsigned index = 0;
    if (names.find(name, index)) return {index, true};
    return {0, false};
}

void PREDICATE_NAMES::renameInternal()
{
    for (unsigned p = 0; p < size(); ++p) {
        if (!internal[p] || types[p] == AGGREGATE || names.text(p) == "#query") continue;
        // The counter advances on failure too: if pred0 is taken, the next try is pred1.
        while (!names.rename(p, "pred" + std::to_string(MaxInternallyDefined++))) {
        }
    }
}
