// Atoms: a predicate index plus an argument list, or, for an aggregate
// literal, an aggregate description. Their order decides the order in which
// facts, answer sets and ground programs are printed.
#pragma once

#include <memory>
#include <ostream>
#include <set>

#include "core/predicates.h"
#include "core/term.h"

class AGGREGATEATOM;

// Deleter defined where AGGREGATEATOM is complete, so ATOM stays light.
struct AGGREGATEATOM_deleter {
    void operator()(AGGREGATEATOM* a) const;
};

class ATOM {
public:
    // The process-wide predicate table.
    static PREDICATE_NAMES Predicates;

    ATOM() = default;
    // Registers name with arity |terms| and kind type. An arity clash ends the
    // run with the "first used with arity" message (exit 1).
    ATOM(const char* name, const TERMS* terms, PREDICATE_NAMES::TYPE type);
    ATOM(const std::string& name, const TERMS* terms, PREDICATE_NAMES::TYPE type)
        : ATOM(name.c_str(), terms, type) {}
    // An atom of an already registered predicate (no registration).
    ATOM(unsigned predicate, TERMS args) : predicate(predicate), args(std::move(args)) {}
    explicit ATOM(const AGGREGATEATOM& aggregate);
    // Copy of other with variable _i replaced by binding[i] unless that is
    // the null constant (which marks an unbound variable).
    ATOM(const ATOM& other, const TERM* binding);

    ATOM(const ATOM& other);
    ATOM(ATOM&& other) noexcept;
    ATOM& operator=(const ATOM& other);
    ATOM& operator=(ATOM&& other) noexcept;
    ~ATOM();

    unsigned getIndex() const { return predicate; }
    const std::string& getPredicateName() const { return Predicates.getName(predicate); }
    PREDICATE_NAMES::TYPE getType() const { return Predicates.getType(predicate); }
    bool isAggregate() const { return aggregate != nullptr; }
    bool isBuiltin() const { return predicate < BUILTIN_COUNT; }
    bool isComparisonBuiltin() const { return predicate <= BI_GE; }
    bool isInternal() const { return Predicates.isInternal(predicate); }

    const TERMS& getParams() const { return args; }
    TERMS& getParams() { return args; }
    unsigned arity() const { return static_cast<unsigned>(args.size()); }
    void setParams(const TERMS& terms) { args = terms; }
    const AGGREGATEATOM& getAggregate() const { return *aggregate; }
    AGGREGATEATOM& getAggregate() { return *aggregate; }
    void setAggregate(const AGGREGATEATOM& aggregate);

    bool isGround() const;  // no variable among the arguments (or aggregate guards)
    // True when the complementary predicate (p vs -p) is registered.
    bool occursComplementary() const;
    // True when the atom must not be shown: internal predicate or filtered.
    bool isCensored() const;

    static bool getAtomByPredName(const char* name, const TERMS* terms, ATOM& out);

private:
    unsigned predicate = 0;
    TERMS args;
    std::unique_ptr<AGGREGATEATOM, AGGREGATEATOM_deleter> aggregate;
};

// Three-way atom order: predicate index, then argument count, then arguments.
int compareAtoms(const ATOM& a, const ATOM& b);
inline bool operator<(const ATOM& a, const ATOM& b) { return compareAtoms(a, b) < 0; }
inline bool operator==(const ATOM& a, const ATOM& b) { return compareAtoms(a, b) == 0; }
std::ostream& operator<<(std::ostream& out, const ATOM& atom);

struct ATOM_hasher {
    size_t operator()(const ATOM& a) const;
};

// Strongly negated predicates created by the parser (for the consistency
// constraints between p and -p).
extern std::set<unsigned> NegativeAtoms;
// Arity clashes met while the input was read; each was reported and
// counted as a parser error.
extern unsigned ArityClashes;
ATOM* newNegativeATOM(const char* name, const TERMS* terms);

// Visibility of a predicate in printed answer sets (internal flag, filters).
bool isPredicateCensored(unsigned predicate);
