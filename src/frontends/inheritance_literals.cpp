// Object identifiers on atoms and the "in some object" reading of literals.
// Consider fly and -fly with the body "wing(X), fly(X), not -fly(X)": it
// becomes "wing(X), fly(_1, X), not __proj-fly(X)": fly holds for X in some
// object _1, and -fly holds for X in no object.
#include "frontends/inheritance_literals.h"

#include <algorithm>
#include <string>

#include "base/messages.h"
#include "core/aggregate.h"
#include "core/objects.h"

// Marks a predicate when its complement's name is also in the table, and keeps the arity from
// before the object argument. It must run once, before any atom is rewritten: a second run would
// take the raised arities as original and raise them again.
void OBJECT_PREDICATES::init()
{
    unsigned n = ATOM::Predicates.size();
    marked.assign(n, 0);
    originalArity.assign(n, 0);
    complementOf.assign(n, NONE);
    projectionOf.assign(n, NONE);
    for (unsigned p = BUILTIN_COUNT; p < n; ++p) {
        originalArity[p] = ATOM::Predicates.getArity(p);
        PREDICATE_NAMES::TYPE type = ATOM::Predicates.getType(p);
        if (type == PREDICATE_NAMES::AGGREGATE || type == PREDICATE_NAMES::BUILTIN) continue;
        auto [q, found] = ATOM::Predicates.find(compl_predname(ATOM::Predicates.getName(p)));
        if (!found) continue;
        marked[p] = 1;
        complementOf[p] = q;
    }
    for (unsigned p = BUILTIN_COUNT; p < n; ++p)
        if (marked[p]) ATOM::Predicates.setArity(p, originalArity[p] + 1);
}

// The identifier becomes argument 0, so fly(X) in bird turns into fly(bird, X). Nothing records
// that an atom was already extended, so each atom may pass through here only once.
void OBJECT_PREDICATES::addObject(ATOM& atom, const TERM& id) const
{
    if (atom.isAggregate() || !carriesObject(atom.getIndex())) return;
    TERMS& args = atom.getParams();
    args.insert(args.begin(), id);
}

// __projp(_0, ..., _{n-1}) :- p(_n, _0, ..., _{n-1}). once per predicate.
unsigned OBJECT_PREDICATES::projection(unsigned p, RULES& generated)
{
    if (projectionOf[p] != NONE) return projectionOf[p];
    unsigned n = originalArity[p];
    if (n + 1 > MAX_VARIABLES)
        ExitWithError("Predicate " + ATOM::Predicates.getName(p) + " has too many arguments for the inheritance rewriting (at most " +
                      std::to_string(MAX_VARIABLES - 1) + ").");
    TERMS args;
    for (unsigned i = 0; i < n; ++i) args.push_back(TERM::variable(i));
    // The head is built before the object variable joins args. For n = 2 the rule is __projp(_0,
    // _1) :- p(_2, _0, _1).
    ATOM head("__proj" + ATOM::Predicates.getName(p), args.empty() ? nullptr : &args, PREDICATE_NAMES::IDB);
    args.insert(args.begin(), TERM::variable(n));
    RULE rule;
    rule.head.push_back(head);
    rule.body.add(LITERAL(ATOM(p, args), false));
    generated.push_back(std::move(rule));
    projectionOf[p] = head.getIndex();
    return projectionOf[p];
}

// With freshObjects, next must be at least variableBound of the whole statement, or a new object
// variable would coincide with one already used.
void OBJECT_PREDICATES::rewriteBody(CONJUNCTION& body, bool freshObjects, unsigned next, RULES& generated)
{
    for (LITERAL& literal : body) {
        ATOM& atom = literal.atom;
        if (atom.isAggregate()) {
            // Inner literals are projected even with freshObjects, so they use up no variable
            // numbers.
            for (LITERAL& inner : atom.getAggregate().getFunction().conjunction) {
                unsigned p = inner.atom.getIndex();
                if (!inner.atom.isAggregate() && carriesObject(p))
                    inner.atom = ATOM(projection(p, generated), inner.atom.getParams());
            }
            continue;
        }
        unsigned p = atom.getIndex();
        if (!carriesObject(p)) continue;
        // Each positive literal gets its own variable: with next = 2, "fly(X), fly(Y)" becomes
        // "fly(_2, X), fly(_3, Y)", and the two may hold in different objects. Under negation no
        // positive literal would bind such a variable, hence the projection below.
        if (freshObjects && !literal.negative) {
            atom.getParams().insert(atom.getParams().begin(), TERM::variable(next++));
            continue;
        }
        atom = ATOM(projection(p, generated), atom.getParams());
    }
}

// Counts exactly the literals that rewriteBody extends when freshObjects is set; the two
// conditions must stay in step, since callers check the variable limit with this number.
unsigned OBJECT_PREDICATES::freshVariablesNeeded(const CONJUNCTION& body) const
{
    return static_cast<unsigned>(std::count_if(body.pos_begin(), body.pos_end(), [&](const LITERAL& l) {
        return !l.atom.isAggregate() && carriesObject(l.atom.getIndex());
    }));
}

namespace {

void noteTerm(const TERM& t, unsigned& bound)
{
    if (t.isVar()) bound = std::max(bound, static_cast<unsigned>(t.index) + 1);
}

// Guards, local variables and inner literals of an aggregate count too, as a fresh variable must
// differ from all of them.
void noteAtom(const ATOM& atom, unsigned& bound)
{
    if (!atom.isAggregate()) {
        for (const TERM& t : atom.getParams()) noteTerm(t, bound);
        return;
    }
    const AGGREGATEATOM& aggregate = atom.getAggregate();
    noteTerm(aggregate.lowerGuard, bound);
    noteTerm(aggregate.upperGuard, bound);
    const AGGREGATEFUNCTION& f = aggregate.getFunction();
    for (const TERM& t : f.localVariables) noteTerm(t, bound);
    for (const LITERAL& inner : f.conjunction) noteAtom(inner.atom, bound);
}

}  // namespace

// One more than the highest variable index, not the number of variables: p(_0, _4) gives 5, a
// ground body 0.
unsigned variableBound(const CONJUNCTION& body)
{
    unsigned bound = 0;
    for (const LITERAL& literal : body) noteAtom(literal.atom, bound);
    return bound;
}

unsigned variableBound(const RULE& rule)
{
    unsigned bound = variableBound(rule.body);
    for (const ATOM& head : rule.head) noteAtom(head, bound);
    return bound;
}
