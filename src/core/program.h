// The process-wide program stores: the parsed program before grounding and
// the residual ground program after it, with their printed forms.
#pragma once

#include <ostream>
#include <vector>

#include "core/atom.h"
#include "core/atomset.h"
#include "core/gatom.h"
#include "core/literal.h"

using LITERAL = TLITERAL<ATOM>;
using CONJUNCTION = TCONJUNCTION<LITERAL>;
using DISJUNCTION = TDISJUNCTION<ATOM>;
using RULE = TRULE<ATOM, LITERAL>;
using CONSTRAINT = TCONSTRAINT<LITERAL>;
using WEAKCONSTRAINT = TWEAKCONSTRAINT<LITERAL>;
using RULES = std::vector<RULE>;
using CONSTRAINTS = std::vector<CONSTRAINT>;
using WEAKCONSTRAINTS = std::vector<WEAKCONSTRAINT>;

using GLITERAL = TLITERAL<GATOM>;
using GCONJUNCTION = TCONJUNCTION<GLITERAL>;
using GDISJUNCTION = TDISJUNCTION<GATOM>;
using GRULE = TRULE<GATOM, GLITERAL>;
using GCONSTRAINT = TCONSTRAINT<GLITERAL>;
using GWEAKCONSTRAINT = TWEAKCONSTRAINT<GLITERAL>;
using GRULES = std::vector<GRULE>;
using GCONSTRAINTS = std::vector<GCONSTRAINT>;
using GWEAKCONSTRAINTS = std::vector<GWEAKCONSTRAINT>;

// Before grounding.
extern VATOMSET EDB;
extern RULES IDB;
extern CONSTRAINTS Constraints;
extern WEAKCONSTRAINTS WConstraints;
extern CONJUNCTION* Query;  // null when the program has no query

// After grounding.
extern GRULES GroundIDB;
extern GCONSTRAINTS GroundConstraints;
extern GWEAKCONSTRAINTS GroundWConstraints;
extern GWEAKCONSTRAINTS ViolatedWConstraints;
extern INTERPRET I;
extern uint64_t MaxWeakConstraintLevel;  // highest level of a ground weak constraint, 0 without

// Cleared by the parser when a statement with variables is read.
extern bool IsIDBGround, IsConstraintsGround, IsWConstraintsGround, IsQueryGround;

// Printed forms. Ground atoms print as their numbers under -satlike.
void printLiteral(std::ostream& out, const LITERAL& l);
void printLiteral(std::ostream& out, const GLITERAL& l);
void printConjunction(std::ostream& out, const CONJUNCTION& body, const char* separator = ", ");
void printConjunction(std::ostream& out, const GCONJUNCTION& body, const char* separator = ", ");
void printRule(std::ostream& out, const RULE& r);    // "h1 v h2 :- b1, not b2."
void printRule(std::ostream& out, const GRULE& r);
void printConstraint(std::ostream& out, const CONSTRAINT& c);  // ":- b1, b2."
void printConstraint(std::ostream& out, const GCONSTRAINT& c);
void printWeakConstraint(std::ostream& out, const WEAKCONSTRAINT& w);  // ":~ b. [W:L]"
void printWeakConstraint(std::ostream& out, const GWEAKCONSTRAINT& w);
// A weight in thousandths: whole units, then ".ddd" only if fractional.
void printWeight(std::ostream& out, int64_t thousandths);
void printGAtom(std::ostream& out, const GATOM& g);

