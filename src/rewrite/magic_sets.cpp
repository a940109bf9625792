// Magic sets. Consider the query path(a,c)? over
//   path(X,Y) :- edge(X,Y).   path(X,Y) :- edge(X,Z), path(Z,Y).
// Both arguments of path are bound when the query calls it, so the rules are
// copied for path#bb; the magic rule _path#bb(Z,Y) :- _path#bb(X,Y), edge(X,Z).
// and the seed _path#bb(a,c). collect the pairs the query needs, and every
// path#bb rule gets _path#bb(X,Y) as its first body literal. Grounding then
// derives only paths that end in c and start where a can reach.
#include "rewrite/magic_sets.h"

#include <iostream>
#include <map>
#include <utility>

#include "base/messages.h"
#include "core/aggregate.h"
#include "depgraph/depgraph.h"
#include "parser/safety.h"

namespace {

// Adorned name -> (unadorned name, adornment). Names are looked up here
// rather than split at a '#', since generated names (aux#..., #query) carry
// a '#' of their own.
std::map<std::string, std::pair<std::string, std::string>> AdornedNames;

bool isIDB(const ATOM& atom) { return !atom.isAggregate() && atom.getType() == PREDICATE_NAMES::IDB; }
bool isEDB(const ATOM& atom) { return !atom.isAggregate() && atom.getType() == PREDICATE_NAMES::EDB; }
bool isBuiltinAtom(const ATOM& atom) { return !atom.isAggregate() && atom.getType() == PREDICATE_NAMES::BUILTIN; }
bool hasArguments(const ATOM& atom) { return !atom.isAggregate() && atom.arity() > 0; }

bool isBoundTerm(const TERM& t, const BOUND_VARIABLES& bound) { return !t.isVar() || bound.count(t.index); }

// The variables a literal needs from elsewhere: its arguments, or for an
// aggregate its guards and the variables of its conjunction that it does not
// range over.
void literalVariables(const ATOM& atom, std::vector<unsigned>& out)
{
    if (!atom.isAggregate()) {
        for (const TERM& t : atom.getParams())
            if (t.isVar()) out.push_back(t.index);
        return;
    }
    const AGGREGATEATOM& aggregate = atom.getAggregate();
    if (aggregate.lowerGuard.isVar()) out.push_back(aggregate.lowerGuard.index);
    if (aggregate.upperGuard.isVar()) out.push_back(aggregate.upperGuard.index);
    const AGGREGATEFUNCTION& f = aggregate.getFunction();
    BOUND_VARIABLES local;
    for (const TERM& t : f.localVariables)
        if (t.isVar()) local.insert(t.index);
    for (const LITERAL& c : f.conjunction)
        for (const TERM& t : c.atom.getParams())
            if (t.isVar() && !local.count(t.index)) out.push_back(t.index);
}

bool allVariablesBound(const ATOM& atom, const BOUND_VARIABLES& bound)
{
    std::vector<unsigned> variables;
    literalVariables(atom, variables);
    for (unsigned v : variables)
        if (!bound.count(v)) return false;
    return true;
}

void recordName(const std::string& name, MAGIC_NAMES& seen, MAGIC_STACK& stack)
{
    if (seen.insert(name).second) stack.push_back(name);
}

std::string adornmentFor(const ATOM& atom, const BOUND_VARIABLES& bound)
{
    std::string adornment;
    for (const TERM& t : atom.getParams()) adornment += isBoundTerm(t, bound) ? 'b' : 'f';
    return adornment;
}

bool adornmentHasBound(const ATOM& atom) { return getAdornment(atom).find('b') != std::string::npos; }

RULE ruleOf(const ATOM& head, const std::vector<LITERAL>& body)
{
    RULE rule;
    rule.head.push_back(head);
    for (const LITERAL& l : body) rule.body.add(l);
    return rule;
}

// A magic rule whose body cannot bind all its variables loses its
// non-binding literals: the magic set only grows, which keeps the rewriting
// sound. False when even that leaves it unsafe.
bool makeSafe(RULE& rule)
{
    if (isSafe(rule)) return true;
    CONJUNCTION kept;
    for (const LITERAL& l : rule.body)
        if (isBindingLiteral(l)) kept.add(l);
    rule.body = std::move(kept);
    return isSafe(rule);
}

// Dropping the rules the query cannot reach is only sound when no such rule
// can rule out answer sets: `a :- not a.` beside the query's rules leaves no
// answer set at all. A program with recursion through negation may do that.
bool isStratifiedProgram()
{
    DEPGRAPH<ATOM, RULE, CONSTRAINT> graph(IDB, nullptr, DG_BY_PREDICATE | DG_ALL_EDGES | DG_SPECIAL_ORDERING);
    for (unsigned c = 0; c < graph.getComponentsCount(); ++c)
        if (!graph.isStratified(c)) return false;
    return true;
}

void refuse() { ReportError("It is not possible to apply the Magic Sets optimization."); }

// Index of IDB rules by the predicate of their first head atom.
std::vector<std::vector<size_t>> RulesByHead;

void indexRulesByHead()
{
    RulesByHead.assign(ATOM::Predicates.size(), {});
    for (size_t i = 0; i < IDB.size(); ++i)
        if (!IDB[i].head.empty()) RulesByHead[IDB[i].head.front().getIndex()].push_back(i);
}

}  // namespace

std::string getUnadornedName(const std::string& name)
{
    auto it = AdornedNames.find(name);
    return it == AdornedNames.end() ? name : it->second.first;
}

std::string getAdornment(const ATOM& atom)
{
    if (atom.isAggregate()) return "";
    auto it = AdornedNames.find(atom.getPredicateName());
    return it == AdornedNames.end() ? "" : it->second.second;
}

ATOM buildAdornedAtom(const ATOM& atom, const std::string& adornment)
{
    std::string name = atom.getPredicateName() + "#" + adornment;
    auto [index, ok] = ATOM::Predicates.add(name, atom.arity(), atom.getType());
    (void)ok;
    // Copies of a hidden auxiliary predicate stay hidden.
    if (atom.isInternal()) ATOM::Predicates.setInternal(index, true);
    AdornedNames.emplace(name, std::make_pair(atom.getPredicateName(), adornment));
    return ATOM(index, atom.getParams());
}

ATOM magic(const ATOM& adornedAtom)
{
    std::string adornment = getAdornment(adornedAtom);
    TERMS args;
    for (size_t i = 0; i < adornment.size(); ++i)
        if (adornment[i] == 'b') args.push_back(adornedAtom.getParams()[i]);
    std::string name = "_" + adornedAtom.getPredicateName();
    auto [index, ok] = ATOM::Predicates.add(name, static_cast<unsigned>(args.size()), adornedAtom.getType());
    (void)ok;
    if (adornedAtom.isInternal()) ATOM::Predicates.setInternal(index, true);
    return ATOM(index, std::move(args));
}

void getBoundVars(const ATOM& adornedAtom, BOUND_VARIABLES& bound)
{
    std::string adornment = getAdornment(adornedAtom);
    const TERMS& args = adornedAtom.getParams();
    for (size_t i = 0; i < adornment.size() && i < args.size(); ++i)
        if (adornment[i] == 'b' && args[i].isVar()) bound.insert(args[i].index);
}

bool hasBoundTerms(const ATOM& atom, const BOUND_VARIABLES& bound)
{
    if (atom.isAggregate()) return false;
    for (const TERM& t : atom.getParams())
        if (isBoundTerm(t, bound)) return true;
    return false;
}

unsigned getNumberBoundTerms(const ATOM& atom, const BOUND_VARIABLES& bound)
{
    if (atom.isAggregate()) return 0;
    unsigned n = 0;
    for (const TERM& t : atom.getParams()) n += isBoundTerm(t, bound);
    return n;
}

bool isPermissible(const LITERAL& literal, const BOUND_VARIABLES& bound)
{
    const ATOM& atom = literal.atom;
    if (!atom.isAggregate() && atom.arity() == 0) return true;
    if (literal.negative) return allVariablesBound(atom, bound);
    if (atom.isAggregate() || !atom.isBuiltin()) return true;
    switch (atom.getIndex()) {
    case BI_EQ:
    case BI_PLUS:
    case BI_TIMES:
        return hasBoundTerms(atom, bound);
    case BI_INT:
    case BI_SUCC:
        return false;
    default:
        return allVariablesBound(atom, bound);
    }
}

bool isPreferable(const LITERAL& bestLiteral, const LITERAL& candidateLiteral, const BOUND_VARIABLES& bound)
{
    const ATOM& best = bestLiteral.atom;
    const ATOM& candidate = candidateLiteral.atom;
    if (isEDB(best) && best.arity() == 0) return true;
    if (isEDB(candidate) && candidate.arity() == 0) return false;
    if (isIDB(candidate) && candidate.arity() == 0) return true;
    if (isIDB(best) && best.arity() == 0) return false;
    bool bestBound = hasBoundTerms(best, bound), candidateBound = hasBoundTerms(candidate, bound);
    bool bestKept = isEDB(best) || isBuiltinAtom(best);
    if (bestBound && !candidateBound) return true;
    if (bestBound && candidateBound) {
        if (bestKept) return true;
        if (isIDB(candidate)) return getNumberBoundTerms(best, bound) >= getNumberBoundTerms(candidate, bound);
        return false;
    }
    if (candidateBound) return false;
    return bestKept || isIDB(candidate);
}

void adornAndAddLiteralToBody(const LITERAL& literal, std::vector<LITERAL>& body, MAGIC_NAMES& seen, MAGIC_STACK& stack,
                              const BOUND_VARIABLES& bound)
{
    const ATOM& atom = literal.atom;
    if (atom.isAggregate()) {
        // The rules of the aggregate's conjunction are kept whole: the
        // aggregate needs every element, whatever the rule binds.
        for (const LITERAL& c : atom.getAggregate().getFunction().conjunction)
            if (isIDB(c.atom)) recordName(c.atom.getPredicateName(), seen, stack);
        body.push_back(literal);
        return;
    }
    if (!isIDB(atom)) {
        body.push_back(literal);
        return;
    }
    if (atom.arity() == 0) {
        body.push_back(literal);
        recordName(atom.getPredicateName(), seen, stack);
        return;
    }
    ATOM adorned = buildAdornedAtom(atom, adornmentFor(atom, bound));
    recordName(adorned.getPredicateName(), seen, stack);
    body.emplace_back(std::move(adorned), literal.negative);
}

ADORNED_RULE adornRule(const RULE& rule, const std::string& name, MAGIC_STACK& stack, MAGIC_NAMES& seen)
{
    ADORNED_RULE adorned;
    adorned.origin = rule.origin.index;
    const ATOM& head = rule.head.front();
    if (head.arity() > 0) {
        auto [index, found] = ATOM::Predicates.find(name);
        adorned.head = found ? ATOM(index, head.getParams()) : head;
    } else {
        adorned.head = head;
    }
    if (!rule.hasBody()) return adorned;

    BOUND_VARIABLES bound;
    getBoundVars(adorned.head, bound);
    std::vector<LITERAL> remaining(rule.body.begin(), rule.body.end());
    while (!remaining.empty()) {
        size_t best = remaining.size();
        for (size_t i = 0; i < remaining.size(); ++i) {
            if (!isPermissible(remaining[i], bound)) continue;
            if (best == remaining.size() || !isPreferable(remaining[best], remaining[i], bound)) best = i;
        }
        if (best == remaining.size()) {
            for (const LITERAL& l : remaining) adornAndAddLiteralToBody(l, adorned.body, seen, stack, bound);
            break;
        }
        const LITERAL chosen = remaining[best];
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
        adornAndAddLiteralToBody(chosen, adorned.body, seen, stack, bound);
        if (hasArguments(chosen.atom) && hasBoundTerms(chosen.atom, bound))
            for (const TERM& t : chosen.atom.getParams())
                if (t.isVar()) bound.insert(t.index);
    }
    return adorned;
}

void adornSubprogram(const std::string& name, MAGIC_STACK& stack, ADORNED_RULES& rules, MAGIC_NAMES& seen)
{
    auto [base, found] = ATOM::Predicates.find(getUnadornedName(name));
    if (!found || base >= RulesByHead.size()) return;
    for (size_t i : RulesByHead[base]) rules.push_back(adornRule(IDB[i], name, stack, seen));
}

ADORNED_RULES adorn(CONJUNCTION& adornedQuery)
{
    MAGIC_NAMES seen;
    MAGIC_STACK stack;
    ADORNED_RULES rules;
    indexRulesByHead();
    BOUND_VARIABLES none;
    for (const LITERAL& literal : *Query) {
        if (!isIDB(literal.atom)) continue;
        if (literal.atom.arity() == 0) {
            adornedQuery.add(literal);
            recordName(literal.atom.getPredicateName(), seen, stack);
            continue;
        }
        ATOM adorned = buildAdornedAtom(literal.atom, adornmentFor(literal.atom, none));
        recordName(adorned.getPredicateName(), seen, stack);
        adornedQuery.add(LITERAL(std::move(adorned), false));
    }
    while (!stack.empty()) {
        std::string name = std::move(stack.back());
        stack.pop_back();
        adornSubprogram(name, stack, rules, seen);
    }
    return rules;
}

RULES generate(const ADORNED_RULES& adornedRules)
{
    RULES magicRules;
    for (const ADORNED_RULE& rule : adornedRules) {
        // A head called without bound arguments fires for every binding, so
        // the values it passes on need no magic atom of its own; leaving the
        // rule out would leave the magic predicates of its body empty.
        bool restricted = hasArguments(rule.head) && adornmentHasBound(rule.head);
        for (size_t j = 0; j < rule.body.size(); ++j) {
            const LITERAL& l = rule.body[j];
            if (!hasArguments(l.atom) || !adornmentHasBound(l.atom) || l.atom == rule.head) continue;
            size_t end = 0;
            while (!(rule.body[end] == l)) ++end;
            RULE m;
            m.head.push_back(magic(l.atom));
            if (restricted) m.body.add(LITERAL(magic(rule.head), false));
            for (size_t k = 0; k < end; ++k) m.body.add(rule.body[k]);
            m.origin.index = rule.origin;
            magicRules.push_back(std::move(m));
        }
    }
    return magicRules;
}

RULES modify(const ADORNED_RULES& adornedRules)
{
    RULES modified;
    for (const ADORNED_RULE& rule : adornedRules) {
        std::vector<LITERAL> body;
        if (hasArguments(rule.head) && adornmentHasBound(rule.head)) body.emplace_back(magic(rule.head), false);
        body.insert(body.end(), rule.body.begin(), rule.body.end());
        modified.push_back(ruleOf(rule.head, body));
        modified.back().origin.index = rule.origin;
    }
    return modified;
}

RULES buildQueryRules(const CONJUNCTION& adornedQuery)
{
    RULES rules;
    for (const LITERAL& l : adornedQuery) {
        if (getAdornment(l.atom).empty()) continue;
        auto [index, found] = ATOM::Predicates.find(getUnadornedName(l.atom.getPredicateName()));
        if (!found) continue;
        RULE rule;
        rule.head.emplace_back(index, l.atom.getParams());
        rule.body.add(l);
        rules.push_back(std::move(rule));
    }
    return rules;
}

void MagicRewriting()
{
    std::cout.flush();
    bool failed = false;
    bool queryCalls = false;
    if (Query)
        for (const LITERAL& l : *Query) queryCalls |= isIDB(l.atom) && l.atom.arity() > 0;
    if (!queryCalls) {
        ReportError("The query must have at least one not propositional IDB atom.");
        failed = true;
    }
    // Weak constraints read the predicates whose rules would be dropped or
    // renamed, and so decide which answer sets are optimal: like constraints.
    if (!Constraints.empty() || !WConstraints.empty()) {
        ReportError("Magic Sets for constraints are not yet implemented.");
        failed = true;
    }
    for (const RULE& rule : IDB) {
        if (rule.head.size() <= 1) continue;
        ReportError("Magic Sets for disjunctive programs are not yet implemented.");
        refuse();
        return;
    }
    if (!failed && !isStratifiedProgram()) {
        ReportError("Magic Sets for unstratified programs are not yet implemented.");
        failed = true;
    }
    if (failed) {
        refuse();
        return;
    }

    CONJUNCTION adornedQuery;
    ADORNED_RULES adornedRules = adorn(adornedQuery);
    RULES magicRules = generate(adornedRules);
    for (RULE& m : magicRules)
        if (!makeSafe(m)) {
            refuse();
            return;
        }
    for (const LITERAL& l : adornedQuery) {
        if (!hasArguments(l.atom) || getAdornment(l.atom).empty()) continue;
        RULE seed;
        seed.head.push_back(magic(l.atom));
        magicRules.push_back(std::move(seed));
    }
    RULES modified = modify(adornedRules);

    RULES rewritten = buildQueryRules(adornedQuery);
    for (RULE& r : magicRules) rewritten.push_back(std::move(r));
    for (RULE& r : modified) rewritten.push_back(std::move(r));
    IDB = std::move(rewritten);
}
