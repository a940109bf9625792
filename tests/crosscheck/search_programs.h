// Random programs aimed at the answer-set search rather than at grounding:
// variable-free programs with unstratified negation, odd and even loops,
// positive loops, constraints, strong negation and disjunction with and
// without head cycles; small programs with variables over a three-element
// domain; and the classic hard problems in small sizes (strategic
// companies, ∃∀ formulas by saturation, minimal models).
#pragma once

#include <cstdint>

#include "program_generator.h"

enum SEARCH_KIND : unsigned {
    SK_NORMAL,       // choices through even loops, negation
    SK_CONSTRAINTS,  // plus integrity constraints
    SK_STRONG,       // strongly negated atoms
    SK_DISJUNCTIVE,  // disjunctive heads, head-cycle-free
    SK_LOOPS,        // positive loops with exits, odd loops
    SK_DENSE,        // many rules over few atoms
    SK_LARGE,        // more atoms and rules
    SK_HEADCYCLE,    // disjunction through positive loops
    SK_KINDS
};

// A variable-free program of the given kind; scale multiplies its size.
GENERATED_PROGRAM generateSearchProgram(uint64_t seed, SEARCH_KIND kind, int scale);
// A program with variables over dom(1..3): choices, positive recursion,
// comparisons, disjunction and constraints, every rule safe through dom/1.
GENERATED_PROGRAM generateNongroundSearchProgram(uint64_t seed, int scale);

// Strategic companies: products made by two to four companies, some
// companies controlled by others; minimal strategic sets are the answer
// sets, with head cycles through the control rule.
GENERATED_PROGRAM generateStrategicCompanies(uint64_t seed, int scale);
// ∃x ∀y over a random DNF by saturation: an answer set exists exactly when
// the formula holds.
GENERATED_PROGRAM generateQbf(uint64_t seed, int scale);
// A positive disjunctive program (a random clause set written as rules):
// its answer sets are its minimal models.
GENERATED_PROGRAM generateMinimalModels(uint64_t seed, int scale);
