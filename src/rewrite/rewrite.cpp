// Basic rewriting. It rests on the predicate types left by parsing: a
// predicate still UNDEF occurs in no fact and no rule head, so its atoms
// are false in every answer set. Types are read, never changed, so nothing
// cascades within one pass.
#include "rewrite/rewrite.h"

#include <algorithm>

#include "base/messages.h"
#include "base/options.h"

namespace {

bool isUndefined(const LITERAL& l)
{
    return !l.atom.isAggregate() && l.atom.getType() == PREDICATE_NAMES::UNDEF;
}
bool isBuiltin(const LITERAL& l) { return !l.atom.isAggregate() && l.atom.getType() == PREDICATE_NAMES::BUILTIN; }

// Scans the positive literals: true if one is UNDEF and deleting is on;
// notes built-ins seen before that point.
bool positiveUndefined(const CONJUNCTION& body, bool& hasBuiltins)
{
    bool remove = OptionBasicRewrite && OptionRewriteDeleteRules;
    for (auto l = body.pos_begin(); l != body.pos_end(); ++l) {
        if (remove && isUndefined(*l)) return true;
        if (isBuiltin(*l)) hasBuiltins = true;
    }
    return false;
}

// Removals compact in place, keeping the order: erasing one element at a
// time would be quadratic in a long body or a long program.
void dropUndefinedNegatives(CONJUNCTION& body)
{
    std::vector<LITERAL>& items = body.raw();
    items.erase(std::remove_if(items.begin() + static_cast<std::ptrdiff_t>(body.getNegBegin()), items.end(),
                               isUndefined),
                items.end());
    body.recomputeNegBegin();
}

// a v b :- c, not a.  becomes  b :- c, not a.
void dropNegatedHeadAtoms(RULE& rule)
{
    if (rule.body.negSize() == 0) return;
    auto negated = [&](const ATOM& h) {
        for (auto l = rule.body.neg_begin(); l != rule.body.neg_end(); ++l)
            if (l->atom == h) return true;
        return false;
    };
    rule.head.erase(std::remove_if(rule.head.begin(), rule.head.end(), negated), rule.head.end());
}

// Rewrites one rule; false when it leaves the program (deleted, or turned
// into a constraint).
bool rewriteRule(RULE& rule, CONSTRAINTS& constraints, bool& hasBuiltins)
{
    if (!rule.hasBody()) return true;
    if (positiveUndefined(rule.body, hasBuiltins)) return false;
    if (!OptionBasicRewrite) return true;
    dropUndefinedNegatives(rule.body);
    if (rule.body.empty()) return true;
    dropNegatedHeadAtoms(rule);
    if (!rule.head.empty()) return true;
    constraints.emplace_back(rule.body, false);
    return false;
}

}  // namespace

void BasicRewriting(RULES& rules, CONSTRAINTS& constraints, WEAKCONSTRAINTS& weak, bool& hasBuiltins)
{
    hasBuiltins = false;
    size_t kept = 0;
    for (size_t r = 0; r < rules.size(); ++r) {
        if (!rewriteRule(rules[r], constraints, hasBuiltins)) continue;
        if (kept != r) rules[kept] = std::move(rules[r]);
        ++kept;
    }
    rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(kept), rules.end());
    kept = 0;
    for (size_t c = 0; c < constraints.size(); ++c) {
        CONSTRAINT& constraint = constraints[c];
        if (positiveUndefined(constraint.body, hasBuiltins)) continue;
        if (OptionBasicRewrite) {
            dropUndefinedNegatives(constraint.body);
            // Violated whatever the answer set. Under -instantiate the
            // grounder reports it like any other violated constraint.
            if (constraint.body.empty() && !OptionInstantiate) SafeExit(0);
        }
        if (kept != c) constraints[kept] = std::move(constraints[c]);
        ++kept;
    }
    constraints.erase(constraints.begin() + static_cast<std::ptrdiff_t>(kept), constraints.end());
    for (const WEAKCONSTRAINT& w : weak)
        for (auto l = w.body.pos_begin(); l != w.body.pos_end(); ++l)
            if (isBuiltin(*l)) hasBuiltins = true;
}

bool BasicRewriting()
{
    bool hasBuiltins = false;
    BasicRewriting(IDB, Constraints, WConstraints, hasBuiltins);
    return hasBuiltins;
}
