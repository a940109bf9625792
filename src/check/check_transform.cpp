// The transformation of the ground rules into an instance whose models are
// the unfounded subsets X of U. Consider `a v b. a :- b. b :- a.` with
// U = {a, b}: `a :- b.` gives "b in X implies a in X", and `a v b.`, whose
// true head atoms are both in U, gives "not both in X": only X = {} is left.
#include <algorithm>
#include <cstdint>

#include "check/check_steps.h"

namespace {

std::vector<uint8_t> Listed;  // per atom: already in the first rule

void addCandidate(unsigned a, const GINTERPRET& I, const GATOMSET& checkAtoms, const GATOMSET& U,
                  std::vector<GATOM>& head)
{
    if (Listed[a] || !U.contains(a)) return;
    if (!checkAtoms.contains(a) && I.values[a] != TV_MUST_BE_TRUE) return;
    Listed[a] = 1;
    head.push_back(GATOM::fromIndex(a));
}

// The atoms of U with unproven support, in ascending order. For the whole
// program every atom is looked at; a component's U only holds atoms that
// head one of its rules, so its heads suffice.
void firstRuleAtoms(const GRULES&, const GINTERPRET& I, const GATOMSET& checkAtoms, const GATOMSET& U,
                    std::vector<GATOM>& head)
{
    for (unsigned a = 0; a < GINTERPRET::SIZE; ++a) addCandidate(a, I, checkAtoms, U, head);
}

void firstRuleAtoms(const CHECK_PROGRAM& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                    const GATOMSET& U, std::vector<GATOM>& head)
{
    for (const GRULE* rule : program)
        for (const GATOM& h : rule->head) addCandidate(h.getIndex(), I, checkAtoms, U, head);
    std::sort(head.begin(), head.end());
}

}  // namespace

namespace {

// The rule can constrain an unfounded subset of U: no body literal false, no
// positive body atom in its own head, every true head atom in U, and one.
bool transformedRuleApplies(const GRULE& rule, const GINTERPRET& I, const GATOMSET& U)
{
    // The head first: it is short, and most rules fail on it.
    bool anyTrueHead = false;
    for (const GATOM& h : rule.head) {
        if (!isTrueOrMBT(I.values[h.getIndex()])) continue;
        if (!U.contains(h.getIndex())) return false;
        anyTrueHead = true;
    }
    if (!anyTrueHead) return false;
    const GCONJUNCTION& body = rule.body;
    for (auto l = body.pos_begin(); l != body.pos_end(); ++l) {
        if (I.values[l->atom.getIndex()] == TV_FALSE) return false;
        if (std::find(rule.head.begin(), rule.head.end(), l->atom) != rule.head.end()) return false;
    }
    for (auto l = body.neg_begin(); l != body.neg_end(); ++l)
        if (isTrueOrMBT(I.values[l->atom.getIndex()])) return false;
    return true;
}

std::vector<int> ConstraintClauses;  // scratch of TransformAllRulesToClauses

}  // namespace

bool addTransformedRule(const GRULE& rule, const GINTERPRET& I, const GATOMSET& U, RULE_FACTORY<GRULE>& factory,
                        bool forSatisfiability)
{
    if (!transformedRuleApplies(rule, I, U)) return false;
    const GCONJUNCTION& body = rule.body;

    if (forSatisfiability) {
        for (auto l = body.pos_begin(); l != body.pos_end(); ++l)
            if (U.contains(l->atom.getIndex())) factory.addHead(l->atom);
        for (const GATOM& h : rule.head)
            if (isTrueOrMBT(I.values[h.getIndex()])) factory.addBody(GLITERAL(h, false));
    } else {
        for (const GATOM& h : rule.head)
            if (isTrueOrMBT(I.values[h.getIndex()])) factory.addHead(h);
        for (auto l = body.pos_begin(); l != body.pos_end(); ++l)
            if (U.contains(l->atom.getIndex())) factory.addBody(*l);
    }
    factory.finish();
    return true;
}

template <class P>
unsigned TransformAllRules(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms, const GATOMSET& U,
                           GRULES& newRules, GCONSTRAINTS& newConstraints)
{
    if (Listed.size() < GINTERPRET::SIZE) Listed.resize(GINTERPRET::SIZE, 0);
    GRULE first;
    firstRuleAtoms(program, I, checkAtoms, U, first.head);
    for (const GATOM& a : first.head) Listed[a.getIndex()] = 0;
    newRules.push_back(std::move(first));

    unsigned relevant = 0;
    for (const auto& item : program) {
        RULE_FACTORY<GRULE> factory(newRules, newConstraints);
        if (addTransformedRule(ruleOf(item), I, U, factory, true)) ++relevant;
    }
    return relevant;
}

template unsigned TransformAllRules(const GRULES&, const GINTERPRET&, const GATOMSET&, const GATOMSET&, GRULES&,
                                    GCONSTRAINTS&);
template unsigned TransformAllRules(const CHECK_PROGRAM&, const GINTERPRET&, const GATOMSET&, const GATOMSET&,
                                    GRULES&, GCONSTRAINTS&);

template <class P>
unsigned TransformAllRulesToClauses(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                                    const GATOMSET& U, const unsigned* varOf, std::vector<GATOM>& candidates,
                                    std::vector<int>& clauses)
{
    if (Listed.size() < GINTERPRET::SIZE) Listed.resize(GINTERPRET::SIZE, 0);
    candidates.clear();
    firstRuleAtoms(program, I, checkAtoms, U, candidates);
    clauses.clear();
    for (const GATOM& a : candidates) {
        Listed[a.getIndex()] = 0;
        clauses.push_back(static_cast<int>(varOf[a.getIndex()]));
    }
    clauses.push_back(0);

    // A transformed rule whose head (the positive body atoms in U) is empty
    // is a constraint: the solver takes those after all the rules.
    ConstraintClauses.clear();
    unsigned relevant = 0;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        if (!transformedRuleApplies(rule, I, U)) continue;
        ++relevant;
        size_t begin = clauses.size();
        for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l)
            if (U.contains(l->atom.getIndex())) clauses.push_back(static_cast<int>(varOf[l->atom.getIndex()]));
        std::vector<int>& out = clauses.size() == begin ? ConstraintClauses : clauses;
        for (const GATOM& h : rule.head)
            if (isTrueOrMBT(I.values[h.getIndex()])) out.push_back(-static_cast<int>(varOf[h.getIndex()]));
        out.push_back(0);
    }
    clauses.insert(clauses.end(), ConstraintClauses.begin(), ConstraintClauses.end());
    return relevant;
}

template unsigned TransformAllRulesToClauses(const GRULES&, const GINTERPRET&, const GATOMSET&, const GATOMSET&,
                                             const unsigned*, std::vector<GATOM>&, std::vector<int>&);
template unsigned TransformAllRulesToClauses(const CHECK_PROGRAM&, const GINTERPRET&, const GATOMSET&,
                                             const GATOMSET&, const unsigned*, std::vector<GATOM>&,
                                             std::vector<int>&);
