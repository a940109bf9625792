// The safety check of rules, constraints, weak constraints and queries:
// every variable must be bound by a positive literal that can enumerate its
// values. Consider "p(X) :- q(X), not r(X).": q(X) binds X, so the negative
// literal and the head are safe; "p(X) :- not r(X)." is not.
#pragma once

#include "core/program.h"

// Positive ordinary atoms, assignment aggregates and #int, #succ, +, *.
bool isBindingLiteral(const LITERAL& literal);

// True when some literal of the body binds variable x.
bool Saves(const CONJUNCTION& body, const TERM& x);

bool isSafe(const CONJUNCTION& body);
bool isSafe(const RULE& rule);  // head variables bound, body safe
bool safeWeights(const TERM& weight, const TERM& level, const CONJUNCTION& body);

// The variables of an unsafe statement that nothing binds, in order of
// first occurrence: those of the body and of the terms outside it (head
// arguments, weight and level).
std::vector<unsigned> UnsafeVariables(const CONJUNCTION& body, const TERMS& outside);
