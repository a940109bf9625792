// The global predicate table: every predicate name gets a dense index, an
// arity fixed at first use, a kind, and an internal flag for generated
// predicates that are never shown to the user.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/term.h"

class PREDICATE_NAMES {
public:
    enum TYPE : uint32_t { UNDEF = 0, EDB = 1, IDB = 2, BUILTIN = 3, AGGREGATE = 4, LOOKUP = 5 };

    // Registers name (or finds it). ok is false on an arity clash, or on a
    // kind clash between two defined kinds; nothing changes then.
    std::pair<unsigned, bool> add(const char* name, unsigned arity, TYPE type);
    std::pair<unsigned, bool> add(const std::string& name, unsigned arity, TYPE type)
    {
        return add(name.c_str(), arity, type);
    }
    std::pair<unsigned, bool> find(const char* name) const;
    std::pair<unsigned, bool> find(const std::string& name) const { return find(name.c_str()); }

    const std::string& getName(unsigned p) const { return names.text(p); }
    unsigned getArity(unsigned p) const { return arities[p]; }
    // For rewritings that add an argument to every atom of a predicate.
    void setArity(unsigned p, unsigned arity) { arities[p] = arity; }
    TYPE getType(unsigned p) const { return types[p]; }
    void setType(unsigned p, TYPE t) { types[p] = t; }
    bool isInternal(unsigned p) const { return internal[p]; }
    void setInternal(unsigned p, bool value) { internal[p] = value; }
    unsigned size() const { return static_cast<unsigned>(types.size()); }

    // Gives every internal predicate a printable name predN (scanner-safe);
    // the predicate keeps its index and stays hidden.
    void renameInternal();

    static unsigned MaxInternallyDefined;

private:
    NAMES_TABLE names;
    std::vector<TYPE> types;
    std::vector<unsigned> arities;
    std::vector<bool> internal;
};

// Indices of the ten built-ins, registered first by the driver.
enum BUILTIN_INDEX : unsigned {
    BI_EQ = 0, BI_NEQ = 1, BI_LT = 2, BI_GT = 3, BI_LE = 4, BI_GE = 5,
    BI_INT = 6, BI_SUCC = 7, BI_PLUS = 8, BI_TIMES = 9, BUILTIN_COUNT = 10
};
extern const unsigned builtin_arity[BUILTIN_COUNT];
extern const char* const builtin_name[BUILTIN_COUNT];
void registerBuiltins();  // indices 0..9; must run before anything else registers

// True for names that the system generates and never prints.
bool isInternalName(const std::string& name);

