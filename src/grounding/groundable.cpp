// Checks made before instantiation. The parser already rejects unsafe
// statements and statements with too many variables; rewritings and front
// ends also produce statements, so the grounder verifies what it relies on
// and stops with a message rather than crash or lose instances.
#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "core/aggregate.h"
#include "grounding/grounding.h"

namespace {

// Variables bound by the body: positive ordinary literals and arithmetic
// built-ins bind theirs, an equality binds a side whose other side is a
// constant or bound (to a fixpoint, so chains of equalities bind).
uint64_t boundVariables(const CONJUNCTION& body)
{
    uint64_t bound = 0;
    for (auto l = body.pos_begin(); l != body.pos_end(); ++l) {
        if (l->atom.isAggregate()) {
            // X = #f{...} computes X.
            const AGGREGATEATOM& a = l->atom.getAggregate();
            if (a.isAssignment && a.lowerGuard.isVar()) bound |= 1ull << a.lowerGuard.index;
            continue;
        }
        unsigned p = l->atom.getIndex();
        if (p >= BUILTIN_COUNT || p > BI_GE) bound |= variablesOf(l->atom.getParams());
    }
    bool changed = true;
    while (changed) {
        changed = false;
        for (auto l = body.pos_begin(); l != body.pos_end(); ++l) {
            if (l->atom.isAggregate() || l->atom.getIndex() != BI_EQ) continue;
            const TERMS& a = l->atom.getParams();
            for (int side = 0; side < 2; ++side) {
                const TERM& x = a[side];
                const TERM& y = a[1 - side];
                if (!x.isVar() || (bound >> x.index & 1)) continue;
                if (!y.isVar() || (bound >> y.index & 1)) {
                    bound |= 1ull << x.index;
                    changed = true;
                }
            }
        }
    }
    return bound;
}

uint64_t neededVariables(const CONJUNCTION& body)
{
    uint64_t needed = 0;
    for (const LITERAL& l : body) {
        if (!l.atom.isAggregate()) {
            needed |= variablesOf(l.atom.getParams());
            continue;
        }
        // Guards and the variables the aggregate shares with the body.
        const AGGREGATEATOM& a = l.atom.getAggregate();
        if (a.lowerGuard.isVar()) needed |= 1ull << a.lowerGuard.index;
        if (a.upperGuard.isVar()) needed |= 1ull << a.upperGuard.index;
        const AGGREGATEFUNCTION& f = a.getFunction();
        if (!f.conjunction.empty())
            needed |= variablesOf(f.conjunction[0].atom.getParams()) & ~variablesOf(f.localVariables);
    }
    return needed;
}

bool tooManyVariables(const CONJUNCTION& body, const TERMS* extra)
{
    auto high = [](const TERMS& terms) {
        for (const TERM& t : terms)
            if (t.isVar() && t.index >= MAX_VARIABLES) return true;
        return false;
    };
    for (const LITERAL& l : body)
        if (!l.atom.isAggregate() && high(l.atom.getParams())) return true;
    return extra && high(*extra);
}

// Reports one statement the grounder cannot take, with its place and as
// the user wrote it where that is known; the run stops after all are named.
void refuse(const char* what, ORIGIN_INDEX origin, void (*print)(std::ostream&, const void*), const void* clause,
            unsigned& refused)
{
    std::ostringstream message;
    message << what;
    std::string written = OriginText(origin);
    if (!written.empty()) message << written;
    else print(message, clause);
    StatementError(origin, message.str());
    ++refused;
}

void printRuleOf(std::ostream& out, const void* c) { printRule(out, *static_cast<const RULE*>(c)); }
void printConstraintOf(std::ostream& out, const void* c) { printConstraint(out, *static_cast<const CONSTRAINT*>(c)); }
void printWeakOf(std::ostream& out, const void* c) { printWeakConstraint(out, *static_cast<const WEAKCONSTRAINT*>(c)); }

}  // namespace

void CheckGroundable(const RULES& rules, const CONSTRAINTS& constraints, const WEAKCONSTRAINTS& weak)
{
    unsigned refused = 0;
    for (const RULE& r : rules) {
        TERMS head;
        for (const ATOM& h : r.head) head.insert(head.end(), h.getParams().begin(), h.getParams().end());
        if (tooManyVariables(r.body, &head)) {
            refuse("Rule contains too many variables: ", r.origin.index, printRuleOf, &r, refused);
            continue;
        }
        uint64_t needed = neededVariables(r.body) | variablesOf(head);
        if (needed & ~boundVariables(r.body)) refuse("Rule is not safe: ", r.origin.index, printRuleOf, &r, refused);
    }
    for (const CONSTRAINT& c : constraints) {
        if (tooManyVariables(c.body, nullptr)) {
            refuse("Constraint contains too many variables: ", c.origin.index, printConstraintOf, &c, refused);
            continue;
        }
        if (neededVariables(c.body) & ~boundVariables(c.body))
            refuse("Constraint is not safe: ", c.origin.index, printConstraintOf, &c, refused);
    }
    for (const WEAKCONSTRAINT& w : weak) {
        TERMS extra{w.weight, w.level};
        if (tooManyVariables(w.body, &extra)) {
            refuse("Weak constraint contains too many variables: ", w.origin.index, printWeakOf, &w, refused);
            continue;
        }
        if ((neededVariables(w.body) | variablesOf(extra)) & ~boundVariables(w.body))
            refuse("Weak constraint is not safe: ", w.origin.index, printWeakOf, &w, refused);
    }
    if (refused != 0) SafeExit(1);
}
