// Compilation of the objects into one program. Consider
//   bird { fly(X) :- wing(X). }   penguin : bird { -fly(X) :- swim(X). }
// Parsing penguin's rule marked bird's fly(X) defeasible. Here bird's rule
// becomes fly(bird, X) :- wing(X), not __ovr0(bird, X). with
// __ovr0(bird, X) :- __ovrfly(bird, X). and
// __ovrfly(bird, _0) :- -fly(_1, _0), __prec(_1, bird).; penguin gives the
// fact __prec(penguin, bird) and -fly(penguin, X) :- swim(X). So bird's
// conclusion stands wherever no more specific object concludes the opposite.
#include "frontends/inheritance.h"

#include <set>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "frontends/inheritance_literals.h"
#include "parser/statements.h"

namespace {

// Fresh object variables may take a statement past the grounder's limit.
[[noreturn]] void tooManyVariables(const std::string& what, ORIGIN_INDEX origin, const std::string& statement)
{
    ExitWithError(OriginLocation(origin) + what + " contains too many variables after the inheritance rewriting: " +
                  statement);
}

// The statement as the user wrote it where that is known, else as stored.
template <class STATEMENT>
std::string printed(const STATEMENT& statement, void (*print)(std::ostream&, const STATEMENT&))
{
    std::string written = OriginText(statement.origin.index);
    if (!written.empty()) return written;
    std::ostringstream text;
    print(text, statement);
    return text.str();
}

class INHERITANCE_REWRITING {
public:
    explicit INHERITANCE_REWRITING(const std::vector<OID>& objects) : objects(objects) {}
    void run();

private:
    void makeOverriddenFactsRules();
    void addDefaultObjectToFacts();
    void addPrecedence(unsigned object);
    void addOverridePredicates(const OID& object);
    void rewriteFacts(const OID& object);
    void rewriteRule(const OID& object, RULE rule);
    bool isOverridable(const OID& object, const RULE& rule) const;
    void addOverrideRule(const OID& object, RULE& rule);
    void rewriteConstraints();

    const std::vector<OID>& objects;
    OBJECT_PREDICATES predicates;
    RULES rules;  // the new IDB
    unsigned ruleId = 0;
};

void INHERITANCE_REWRITING::run()
{
    makeOverriddenFactsRules();
    predicates.init();
    addDefaultObjectToFacts();
    for (unsigned i = 0; i < objects.size(); ++i) {
        const OID& object = objects[i];
        addPrecedence(i);
        addOverridePredicates(object);
        if (object.facts != &EDB) rewriteFacts(object);
        // The stores are not read again: their rules are moved, not copied.
        for (RULE& rule : *object.rules) rewriteRule(object, std::move(rule));
        object.rules->clear();
    }
    rewriteConstraints();
    IDB = std::move(rules);
}

// A fact that a more specific object contradicts becomes a rule of its
// object, so that it can be blocked: its predicate is defined by rules from
// now on, and every other fact of it becomes a bodiless rule too.
void INHERITANCE_REWRITING::makeOverriddenFactsRules()
{
    for (const OID& object : objects) {
        if (!object.defeasible || !object.facts) continue;
        for (const ATOM& atom : *object.defeasible)
            if (atom.getType() == PREDICATE_NAMES::EDB && object.facts->contains(atom)) makeIDB(atom.getIndex());
    }
}

// The global facts (the default object's) of marked predicates get the
// default object's identifier; every marked slot is rebuilt with the new
// arity, so that later facts fit.
void INHERITANCE_REWRITING::addDefaultObjectToFacts()
{
    const TERM& id = objects[0].id;
    for (unsigned p = BUILTIN_COUNT; p < EDB.slots(); ++p) {
        if (!predicates.carriesObject(p)) continue;
        TUPLESET rows(predicates.arityWithoutObject(p) + 1);
        EDB.forEachIn(p, [&](ATOM&& fact) {
            predicates.addObject(fact, id);
            rows.insert(fact.getParams().data());
        });
        EDB.clearSlot(p);
        EDB.adopt(p, std::move(rows));
    }
}

// __prec(o, a) for every ancestor a of o, each reached once however many
// paths lead to it.
void INHERITANCE_REWRITING::addPrecedence(unsigned object)
{
    const OID& o = objects[object];
    if (!o.parents) return;
    std::vector<char> seen(objects.size(), 0);
    std::vector<unsigned> pending(o.parents->begin(), o.parents->end());
    while (!pending.empty()) {
        unsigned a = pending.back();
        pending.pop_back();
        if (seen[a]) continue;
        seen[a] = 1;
        TERMS args{o.id, objects[a].id};
        EDB.add(ATOM("__prec", &args, PREDICATE_NAMES::EDB));
        if (objects[a].parents) pending.insert(pending.end(), objects[a].parents->begin(), objects[a].parents->end());
    }
}

// __ovrp(o, _0, ..., _{n-1}) :- q(_n, _0, ..., _{n-1}), __prec(_n, o). for
// each predicate p with a defeasible atom in o, q its complement: some more
// specific object concludes the opposite of p(...).
void INHERITANCE_REWRITING::addOverridePredicates(const OID& object)
{
    if (!object.defeasible) return;
    std::set<unsigned> done;
    for (const ATOM& atom : *object.defeasible) {
        unsigned p = atom.getIndex();
        if (!done.insert(p).second) continue;
        unsigned n = predicates.arityWithoutObject(p);
        if (n + 1 > MAX_VARIABLES)
            ExitWithError("Predicate " + atom.getPredicateName() + " has too many arguments for the inheritance rewriting (at most " +
                          std::to_string(MAX_VARIABLES - 1) + ").");
        TERMS headArgs{object.id}, complementArgs{TERM::variable(n)};
        for (unsigned i = 0; i < n; ++i) {
            headArgs.push_back(TERM::variable(i));
            complementArgs.push_back(TERM::variable(i));
        }
        TERMS precArgs{TERM::variable(n), object.id};
        RULE rule;
        rule.head.push_back(ATOM("__ovr" + atom.getPredicateName(), &headArgs, PREDICATE_NAMES::IDB));
        rule.body.add(LITERAL(ATOM(predicates.complement(p), complementArgs), false));
        rule.body.add(LITERAL(ATOM("__prec", &precArgs, PREDICATE_NAMES::EDB), false));
        rules.push_back(std::move(rule));
    }
}

// An object's facts go to EDB with the object's identifier, except those of
// predicates defined by rules, which grounding reads from IDB only.
void INHERITANCE_REWRITING::rewriteFacts(const OID& object)
{
    if (!object.facts) return;
    object.facts->forEach([&](ATOM&& fact) {
        if (fact.getType() == PREDICATE_NAMES::IDB) {
            RULE rule;
            rule.head.push_back(std::move(fact));
            rewriteRule(object, std::move(rule));
            return;
        }
        predicates.addObject(fact, object.id);
        EDB.add(fact);
    });
}

bool INHERITANCE_REWRITING::isOverridable(const OID& object, const RULE& rule) const
{
    if (!object.defeasible || rule.head.empty()) return false;
    for (const ATOM& head : rule.head)
        if (!object.defeasible->count(head)) return false;
    return true;
}

void INHERITANCE_REWRITING::rewriteRule(const OID& object, RULE rule)
{
    bool overridable = isOverridable(object, rule);
    unsigned bound = variableBound(rule);
    if (bound + predicates.freshVariablesNeeded(rule.body) > MAX_VARIABLES) {
        std::string what = &object == &objects[0] ? "Rule" : "Rule of object " + object.id.getName();
        tooManyVariables(what, rule.origin.index, printed<RULE>(rule, printRule));
    }
    for (ATOM& head : rule.head) predicates.addObject(head, object.id);
    predicates.rewriteBody(rule.body, true, bound, rules);
    if (overridable) addOverrideRule(object, rule);
    else rules.push_back(std::move(rule));
}

// Rule N of object o gets "not __ovrN(o, head arguments)", and
// __ovrN(o, ...) :- __ovrp1(o, ...), ..., __ovrpk(o, ...). blocks it where
// every one of its head atoms is overridden.
void INHERITANCE_REWRITING::addOverrideRule(const OID& object, RULE& rule)
{
    TERMS args{object.id};
    RULE blocker;
    for (const ATOM& head : rule.head) {
        const TERMS& own = head.getParams();
        args.insert(args.end(), own.begin() + (predicates.carriesObject(head.getIndex()) ? 1 : 0), own.end());
        unsigned overridden = ATOM::Predicates.find("__ovr" + head.getPredicateName()).first;
        blocker.body.add(LITERAL(ATOM(overridden, own), false));
    }
    ATOM blocked("__ovr" + std::to_string(ruleId++), &args, PREDICATE_NAMES::IDB);
    blocker.head.push_back(blocked);
    blocker.origin = rule.origin;
    rule.body.add(LITERAL(std::move(blocked), true));
    rules.push_back(std::move(rule));
    rules.push_back(std::move(blocker));
}

// A constraint's positive literals hold in any object each; a weak
// constraint's literals read "in some object" whatever their sign, so that
// an atom held by two objects is paid for once.
void INHERITANCE_REWRITING::rewriteConstraints()
{
    for (CONSTRAINT& constraint : Constraints) {
        unsigned bound = variableBound(constraint.body);
        if (bound + predicates.freshVariablesNeeded(constraint.body) > MAX_VARIABLES)
            tooManyVariables("Constraint", constraint.origin.index, printed<CONSTRAINT>(constraint, printConstraint));
        predicates.rewriteBody(constraint.body, true, bound, rules);
    }
    for (WEAKCONSTRAINT& weak : WConstraints) predicates.rewriteBody(weak.body, false, 0, rules);
}

}  // namespace

void InheritanceRewriting(const std::vector<OID>& objects) { INHERITANCE_REWRITING(objects).run(); }
