// The diagnosis program built from the theory, the hypotheses and the
// observations. Consider the theory "o :- h1. o :- h2." with hypotheses h1,
// h2 and the observation o: the rules "h1 :- _sol(1). h2 :- _sol(2).", the
// guess "_sol(1) v _notsol(1). _sol(2) v _notsol(2)." and the constraint
// ":- not o." leave one answer set per diagnosis: {1}, {2} and {1, 2}.
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "frontends/diag_internal.h"
#include "frontends/diagnosis.h"

namespace {

bool isAb(const ATOM& atom) { return !atom.isAggregate() && atom.getPredicateName() == "ab"; }

CONJUNCTION bodyOf(std::initializer_list<LITERAL> literals)
{
    CONJUNCTION body;
    for (const LITERAL& l : literals) body.add(l);
    return body;
}

void addRule(RULES& idb, TDISJUNCTION<ATOM> head, CONJUNCTION body = {})
{
    idb.emplace_back(std::move(head), std::move(body));
}

// What Reiter's diagnosis can handle: abnormalities only as hypotheses and
// only default-negated in the theory (the minimal variant also keeps them
// out of heads and positive bodies, so that dropping an abnormality can
// only make a world less consistent).
void checkReiterTheory(const RULES& idb, size_t nRules, size_t nConstraints,
                       const std::vector<WEIGHTEDATOM>& hypotheses, bool minimal)
{
    for (const WEIGHTEDATOM& h : hypotheses)
        if (!isAb(h.atom))
            ExitWithError("Cannot perform Reiter diagnostic reasoning for hypotheses with predicate different from \"ab\".");
    for (size_t r = 0; r < nRules; ++r) {
        const RULE& rule = idb[r];
        if (minimal) {
            if (rule.head.size() > 1)
                ExitWithError("Cannot perform Reiter subset minimal diagnostic reasoning on disjunctive theories.");
            if (isAb(rule.head.front()))
                ExitWithError("\"ab\" may not be used as a head literal for Reiter subset minimal diagnostic reasoning.");
            for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l)
                if (isAb(l->atom))
                    ExitWithError("\"ab\" may not be used in the positive body for Reiter subset minimal diagnostic reasoning.");
        }
        for (auto l = rule.body.neg_begin(); l != rule.body.neg_end(); ++l)
            if (!isAb(l->atom))
                ExitWithError("Cannot perform Reiter diagnostic reasoning for theories with negative body literals "
                              "different from \"ab\".");
    }
    for (size_t c = 0; c < nConstraints; ++c) {
        const CONJUNCTION& body = Constraints[c].body;
        for (auto l = body.neg_begin(); l != body.neg_end(); ++l)
            if (!isAb(l->atom))
                ExitWithError("Cannot perform Reiter diagnostic reasoning for theories with constraints with negative "
                              "body literals different from \"ab\".");
        // Consider "x :- not ab(c2). z :- not ab(c1). :- ab(c1), x. :- ab(c2), z.":
        // {} is a diagnosis, yet dropping either abnormality from {c1, c2}
        // violates a constraint, so the check by single removals fails.
        if (minimal)
            for (auto l = body.pos_begin(); l != body.pos_end(); ++l)
                if (isAb(l->atom))
                    ExitWithError("\"ab\" may not be used in the positive body for Reiter subset minimal diagnostic reasoning.");
    }
}

// What subset-minimal abduction can handle: a positive theory, so that a
// world with fewer hypotheses derives less and the check by single
// removals sees every smaller diagnosis. Consider "o :- h1. c :- h2.
// :- not c." with the observation o: {h1, h2} is the only diagnosis, but
// dropping h2 breaks the constraint, not the explanation.
void checkAbductiveTheory(const RULES& idb, size_t nRules, size_t nConstraints,
                          const std::vector<LITERAL>& observations)
{
    for (size_t r = 0; r < nRules; ++r)
        if (idb[r].head.size() > 1)
            ExitWithError("Cannot perform minimal diagnostic reasoning for disjunctive theories -- that task is "
                          "$Sigma^P_3$ hard!");
    bool negation = false;
    for (size_t r = 0; r < nRules; ++r) negation |= idb[r].body.negSize() > 0;
    for (size_t c = 0; c < nConstraints; ++c) negation |= Constraints[c].body.negSize() > 0;
    for (const LITERAL& o : observations) negation |= o.negative;
    if (negation)
        ExitWithError("Minimal diagnostic reasoning not yet implemented for theories with negation or negative "
                      "observations.");
}

// Aggregates are not monotone in general, and their auxiliary rules are not
// copied into the worlds of the minimality check.
void refuseAggregates(const RULES& idb, size_t nRules, size_t nConstraints)
{
    auto hasAggregate = [](const CONJUNCTION& body) {
        for (const LITERAL& l : body)
            if (l.atom.isAggregate()) return true;
        return false;
    };
    bool found = false;
    for (size_t r = 0; r < nRules; ++r) found |= hasAggregate(idb[r].body);
    for (size_t c = 0; c < nConstraints; ++c) found |= hasAggregate(Constraints[c].body);
    if (found) ExitWithError("Cannot perform subset minimal diagnostic reasoning on theories with aggregates.");
}

// h :- _sol(i). for hypothesis i with atom h.
void addGeneralRules(RULES& idb, const std::vector<WEIGHTEDATOM>& hypotheses)
{
    for (size_t i = 1; i <= hypotheses.size(); ++i)
        addRule(idb, {hypotheses[i - 1].atom}, bodyOf({LITERAL(auxAtom("_sol", positionTerm(i)), false)}));
}

// :- h, not _sol(i). An abnormality holds only when it is chosen.
void addReiterConstraints(const std::vector<WEIGHTEDATOM>& hypotheses)
{
    for (size_t i = 1; i <= hypotheses.size(); ++i)
        Constraints.emplace_back(bodyOf({LITERAL(hypotheses[i - 1].atom, false),
                                         LITERAL(auxAtom("_sol", positionTerm(i)), true)}));
}

void addGuess(RULES& idb, size_t n, bool single)
{
    if (!single) {
        for (size_t i = 1; i <= n; ++i)
            addRule(idb, {auxAtom("_sol", positionTerm(i)), auxAtom("_notsol", positionTerm(i))});
        return;
    }
    if (n == 0) ExitWithError("Cannot perform single error diagnostic reasoning without hypotheses.");
    TDISJUNCTION<ATOM> head;
    for (size_t i = 1; i <= n; ++i) head.push_back(auxAtom("_sol", positionTerm(i)));
    addRule(idb, std::move(head));
}

// Every hypothesis whose atom is true costs its weight on level 1.
void addCosts(const std::vector<WEIGHTEDATOM>& hypotheses)
{
    for (const WEIGHTEDATOM& h : hypotheses)
        WConstraints.emplace_back(bodyOf({LITERAL(h.atom, false)}),
                                  TERM::integer(static_cast<int64_t>(h.weight) * 1000), TERM::integer(1));
}

void createReiter(RULES& idb, size_t nRules, size_t nConstraints, const std::vector<WEIGHTEDATOM>& hypotheses,
                  const std::vector<LITERAL>& observations)
{
    bool minimal = FDiag == DIAG_MINIMAL;
    checkReiterTheory(idb, nRules, nConstraints, hypotheses, minimal);
    if (minimal) refuseAggregates(idb, nRules, nConstraints);
    // The observations are part of the system's description: o. holds,
    // not o. forbids o.
    for (const LITERAL& o : observations) {
        if (o.negative) Constraints.emplace_back(bodyOf({LITERAL(o.atom, false)}));
        else addRule(idb, {o.atom});
    }
    addGeneralRules(idb, hypotheses);
    addReiterConstraints(hypotheses);
    addGuess(idb, hypotheses.size(), FDiag == DIAG_SINGLE);
    if (minimal) AddMinimalityCheck(idb, nRules, nConstraints, hypotheses, observations, true);
}

void createAbductive(RULES& idb, size_t nRules, size_t nConstraints, const std::vector<WEIGHTEDATOM>& hypotheses,
                     const std::vector<LITERAL>& observations)
{
    addGeneralRules(idb, hypotheses);
    // An observation must be explained: o forbids not o, not o forbids o.
    for (const LITERAL& o : observations) Constraints.emplace_back(bodyOf({LITERAL(o.atom, !o.negative)}));
    addGuess(idb, hypotheses.size(), FDiag == DIAG_SINGLE);
    if (FDiag == DIAG_MINCOST) addCosts(hypotheses);
    if (FDiag != DIAG_MINIMAL) return;
    checkAbductiveTheory(idb, nRules, nConstraints, observations);
    refuseAggregates(idb, nRules, nConstraints);
    AddMinimalityCheck(idb, nRules, nConstraints, hypotheses, observations, false);
}

}  // namespace

void CreateDiagnosis(RULES& idb, const std::vector<WEIGHTEDATOM>& hypotheses, const std::vector<LITERAL>& observations)
{
    if (Query) ExitWithError("Cannot perform diagnostic reasoning in the presence of a query.");
    size_t nRules = idb.size(), nConstraints = Constraints.size();
    // The callback finds the chosen positions by this predicate, also when
    // no rule mentions it.
    auxAtom("_sol", positionTerm(0));
    if (OptionFrontend == FRONTEND_REITER) createReiter(idb, nRules, nConstraints, hypotheses, observations);
    else createAbductive(idb, nRules, nConstraints, hypotheses, observations);
}
