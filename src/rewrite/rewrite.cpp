// Basic rewriting. It rests on the predicate types left by parsing: a
// predicate still UNDEF occurs in no fact and no rule head, so its atoms
// are false in every answer set. Types are read, never changed, so nothing
// cascades within one pass.
#include "rewrite/rewrite.h"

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

void dropUndefinedNegatives(CONJUNCTION& body)
{
    for (size_t i = body.getNegBegin(); i < body.size();) {
        if (isUndefined(body[i])) body.erase(i);
        else ++i;
    }
}

}  // namespace

void BasicRewriting(RULES& rules, CONSTRAINTS& constraints, WEAKCONSTRAINTS& weak, bool& hasBuiltins)
{
    hasBuiltins = false;
    for (size_t r = 0; r < rules.size();) {
        RULE& rule = rules[r];
        if (!rule.hasBody()) {
            ++r;
            continue;
        }
        if (positiveUndefined(rule.body, hasBuiltins)) {
            rules.erase(rules.begin() + r);
            continue;
        }
        if (!OptionBasicRewrite) {
            ++r;
            continue;
        }
        dropUndefinedNegatives(rule.body);
        if (rule.body.empty()) {
            ++r;
            continue;
        }
        // a v b :- c, not a.  becomes  b :- c, not a.
        for (size_t h = 0; h < rule.head.size();) {
            bool negated = false;
            for (auto l = rule.body.neg_begin(); l != rule.body.neg_end() && !negated; ++l)
                negated = l->atom == rule.head[h];
            if (negated) rule.head.erase(rule.head.begin() + h);
            else ++h;
        }
        if (rule.head.empty()) {
            constraints.emplace_back(rule.body, false);
            rules.erase(rules.begin() + r);
            continue;
        }
        ++r;
    }
    for (size_t c = 0; c < constraints.size();) {
        CONSTRAINT& constraint = constraints[c];
        if (positiveUndefined(constraint.body, hasBuiltins)) {
            constraints.erase(constraints.begin() + c);
            continue;
        }
        if (OptionBasicRewrite) {
            dropUndefinedNegatives(constraint.body);
            // Violated whatever the answer set. Under -instantiate the
            // grounder reports it like any other violated constraint.
            if (constraint.body.empty() && !OptionInstantiate) SafeExit(0);
        }
        ++c;
    }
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
