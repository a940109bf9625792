// Turns fuzz bytes into a small valid program: a few propositional atoms
// and three unary predicates over a domain of one to three constants;
// disjunctive rules, default negation, constraints, rules with variables,
// aggregates and weak constraints. Every byte string gives a program, so
// libFuzzer's mutations move through programs rather than syntax errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GENERATED_PROGRAM {
    std::string text;
    bool aggregates = false;       // the instantiation of aggregates is not program text
    bool weakConstraints = false;  // answer sets come with a cost line
};

GENERATED_PROGRAM programFromBytes(const uint8_t* data, size_t size);
