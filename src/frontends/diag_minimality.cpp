// The subset-minimality check of -FDmin and -FRmin, inside the same
// program. World W is the chosen set without hypothesis W; each world has
// its own copy of the theory, whose predicates carry the world as one more
// argument (p(X) becomes =p(X, W)). A world that no longer explains the
// observations (abduction) or is inconsistent (Reiter) "fails"; _isntsol
// walks the positions 1 .. n and reaches n only when every chosen position
// has a failing world, which the constraint ":- not _isntsol(n)." demands.
// The refusals of diag_program.cpp keep the theory monotone, so that
// single removals stand for all smaller sets.
#include <string>

#include "base/messages.h"
#include "frontends/diag_internal.h"

namespace {

// Extra variables are numbered above the rule's own, so that no theory
// variable is captured.
TERM freshVariable(unsigned used)
{
    if (used >= MAX_VARIABLES)
        ExitWithError("Cannot perform subset minimal diagnostic reasoning: a rule or constraint of the theory uses " +
                      std::to_string(MAX_VARIABLES) + " variables, and the check needs one more.");
    return TERM::variable(used);
}

// Facts and built-ins are the same in every world.
ATOM worldAtom(const ATOM& atom, const TERM& world)
{
    if (atom.isBuiltin() || atom.getType() == PREDICATE_NAMES::EDB) return atom;
    TERMS args = atom.getParams();
    args.push_back(world);
    return auxAtom("=" + atom.getPredicateName(), std::move(args));
}

void addWorldLiterals(CONJUNCTION& out, const CONJUNCTION& body, const TERM& world)
{
    for (const LITERAL& l : body) out.add(LITERAL(worldAtom(l.atom, world), l.negative));
    out.add(LITERAL(auxAtom("_hyp", world), false));
}

void addRule(RULES& idb, TDISJUNCTION<ATOM> head, std::initializer_list<LITERAL> literals = {})
{
    CONJUNCTION body;
    for (const LITERAL& l : literals) body.add(l);
    idb.emplace_back(std::move(head), std::move(body));
}

LITERAL positive(ATOM atom) { return LITERAL(std::move(atom), false); }
LITERAL negative(ATOM atom) { return LITERAL(std::move(atom), true); }

void copyTheory(RULES& idb, size_t nRules)
{
    for (size_t r = 0; r < nRules; ++r) {
        TERM world = freshVariable(variablesUsed(idb[r].head, idb[r].body));
        RULE copy;
        for (const ATOM& h : idb[r].head) copy.head.push_back(worldAtom(h, world));
        addWorldLiterals(copy.body, idb[r].body, world);
        idb.push_back(std::move(copy));
    }
}

// The chain over the positions: position W is passed when it is not
// chosen or its world fails.
void addChain(RULES& idb, size_t n)
{
    TERM x = TERM::variable(0), w = TERM::variable(1);
    addRule(idb, {auxAtom("_sol1", x, w)},
            {positive(auxAtom("_sol", x)), positive(auxAtom("_hyp", w)), negative(auxAtom("_eq", x, w))});
    addRule(idb, {auxAtom("_eq", x, x)}, {positive(auxAtom("_hyp", x))});
    addRule(idb, {auxAtom("_fact", positionTerm(0))});
    addRule(idb, {auxAtom("_isntsol", x)}, {positive(auxAtom("_fact", x))});
    w = TERM::variable(0);
    x = TERM::variable(1);
    addRule(idb, {auxAtom("_isntsol", w)},
            {positive(auxAtom("_isntsol", x)), positive(auxAtom("_succ", x, w)), positive(auxAtom("_notobs", w))});
    addRule(idb, {auxAtom("_isntsol", w)},
            {positive(auxAtom("_isntsol", x)), positive(auxAtom("_succ", x, w)), negative(auxAtom("_sol", w))});
    CONJUNCTION reached;
    reached.add(negative(auxAtom("_isntsol", positionTerm(n))));
    Constraints.emplace_back(std::move(reached));
}

// A world in which both p and -p hold is inconsistent. Consider
// "p :- not ab(c1). -p :- not ab(c2).": the world {} of the diagnosis
// {ab(c1)} derives both, so {ab(c1)} is minimal.
void addWorldConsistency(RULES& idb)
{
    for (unsigned negated : NegativeAtoms) {
        const std::string& name = ATOM::Predicates.getName(negated);
        auto [plain, found] = ATOM::Predicates.find(name.substr(1));
        unsigned arity = ATOM::Predicates.getArity(negated);
        if (!found || ATOM::Predicates.getArity(plain) != arity) continue;
        if (ATOM::Predicates.getType(plain) == PREDICATE_NAMES::UNDEF ||
            ATOM::Predicates.getType(negated) == PREDICATE_NAMES::UNDEF)
            continue;
        TERMS args;
        for (unsigned i = 0; i < arity; ++i) args.push_back(TERM::variable(i));
        TERM world = freshVariable(arity);
        CONJUNCTION both;
        both.add(positive(ATOM(plain, args)));
        both.add(positive(ATOM(negated, args)));
        RULE rule;
        rule.head.push_back(auxAtom("_notobs", world));
        addWorldLiterals(rule.body, both, world);
        idb.push_back(std::move(rule));
    }
}

void addReiterFailures(RULES& idb, size_t nConstraints, const std::vector<WEIGHTEDATOM>& hypotheses,
                       const std::vector<LITERAL>& observations)
{
    TERM w = TERM::variable(0);
    for (const LITERAL& o : observations) {
        if (o.negative)
            addRule(idb, {auxAtom("_notobs", w)}, {positive(auxAtom("_hyp", w)), positive(worldAtom(o.atom, w))});
        else
            addRule(idb, {worldAtom(o.atom, w)}, {positive(auxAtom("_hyp", w))});
    }
    for (size_t c = 0; c < nConstraints; ++c) {
        const CONJUNCTION& body = Constraints[c].body;
        TERM world = freshVariable(variablesUsed({}, body));
        RULE rule;
        rule.head.push_back(auxAtom("_notobs", world));
        addWorldLiterals(rule.body, body, world);
        idb.push_back(std::move(rule));
    }
    // A world that needs an abnormality it does not choose fails.
    for (size_t i = 1; i <= hypotheses.size(); ++i)
        addRule(idb, {auxAtom("_notobs", w)},
                {positive(worldAtom(hypotheses[i - 1].atom, w)), positive(auxAtom("_hyp", w)),
                 negative(auxAtom("_sol1", positionTerm(i), w))});
}

// A world that no longer explains an observation fails.
void addAbductiveFailures(RULES& idb, const std::vector<LITERAL>& observations)
{
    TERM w = TERM::variable(0);
    for (const LITERAL& o : observations)
        addRule(idb, {auxAtom("_notobs", w)}, {positive(auxAtom("_hyp", w)), negative(worldAtom(o.atom, w))});
}

}  // namespace

TERM positionTerm(size_t position) { return TERM::constant(std::to_string(position)); }

ATOM auxAtom(const std::string& name, TERMS args)
{
    return ATOM(name, &args, PREDICATE_NAMES::IDB);
}
ATOM auxAtom(const std::string& name, const TERM& t1) { return auxAtom(name, TERMS{t1}); }
ATOM auxAtom(const std::string& name, const TERM& t1, const TERM& t2) { return auxAtom(name, TERMS{t1, t2}); }

unsigned variablesUsed(const TDISJUNCTION<ATOM>& head, const CONJUNCTION& body)
{
    unsigned used = 0;
    auto scan = [&used](const ATOM& atom) {
        for (const TERM& t : atom.getParams())
            if (t.isVar() && t.index + 1 > used) used = t.index + 1;
    };
    for (const ATOM& a : head) scan(a);
    for (const LITERAL& l : body) scan(l.atom);
    return used;
}

void AddMinimalityCheck(RULES& idb, size_t nRules, size_t nConstraints, const std::vector<WEIGHTEDATOM>& hypotheses,
                        const std::vector<LITERAL>& observations, bool reiter)
{
    size_t n = hypotheses.size();
    copyTheory(idb, nRules);
    addChain(idb, n);
    if (reiter) addReiterFailures(idb, nConstraints, hypotheses, observations);
    else addAbductiveFailures(idb, observations);
    addWorldConsistency(idb);
    TERM w = TERM::variable(0);
    for (size_t i = 1; i <= n; ++i) {
        addRule(idb, {auxAtom("_hyp", positionTerm(i))});
        addRule(idb, {auxAtom("_succ", positionTerm(i - 1), positionTerm(i))});
    }
    // A chosen hypothesis holds in every world that keeps it.
    for (size_t i = 1; i <= n; ++i)
        addRule(idb, {worldAtom(hypotheses[i - 1].atom, w)}, {positive(auxAtom("_sol1", positionTerm(i), w))});
}
