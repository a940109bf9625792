// Random propositional planning domains (at most 4 fluents, 3 actions,
// plan length 3) and an independent brute-force planner for them: states
// are sets of fluent literals tested for minimality against the reduct of
// the laws, trajectories are enumerated step by step, and each plan's
// security is decided by enumerating every trajectory that follows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fluent literal: atom 2f is f, 2f+1 is -f; naf for "not".
struct PLit {
    int atom;
    bool naf = false;
};
struct ALit {
    int action;
    bool naf = false;
};

struct PLaw {
    enum Kind { CAUSED, TOTAL, INERTIAL, EXECUTABLE, NONEXECUTABLE, FORBIDDEN } kind;
    bool initial = false;
    int head = -1;  // a fluent literal atom; -1: false
    int action = -1;
    std::vector<PLit> ifPart, afterFluents;
    std::vector<ALit> afterActions;
    bool hasAfter() const { return !afterFluents.empty() || !afterActions.empty(); }
};

struct PlanDomain {
    int fluents = 0, actions = 0, length = 0;
    std::vector<PLaw> laws;
    std::vector<PLit> goal;
    std::vector<int> costs;  // per action; empty: no costs
    bool noConcurrency = false;
    unsigned minActions = 0, maxActions = 0;  // options, 0: none

    std::string text() const;  // the .plan file
    std::string options() const;
};

PlanDomain randomPlanDomain(uint64_t seed);

// One trajectory as the planner prints it under -silent: its lines, items
// of each line sorted.
using TRAJECTORY = std::string;

struct PlanAnswers {
    std::vector<TRAJECTORY> optimistic;  // every trajectory (the cheapest with costs)
    // Secure plans, printed once each: by check method 1, by method 2,
    // and with method 1 as sound and method 2 as complete check.
    std::vector<std::string> secure1, secure2, soundComplete;
};

PlanAnswers solvePlanDomain(const PlanDomain& domain);
