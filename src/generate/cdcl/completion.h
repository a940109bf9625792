// The ground program as clauses: Clark's completion of the shifted program
// (a disjunctive rule h1 v h2 :- B becomes h1 :- B, not h2 and
// h2 :- B, not h1, exact without head cycles; with them, every answer set
// is still a model of it), with a
// variable per distinct rule body, the constraints, and a literal per weak
// constraint that holds exactly when its body does.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/cdcl/solver.h"
#include "generate/flat_program.h"
#include "generate/ground_components.h"

namespace cdcl {

// A shifted rule whose head lies in a cyclic component: what the
// unfounded-set check needs of it. In a component with head cycles the
// body is shifted only over the head atoms of other components: another
// head atom of the component may belong to the unfounded set sought, and
// the rule may then support its head from outside that set.
struct CyclicRule {
    Var head;
    Lit body;                    // true exactly when the (shifted) body holds
    uint32_t rule;               // in the flat program
    uint32_t posBegin, posEnd;   // its positive body atoms of the head's component, in Completion::posAtoms
    uint32_t aggregateEnd;       // [posEnd, aggregateEnd): its aggregate atoms of that component
};

struct Completion {
    Lit trueLit = NO_LIT;
    std::vector<CyclicRule> cyclicRules;
    std::vector<Var> posAtoms;
    std::vector<uint8_t> cyclicAtom;     // per atom: in a cyclic component, defined by rules
    std::vector<uint8_t> cyclicAggregate;  // per atom: an aggregate atom in a cyclic component
    std::vector<Lit> weakBody;           // per weak constraint of the flat program
    uint32_t bodyVariables = 0;
};

// Atom n becomes variable n. False when the clauses are inconsistent.
bool buildCompletion(const FLAT_PROGRAM& program, uint32_t atomCount, const std::vector<uint8_t>& isAggregateAtom,
                     const GROUND_COMPONENTS& components, Solver& solver, Completion& out);

}  // namespace cdcl
