// The steps of the stability check: the candidate set U, its reduction to
// the greatest unfounded subset, the transformation of the rules into an
// instance whose models are the unfounded subsets of U, and the monolithic,
// per-component and inner checks built from them.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "check/check.h"
#include "check/check_graph.h"
#include "check/rule_factory.h"
#include "core/ginterpret.h"
#include "core/program.h"

// Inner algorithms: 0 the linear reduction alone (head-cycle-free), 2 the
// satisfiability solver.
using MCM_MODE = unsigned;
constexpr MCM_MODE MC_LINEAR = 0;
constexpr MCM_MODE MC_SAT = 2;

// Where the current IsStable call wants its unfounded set; null outside a
// call or when the caller gave none.
extern GATOMSET* CheckUnfoundedSetOut;
extern bool* CheckUnfoundedSetKnownOut;

// Raises worst to the duration of its scope, in seconds, when that is larger.
class WORST_TIME {
public:
    explicit WORST_TIME(long double& worst) : worst(worst), start(std::chrono::steady_clock::now()) {}
    ~WORST_TIME();
    WORST_TIME(const WORST_TIME&) = delete;
    WORST_TIME& operator=(const WORST_TIME&) = delete;

private:
    long double& worst;
    std::chrono::steady_clock::time_point start;
};

inline const GRULE& ruleOf(const GRULE& rule) { return rule; }
inline const GRULE& ruleOf(const GRULE* rule) { return *rule; }
inline bool isTrueOrMBT(TruthValue v) { return v >= TV_MUST_BE_TRUE; }

constexpr uint32_t NO_ATOM = UINT32_MAX;

// No body literal of rule is false in I.
inline bool bodyNotFalse(const GRULE& rule, const GINTERPRET& I)
{
    for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l)
        if (I.values[l->atom.getIndex()] == TV_FALSE) return false;
    for (auto l = rule.body.neg_begin(); l != rule.body.neg_end(); ++l)
        if (isTrueOrMBT(I.values[l->atom.getIndex()])) return false;
    return true;
}

// The only atom that rule can support: its single true or must-be-true
// head atom (repetitions allowed), else NO_ATOM.
inline uint32_t soleTrueHead(const GRULE& rule, const GINTERPRET& I)
{
    uint32_t sole = NO_ATOM;
    for (const GATOM& h : rule.head) {
        if (!isTrueOrMBT(I.values[h.getIndex()])) continue;
        if (sole != NO_ATOM && sole != h.getIndex()) return NO_ATOM;
        sole = h.getIndex();
    }
    return sole;
}

// Candidate atoms: true or must-be-true, not aggregate atoms. Returns |U|.
unsigned buildCandidateSet(const GINTERPRET& I, GATOMSET& U);

// One reduction sweep over program (a GRULES or a CHECK_PROGRAM): removes
// from U each head atom that a rule supports from outside U (no body
// literal false, no positive body atom in U, no other true or must-be-true
// head atom). True when it removed an atom.
template <class P>
bool R(const P& program, const GINTERPRET& I, GATOMSET& U, unsigned& sizeOfU);

// The fixpoint of R in time linear in the program: what remains of U is its
// greatest subset that no rule supports from outside.
template <class P>
void reduceToFixpoint(const P& program, const GINTERPRET& I, GATOMSET& U, unsigned& sizeOfU);

// Adds the transformed form of rule, or returns false when the rule cannot
// constrain an unfounded subset of U (a body literal false, a positive body
// atom in its own head, a true head atom outside U, or no true head atom).
// forSatisfiability: head = positive body atoms in U, body = true head atoms
// ("if the set holds every true head atom it holds a body atom"); else head
// = true head atoms, body = positive body atoms in U.
bool addTransformedRule(const GRULE& rule, const GINTERPRET& I, const GATOMSET& U, RULE_FACTORY<GRULE>& factory,
                        bool forSatisfiability);

// The instance for the solver: first the disjunction of the atoms of U that
// are in checkAtoms or must-be-true, then one transformed rule per relevant
// rule of program. Returns the number of relevant rules.
template <class P>
unsigned TransformAllRules(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms, const GATOMSET& U,
                           GRULES& newRules, GCONSTRAINTS& newConstraints);

// The same instance as TransformAllRules, written straight as solver
// clauses (run_satz_clauses form, variable of atom a = varOf[a], 1-based):
// the clauses of transformed rules in program order, then those of
// transformed constraints, exactly as the solver would build them from the
// rule vectors. candidates receives the atoms of the first clause.
// Returns the number of relevant rules.
template <class P>
unsigned TransformAllRulesToClauses(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                                    const GATOMSET& U, const unsigned* varOf, std::vector<GATOM>& candidates,
                                    std::vector<int>& clauses);

// True when program has no unfounded subset of U (of size sizeOfU) that
// contains a check or must-be-true atom. Every atom of U must head a rule
// of program (true of the cyclic components it is used for). Writes a
// found set to the outputs of the current call.
bool ExecuteInnerMCAlgorithm(const CHECK_PROGRAM& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                             const GATOMSET& U, unsigned sizeOfU, unsigned algorithm);

// The whole program at once. depgraph may be null: the ground graph then
// counts as head-cycle-free only when algorithm is MC_LINEAR.
bool IsUnfoundedFree_Monolithic(CHECK_GRAPH* depgraph, const GRULES& rules, const GINTERPRET& I,
                                const GATOMSET& checkAtoms, bool reduceFirst, int algorithm);

// One component of the ground graph, over its own rules.
bool IsComponentStable(CHECK_GRAPH& depgraph, const GINTERPRET& I, const GATOMSET& checkAtoms, unsigned component,
                       MCM_MODE algorithm);

// The reduct-based alternative (mode 5).
bool IsUnfoundedFree_Reduct(const GRULES& rules, const GINTERPRET& I, const GATOMSET& checkAtoms);
