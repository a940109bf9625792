// Aggregate guards, aggregate atoms and the auxiliary rules that stand for
// aggregate conjunctions. Consider "a(Y) :- p(Y), #count{X : q(X,Y)} > 0.":
// the conjunction q(X,Y) needs Y from p(Y), so the auxiliary rule
// aux(Y,X) :- p(Y), q(X,Y). is added and the aggregate counts aux(Y,X).
#include "parser/standardize.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/messages.h"
#include "core/aggregate.h"
#include "parser/safety.h"
#include "parser/statements.h"

namespace {

using TERMSET = std::unordered_set<TERM, TERM_hasher>;

// Variables a literal mentions: the arguments, or an aggregate's guards.
void literalVariables(const LITERAL& l, std::vector<TERM>& out)
{
    out.clear();
    if (l.atom.isAggregate()) {
        const AGGREGATEATOM& a = l.atom.getAggregate();
        if (a.lowerGuard.isVar()) out.push_back(a.lowerGuard);
        if (a.upperGuard.isVar()) out.push_back(a.upperGuard);
        return;
    }
    for (const TERM& t : l.atom.getParams())
        if (t.isVar()) out.push_back(t);
}

bool mentions(const LITERAL& l, const TERM& v)
{
    std::vector<TERM> vars;
    literalVariables(l, vars);
    return std::find(vars.begin(), vars.end(), v) != vars.end();
}

bool isComparison(const ATOM& a) { return !a.isAggregate() && a.getIndex() <= BI_GE; }

// Negative literals, comparisons and aggregates that do not assign cannot
// bind variables.
bool cannotBind(const LITERAL& l)
{
    if (l.negative) return true;
    if (l.atom.isAggregate()) return !l.atom.getAggregate().isAssignment;
    return isComparison(l.atom);
}

// Positive literals that are neither aggregates nor comparisons.
template <class Literals>
void collectBound(const Literals& literals, TERMSET& bound)
{
    for (const LITERAL& l : literals) {
        if (l.negative || l.atom.isAggregate() || isComparison(l.atom)) continue;
        for (const TERM& t : l.atom.getParams())
            if (t.isVar()) bound.insert(t);
    }
}

bool boundIn(const LITERAL& l, const TERMSET& byBody, const TERMSET& byConjunction)
{
    std::vector<TERM> vars;
    literalVariables(l, vars);
    for (const TERM& v : vars)
        if (!byBody.count(v) && !byConjunction.count(v)) return false;
    return true;
}

bool localsFree(const AGGREGATEFUNCTION& f, const CONJUNCTION& body)
{
    for (const TERM& v : f.localVariables) {
        if (!v.isVar()) continue;
        bool inConjunction = false;
        for (const LITERAL& l : f.conjunction) inConjunction = inConjunction || mentions(l, v);
        if (!inConjunction) return false;
        for (const LITERAL& l : body) {
            if (l.atom.isAggregate()) {
                const AGGREGATEATOM& a = l.atom.getAggregate();
                if (a.lowerGuard == v || a.upperGuard == v) return false;
            } else if (mentions(l, v)) {
                return false;
            }
        }
    }
    return true;
}

void sortUnique(std::vector<LITERAL>& group)
{
    std::sort(group.begin(), group.end(), [](const LITERAL& a, const LITERAL& b) { return a.atom < b.atom; });
    group.erase(std::unique(group.begin(), group.end()), group.end());
}

// Canonical tokens of an atom for auxiliary names. An aggregate spells out
// its kind, guards, aggregated terms and conjunction, so that different
// nested aggregates never share a name.
void appendAtomTokens(const ATOM& atom, std::string& name, LOCAL_VARIABLES& vars)
{
    if (!atom.isAggregate()) {
        for (const TERM& t : atom.getParams()) identToToken(t, name, vars);
        return;
    }
    const AGGREGATEATOM& a = atom.getAggregate();
    const AGGREGATEFUNCTION& f = a.getFunction();
    name += '{';
    name += std::to_string(f.type);
    identToToken(a.lowerGuard, name, vars);
    name += a.lowerInclusive ? "<=" : "<";
    identToToken(a.upperGuard, name, vars);
    name += a.upperInclusive ? "<=" : "<";
    if (a.isAssignment) name += '=';
    for (const TERM& t : f.localVariables) identToToken(t, name, vars);
    name += ':';
    for (const LITERAL& l : f.conjunction) {
        if (l.negative) name += '!';
        name += '~';
        name += std::to_string(l.atom.getIndex());
        appendAtomTokens(l.atom, name, vars);
    }
    name += '}';
}

// Auxiliary predicates by their full definition (name and head pattern),
// so that equal aggregates share one and different ones never do.
std::unordered_map<std::string, unsigned> auxiliaryByDefinition;
std::unordered_set<unsigned> definedAuxiliaries;

void addAuxiliaryRule(const ATOM& head, CONJUNCTION body)
{
    RULE rule;
    rule.head.push_back(head);
    rule.body = std::move(body);
    standardizeBody(rule.body);  // aggregates nested in the conjunction
    // The statement being read keeps its variable table: its own checks
    // come after this rule is stored.
    LOCAL_VARIABLES statement = LocalVariables;
    newRule(rule);
    LocalVariables = statement;
}

}  // namespace

GUARD standardizeGuard(const TERM& guard, bool inclusive, bool isLower)
{
    const char* error = nullptr;
    GUARD result{guard, inclusive};
    if (!guard.isVar() && !guard.isInt()) {
        error = "A guard should be a number or a variable";
    } else if (isLower) {
        if (guard.isInt() && guard.getInt() < 0) error = "Lower guard should be greater-or-equal than 0";
        else if (guard.isInt() && !inclusive) {
            if (guard.getInt() >= INT_MAX) error = "Lower guard should be less than MAXINT";
            else result = {TERM::integer(guard.getInt() + 1), true};
        }
    } else {
        if (guard.isInt() && guard.getInt() < 0) error = "Upper guard should be greater-or-equal than 0";
        else if (guard.isInt() && !inclusive) {
            if (guard.getInt() == 0) error = "Upper guard should be greater than 0";
            else result = {TERM::integer(guard.getInt() - 1), true};
        }
    }
    if (error) {
        parseError(error);
        return {TERM::constant("#invalid_guard#"), true};
    }
    return result;
}

ATOM newAggregate(const GUARD& lower, const GUARD& upper, int type, TERMS locals, std::vector<LITERAL> conjunction)
{
    AGGREGATEATOM aggregate;
    if (type == AGGREGATEFUNCTION::ANY || type == AGGREGATEFUNCTION::AVG) {
        // Read by the grammar but without a function: reported, and read
        // on as #count so that parsing can go on to further errors.
        parseError(std::string("Aggregate function ") + AGGREGATEFUNCTION::Names[type] + " is not supported");
        type = AGGREGATEFUNCTION::COUNT;
    }
    aggregate.function.reset(makeAggregateFunction(type, std::move(locals), std::move(conjunction)));
    aggregate.functionIndex = 0;
    aggregate.lowerGuard = lower.first;
    aggregate.lowerInclusive = lower.second;
    aggregate.upperGuard = upper.first;
    aggregate.upperInclusive = upper.second;
    aggregate.isAssignment = lower.first.isVar() && lower.first == upper.first && lower.second == upper.second;
    return ATOM(aggregate);
}

bool checkBinding(const LITERAL& literal, const CONJUNCTION& body, const std::vector<LITERAL>& conjunction)
{
    TERMSET byBody, byConjunction;
    collectBound(body, byBody);
    collectBound(conjunction, byConjunction);
    return boundIn(literal, byBody, byConjunction);
}

bool buildAuxRuleBody(const CONJUNCTION& body, const std::vector<LITERAL>& conjunction, CONJUNCTION& out)
{
    out.clear();
    TERMSET byBody, byConjunction;
    collectBound(body, byBody);
    collectBound(conjunction, byConjunction);
    std::vector<LITERAL> positive, negative;
    auto insert = [&](const LITERAL& l) { (l.negative ? negative : positive).push_back(l); };

    for (const LITERAL& l : conjunction) {
        if (cannotBind(l) && !boundIn(l, byBody, byConjunction)) {
            parseError("Aggregate conjunction is not safe");
            return false;
        }
        insert(l);
    }

    // Terms of the body's non-binding literals and of the conjunction: a
    // binding body literal that shares one of them is needed by the rule.
    TERMSET inNonBinding, inConjunction;
    for (const LITERAL& l : body)
        if (!l.atom.isAggregate() && (l.negative || isComparison(l.atom)))
            inNonBinding.insert(l.atom.getParams().begin(), l.atom.getParams().end());
    for (const LITERAL& l : conjunction)
        if (!l.atom.isAggregate()) inConjunction.insert(l.atom.getParams().begin(), l.atom.getParams().end());

    int bodySafe = -1;  // computed when first needed
    for (const LITERAL& l : body) {
        if (l.atom.isAggregate() || l.atom.getParams().empty()) continue;
        if (l.negative || isComparison(l.atom)) {
            if (boundIn(l, byBody, byConjunction)) {
                insert(l);
                continue;
            }
            if (bodySafe < 0) bodySafe = isSafe(body) ? 1 : 0;
            if (!bodySafe) return false;  // the statement's own check reports it
            continue;
        }
        const TERMS& args = l.atom.getParams();
        bool shares = std::any_of(args.begin(), args.end(), [&](const TERM& t) { return inNonBinding.count(t); });
        if (!shares)
            shares = std::any_of(args.begin(), args.end(), [&](const TERM& t) { return inConjunction.count(t); });
        if (shares) insert(l);
    }

    sortUnique(positive);
    sortUnique(negative);
    std::vector<LITERAL>& all = out.raw();
    all = std::move(positive);
    for (LITERAL& l : negative) all.push_back(std::move(l));
    out.recomputeNegBegin();
    return true;
}

bool buildAuxAtom(const ATOM& aggregateAtom, const CONJUNCTION& body, const CONJUNCTION& auxBody, ATOM& out)
{
    const AGGREGATEFUNCTION& f = aggregateAtom.getAggregate().getFunction();
    LOCAL_VARIABLES vars;  // canonical numbering: first appearance in the name
    std::string name = "aux#";
    for (const TERM& t : f.localVariables) identToToken(t, name, vars);
    for (const LITERAL& l : auxBody) {
        if (l.negative) name += '!';
        name += '~';
        name += std::to_string(l.atom.getIndex());
        appendAtomTokens(l.atom, name, vars);
    }

    // Global variables: those of the conjunction that the rest of the body
    // shares. They are ordered by their canonical number, so the argument
    // order follows from the name alone and not from the order in which
    // the conjunction was written.
    TERMSET inBody;
    for (const LITERAL& l : body)
        if (!l.atom.isAggregate())
            for (const TERM& t : l.atom.getParams())
                if (t.isVar()) inBody.insert(t);
    std::vector<std::pair<unsigned, TERM>> globals;
    TERMSET seen;
    std::vector<TERM> literalVars;
    for (const LITERAL& l : f.conjunction) {
        literalVars.clear();
        if (!l.atom.isAggregate()) literalVars = l.atom.getParams();
        else literalVariables(l, literalVars);
        for (const TERM& t : literalVars) {
            if (!t.isVar() || !inBody.count(t) || seen.count(t)) continue;
            if (std::find(f.localVariables.begin(), f.localVariables.end(), t) != f.localVariables.end()) continue;
            seen.insert(t);
            auto canonical = vars.names.find(std::to_string(t.index));
            unsigned number = canonical != vars.names.end() ? canonical->second : UINT_MAX;
            globals.emplace_back(number, t);
        }
    }
    std::stable_sort(globals.begin(), globals.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TERMS args;
    for (const auto& g : globals) args.push_back(g.second);
    args.insert(args.end(), f.localVariables.begin(), f.localVariables.end());
    name += '|';
    name += std::to_string(args.size());

    std::string definition = name + '@';
    for (const TERM& t : args) identToToken(t, definition, vars);
    auto known = auxiliaryByDefinition.find(definition);
    if (known != auxiliaryByDefinition.end()) {
        out = ATOM(known->second, args);
        return false;
    }
    // A name already taken by a different definition gets a suffix. (A
    // name left from a forgotten program is taken over.)
    std::string chosen = name;
    for (unsigned n = 1;; ++n) {
        auto [index, found] = ATOM::Predicates.find(chosen);
        if (!found || !definedAuxiliaries.count(index)) break;
        chosen = name + '#' + std::to_string(n);
    }
    out = ATOM(chosen, &args, PREDICATE_NAMES::IDB);
    auxiliaryByDefinition.emplace(definition, out.getIndex());
    definedAuxiliaries.insert(out.getIndex());
    return true;
}

void forgetAuxiliaryPredicates()
{
    auxiliaryByDefinition.clear();
    definedAuxiliaries.clear();
}

void standardizeBody(CONJUNCTION& body)
{
    // A statement with too many variables is rejected anyway; no auxiliary
    // rule is made for it.
    if (LocalVariables.count > MAX_VARIABLES) return;
    for (size_t i = 0; i < body.size(); ++i) {
        if (!body[i].atom.isAggregate()) continue;
        AGGREGATEFUNCTION& f = body[i].atom.getAggregate().getFunction();
        if (!localsFree(f, body)) {
            parseError("Variables to be aggregated over must be free");
            continue;
        }
        CONJUNCTION auxBody;
        if (!buildAuxRuleBody(body, f.conjunction, auxBody)) continue;
        if (auxBody.size() == 1 && !auxBody[0].atom.isAggregate()) {
            const TERMS& args = auxBody[0].atom.getParams();
            bool onlyLocal = std::all_of(args.begin(), args.end(), [&](const TERM& t) {
                return !t.isVar() ||
                       std::find(f.localVariables.begin(), f.localVariables.end(), t) != f.localVariables.end();
            });
            if (onlyLocal) continue;  // the conjunction is a single atom already
        }
        ATOM aux;
        if (buildAuxAtom(body[i].atom, body, auxBody, aux)) addAuxiliaryRule(aux, std::move(auxBody));
        AGGREGATEFUNCTION& g = body[i].atom.getAggregate().getFunction();
        g.conjunction.clear();
        g.conjunction.emplace_back(std::move(aux), false);
        g.recomputeFirstNegative();
    }
}

namespace {

void replaceIn(TERMS& terms, const TERM& by, const TERM& what)
{
    for (TERM& t : terms)
        if (t == what) t = by;
}

}  // namespace

void substitute(CONJUNCTION& body, const TERM& by, const TERM& what)
{
    for (LITERAL& l : body) {
        if (!l.atom.isAggregate()) {
            replaceIn(l.atom.getParams(), by, what);
            continue;
        }
        AGGREGATEATOM& a = l.atom.getAggregate();
        for (LITERAL& inner : a.getFunction().conjunction)
            if (!inner.atom.isAggregate()) replaceIn(inner.atom.getParams(), by, what);
        bool replaced = false;
        if (a.lowerGuard == what) a.lowerGuard = by, replaced = true;
        if (a.upperGuard == what) a.upperGuard = by, replaced = true;
        // A guard that became a constant is tested, no longer assigned.
        if (replaced && !by.isVar()) a.isAssignment = false;
    }
}

void bindTermOfBuiltinEquality(DISJUNCTION* head, CONJUNCTION& body, const std::set<unsigned>& keep)
{
    for (size_t i = 0; i < body.size(); ++i) {
        const LITERAL& l = body[i];
        if (l.negative || l.atom.isAggregate() || l.atom.getIndex() != BI_EQ || l.atom.getParams().size() != 2)
            continue;
        TERM a = l.atom.getParams()[0], b = l.atom.getParams()[1];
        TERM variable, constant;
        if (a.isVar() && (b.isConst() || b.isInt())) variable = a, constant = b;
        else if (b.isVar() && (a.isConst() || a.isInt())) variable = b, constant = a;
        else continue;
        if (keep.count(variable.index)) continue;
        if (head)
            for (ATOM& h : *head) replaceIn(h.getParams(), constant, variable);
        substitute(body, constant, variable);
    }
}
