// The cheap re-check of a known unfounded set while the search backtracks:
// as long as the set stays unfounded at a level, the branch above it cannot
// lead to an answer set either. Consider `a :- b. b :- a. a v c.`: with c
// true, {a, b} is unfounded, since `a v c.` is satisfied by c; it stays so
// at every level where c is still true and stops once c is undone.
#include "check/check.h"
#include "check/check_steps.h"

namespace {

bool hasHeadIn(const GRULE& rule, const GATOMSET& X)
{
    for (const GATOM& h : rule.head)
        if (X.contains(h.getIndex())) return true;
    return false;
}

// True when rule cannot support an atom of X from outside X.
bool isBlocked(const GRULE& rule, const GATOMSET& X, const GINTERPRET& I)
{
    for (const GATOM& h : rule.head)
        if (!X.contains(h.getIndex()) && isTrueOrMBT(I.values[h.getIndex()])) return true;
    for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l) {
        unsigned a = l->atom.getIndex();
        if (X.contains(a) || I.values[a] == TV_FALSE) return true;
    }
    for (auto l = rule.body.neg_begin(); l != rule.body.neg_end(); ++l)
        if (isTrueOrMBT(I.values[l->atom.getIndex()])) return true;
    return false;
}

}  // namespace

bool IsUnfoundedSet(const GATOMSET& X, const GINTERPRET& I, const GRULES& rules,
                    std::vector<const GRULE*>* relevantRules)
{
    for (const GRULE& rule : rules) {
        if (!hasHeadIn(rule, X)) continue;
        if (relevantRules) relevantRules->push_back(&rule);
        if (!isBlocked(rule, X, I)) return false;
    }
    return true;
}

bool IsUnfoundedSet(const GATOMSET& X, const GINTERPRET& I, const std::vector<const GRULE*>& relevantRules)
{
    for (const GRULE* rule : relevantRules)
        if (!isBlocked(*rule, X, I)) return false;
    return true;
}
