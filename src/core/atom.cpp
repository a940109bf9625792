// Atom construction with predicate registration, the atom order, printing,
// hashing and the visibility test of printed answer sets.
#include "core/atom.h"

#include <cstdlib>
#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "core/aggregate.h"

// Atoms store only an index into this table, where the name, arity and type of the predicate are
// kept.
PREDICATE_NAMES ATOM::Predicates;

// Defined here because delete needs the complete type, which core/aggregate.h brings in.
void AGGREGATEATOM_deleter::operator()(AGGREGATEATOM* a) const { delete a; }
std::set<unsigned> NegativeAtoms;

// Fixes the arity of the builtins, so that a use with another arity is treated as a clash.
void registerBuiltins()
{
    for (unsigned i = 0; i < BUILTIN_COUNT; ++i)
        ATOM::Predicates.add(builtin_name[i], builtin_arity[i], PREDICATE_NAMES::BUILTIN);
}

// These clashes are counted in parser_errors as well.
unsigned ArityClashes = 0;

static unsigned registerOrDie(const char* name, unsigned arity, PREDICATE_NAMES::TYPE type)
{
    // The size before the call shows whether add() created the entry: only then is the index at or
    // beyond it.
    unsigned known = ATOM::Predicates.size();
    auto [index, ok] = ATOM::Predicates.add(name, arity, type);
    // A quoted name written by the user is the user's, even when it looks
    // like a generated one ("_..."): it is shown like any other.
    if (index >= known && name[0] == '"' && !ParserStateInternal) ATOM::Predicates.setInternal(index, false);
    // A lookup accepts the known predicate whatever its arity.
    if (ok || type == PREDICATE_NAMES::LOOKUP) return index;
    unsigned registered = ATOM::Predicates.getArity(index);
    // The only expected reason for a refusal is a different arity, so equal arities point to an
    // internal error.
    if (registered == arity) InternalError("ATOM constructor");
    std::string message = SourceLocation() + name + ", first used with arity " + std::to_string(registered) +
                          ", now seen with arity " + std::to_string(arity) + ".";
    if (ParserStateInternal) TerminateWithError(message);
    // While the user's input is read, every clash is reported and reading
    // goes on; the run stops after parsing. The atom gets a stand-in
    // predicate of its own arity, which no message or answer shows.
    if (parser_errors >= MAX_PARSE_ERRORS) {
        ReportError("Too many errors (" + std::to_string(MAX_PARSE_ERRORS) + "), stopping here.");
        TerminateWithError("Aborting due to parser errors.");
    }
    ReportError(message);
    ++parser_errors;
    ++ArityClashes;
    // If p was first used with arity 2, p(a,b,c) gets the predicate "p/3", and later uses with
    // arity 3 arrive at the same name. Each is still reported and counted.
    std::string standIn = std::string(name) + "/" + std::to_string(arity);
    unsigned substitute = ATOM::Predicates.add(standIn.c_str(), arity, type).first;
    ATOM::Predicates.setInternal(substitute, true);
    return substitute;
}

// Null terms stand for arity 0. The name is registered before the arguments are copied, so after a
// clash the atom has its arguments but another predicate.
ATOM::ATOM(const char* name, const TERMS* terms, PREDICATE_NAMES::TYPE type)
    : predicate(registerOrDie(name, terms ? static_cast<unsigned>(terms->size()) : 0, type))
{
    if (terms) args = *terms;
}

// Registered by function name with arity 0, so atoms of the same aggregate function share a
// predicate index and are told apart only by their aggregate.
ATOM::ATOM(const AGGREGATEATOM& a)
    : predicate(registerOrDie(AGGREGATEFUNCTION::Names[a.getFunction().type], 0, PREDICATE_NAMES::AGGREGATE)),
      aggregate(new AGGREGATEATOM(a))
{
}

// Replaces variables by one lookup in binding and leaves unbound ones in place: p(X,Y) with X
// bound to 1 becomes p(1,Y). binding may be null only if no argument is a variable; the aggregate
// branch leaves args empty.
ATOM::ATOM(const ATOM& other, const TERM* binding) : predicate(other.predicate)
{
    if (other.aggregate) {
        aggregate.reset(new AGGREGATEATOM(*other.aggregate, binding));
        return;
    }
    args = other.args;
    for (TERM& t : args)
        if (t.isVar() && !binding[t.index].isNull()) t = binding[t.index];
}

ATOM::ATOM(const ATOM& other)
    : predicate(other.predicate), args(other.args),
      aggregate(other.aggregate ? new AGGREGATEATOM(*other.aggregate) : nullptr)
{
}

ATOM& ATOM::operator=(const ATOM& other)
{
    if (this != &other) {
        predicate = other.predicate;
        args = other.args;
        aggregate.reset(other.aggregate ? new AGGREGATEATOM(*other.aggregate) : nullptr);
    }
    return *this;
}

ATOM::~ATOM() = default;
ATOM::ATOM(ATOM&& other) noexcept = default;
ATOM& ATOM::operator=(ATOM&& other) noexcept = default;

// Replaces the aggregate by a deep copy; the predicate index stays as it was.
void ATOM::setAggregate(const AGGREGATEATOM& a) { aggregate.reset(new AGGREGATEATOM(a)); }

// For an aggregate only the guards count; variables inside its braces are not looked at.
bool ATOM::isGround() const
{
    if (aggregate) return !aggregate->lowerGuard.isVar() && !aggregate->upperGuard.isVar();
    for (const TERM& t : args)
        if (t.isVar()) return false;
    return true;
}

// Asks whether the opposite predicate name is registered, "-p" for p and "p" for -p, not whether
// this atom's own complement occurs.
bool ATOM::occursComplementary() const
{
    const std::string& name = getPredicateName();
    std::string complement = name[0] == '-' ? name.substr(1) : "-" + name;
    return Predicates.find(complement).second;
}

// PredFilter is matched without the minus sign and lets both p and -p through; PredPFilter lets
// only the positive one through. With p in PredPFilter alone, p is shown and -p hidden.
bool isPredicateCensored(unsigned predicate)
{
    if (ATOM::Predicates.isInternal(predicate)) return true;
    if (PredFilter.empty() && PredPFilter.empty()) return false;
    const std::string& name = ATOM::Predicates.getName(predicate);
    bool negated = !name.empty() && name[0] == '-';
    if (PredFilter.count(negated ? name.substr(1) : name)) return false;
    if (negated) return true;
    return PredPFilter.count(name) == 0;
}

bool ATOM::isCensored() const { return isPredicateCensored(predicate); }

// Looks the name up without registering it; on failure out is left unchanged. The number of terms
// is not checked against the registered arity.
bool ATOM::getAtomByPredName(const char* name, const TERMS* terms, ATOM& out)
{
    auto [index, found] = Predicates.find(name);
    if (!found) return false;
    out = ATOM(index, terms ? *terms : TERMS());
    return true;
}

// The caller owns the atom. The index is taken from the finished atom because an arity clash may
// have given it another predicate.
ATOM* newNegativeATOM(const char* name, const TERMS* terms)
{
    std::string negated = std::string("-") + name;
    ATOM* atom = new ATOM(negated.c_str(), terms, PREDICATE_NAMES::UNDEF);
    NegativeAtoms.insert(atom->getIndex());
    return atom;
}

// Predicates are ordered by index, not by name. Then plain atoms come before aggregates, fewer
// arguments before more, and equal lengths are decided by the first differing argument.
int compareAtoms(const ATOM& a, const ATOM& b)
{
    if (a.getIndex() != b.getIndex()) return a.getIndex() < b.getIndex() ? -1 : 1;
    if (a.isAggregate() || b.isAggregate()) {
        if (!a.isAggregate() || !b.isAggregate()) return a.isAggregate() ? 1 : -1;
        return compareAggregates(a.getAggregate(), b.getAggregate());
    }
    const TERMS& x = a.getParams();
    const TERMS& y = b.getParams();
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    for (size_t i = 0; i < x.size(); ++i)
        if (int c = compare(x[i], y[i])) return c;
    return 0;
}

std::ostream& operator<<(std::ostream& out, const ATOM& atom)
{
    if (atom.isAggregate()) {
        printAggregate(out, atom.getAggregate());
        return out;
    }
    out << atom.getPredicateName();
    const TERMS& args = atom.getParams();
    if (!args.empty()) {
        out << '(';
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) out << ',';
            out << args[i];
        }
        out << ')';
    }
    return out;
}

// Multiplying at each step makes the position of an argument count, so p(1,2) and p(2,1) do not
// collide by design; unsigned overflow just wraps.
size_t ATOM_hasher::operator()(const ATOM& a) const
{
    size_t h = a.getIndex();
    if (a.isAggregate()) return h * 1000003u + hashAggregate(a.getAggregate());
    TERM_hasher th;
    for (const TERM& t : a.getParams()) h = h * 1000003u + th(t);
    return h;
}
