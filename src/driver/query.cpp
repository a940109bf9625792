// Query handling before grounding: a ground query becomes constraints that
// keep only the answer sets witnessing it; a non-ground one becomes the
// rule #query(X0, ..., Xm) :- query. whose instances the callbacks collect.
// Built-in and aggregate literals cannot be negated in a constraint, so
// they reach the answer sets through an auxiliary rule instead.
#include "driver/query.h"

#include <iostream>
#include <set>
#include <sstream>

#include "base/messages.h"
#include "base/options.h"
#include "core/aggregate.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "parser/standardize.h"
#include "parser/statements.h"

namespace {

bool isSpecial(const LITERAL& l) { return l.atom.isAggregate() || l.atom.isBuiltin(); }

// The variables of a literal that the query binds: the arguments, or for an
// aggregate its guards and the variables of its conjunction that it does
// not aggregate over.
void freeVariables(const LITERAL& l, std::set<unsigned>& out)
{
    const ATOM& atom = l.atom;
    if (!atom.isAggregate()) {
        for (const TERM& t : atom.getParams())
            if (t.isVar()) out.insert(t.index);
        return;
    }
    const AGGREGATEATOM& aggregate = atom.getAggregate();
    if (aggregate.lowerGuard.isVar()) out.insert(aggregate.lowerGuard.index);
    if (aggregate.upperGuard.isVar()) out.insert(aggregate.upperGuard.index);
    const AGGREGATEFUNCTION& f = aggregate.getFunction();
    std::set<unsigned> local;
    for (const TERM& t : f.localVariables)
        if (t.isVar()) local.insert(t.index);
    for (const LITERAL& c : f.conjunction)
        for (const TERM& t : c.atom.getParams())
            if (t.isVar() && !local.count(t.index)) out.insert(t.index);
}

bool literalIsGround(const LITERAL& l)
{
    std::set<unsigned> vars;
    freeVariables(l, vars);
    return vars.empty();
}

// Aggregates in a rule body must be standardized like those of rules read
// from input; errors are reported by the standardization itself.
bool standardized(CONJUNCTION& body)
{
    bool hasAggregate = false;
    for (const LITERAL& l : body) hasAggregate |= l.atom.isAggregate();
    if (!hasAggregate) return true;
    unsigned errorsBefore = parser_errors;
    bool internal = ParserStateInternal;
    ParserStateInternal = true;
    // The messages concern the user's query, not generated text: they are
    // collected and reported as such.
    std::ostringstream messages;
    std::streambuf* previous = std::cerr.rdbuf(messages.rdbuf());
    standardizeBody(body);
    std::cerr.rdbuf(previous);
    ParserStateInternal = internal;
    if (parser_errors == errorsBefore) return true;
    std::istringstream lines(messages.str());
    const std::string prefix = "Internal parser invocation: ";
    for (std::string line; std::getline(lines, line);) {
        if (line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        ReportError("Query: " + line);
    }
    return false;
}

CONSTRAINT singleLiteralConstraint(const LITERAL& l)
{
    CONJUNCTION body;
    body.add(l);
    CONSTRAINT constraint(body);
    constraint.origin.index = QueryOrigin;
    return constraint;
}

// Adds `head :- body.` for the given literals and returns the head atom.
bool addAuxiliaryRule(const char* name, const TERMS& args, CONJUNCTION body, ATOM& head)
{
    if (!standardized(body)) return false;
    head = ATOM(name, args.empty() ? nullptr : &args, PREDICATE_NAMES::IDB);
    RULE rule;
    rule.head.push_back(head);
    rule.body = std::move(body);
    rule.origin.index = QueryOrigin;
    IDB.push_back(std::move(rule));
    return true;
}

}  // namespace

bool HandleQuery()
{
    SafeExitHook = QueryExitHook;
    if (!Query) {
        if (isQueryFrontend(OptionFrontend)) {
            ReportError("No query supplied. Cannot continue.");
            return false;
        }
        return true;
    }

    std::set<unsigned> variables;
    bool hasSpecial = false;
    for (const LITERAL& l : *Query) {
        freeVariables(l, variables);
        hasSpecial |= isSpecial(l);
    }
    IsQueryGround = variables.empty();

    if (!isQueryFrontend(OptionFrontend) && !IsQueryGround) {
        ReportError(QueryLocation + "Non-ground queries are only supported with brave and cautious reasoning.");
        return false;
    }

    if (IsQueryGround && hasSpecial) {
        // Only answer sets in which the query holds (plain, brave), or
        // fails (cautious), survive: `#query :- query.` decides which.
        ATOM head;
        if (!addAuxiliaryRule("#query", TERMS(), *Query, head)) return false;
        Constraints.push_back(singleLiteralConstraint(LITERAL(head, OptionFrontend != FRONTEND_CAUTIOUS)));
        return true;
    }

    if (OptionFrontend != FRONTEND_CAUTIOUS) {
        CONJUNCTION specialGround;
        for (const LITERAL& l : *Query) {
            if (!literalIsGround(l)) continue;
            if (isSpecial(l)) specialGround.add(l);
            else Constraints.push_back(singleLiteralConstraint(LITERAL(l.atom, !l.negative)));
        }
        if (!specialGround.empty()) {
            ATOM head;
            if (!addAuxiliaryRule("#queryground", TERMS(), specialGround, head)) return false;
            Constraints.push_back(singleLiteralConstraint(LITERAL(head, true)));
        }
        if (IsQueryGround) return true;
    } else if (IsQueryGround) {
        CONJUNCTION body;
        for (const LITERAL& l : *Query) body.add(l);
        Constraints.push_back(CONSTRAINT(body));
        Constraints.back().origin.index = QueryOrigin;
        return true;
    }

    // Non-ground: #query over the query's variables in index order. A
    // variable that only an aggregate ranges over is not one of them.
    unsigned m = *variables.rbegin();
    TERMS args;
    for (unsigned i = 0; i <= m; ++i)
        if (variables.count(i)) args.push_back(TERM::variable(i));
    ATOM head;
    if (!addAuxiliaryRule("#query", args, *Query, head)) return false;
    IsIDBGround = false;
    return true;
}
