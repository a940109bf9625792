// Random diagnosis problems: a small propositional theory (normal and
// disjunctive rules, default and strong negation, constraints), up to six
// hypotheses and a few positive or negated observations, written for us
// (theory, .hyp, .obs) and for the peer (one program that guesses the
// chosen hypotheses as sel/1).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum DIAG_CHECK_VARIANT { DV_FD, DV_FDMIN, DV_FDSINGLE, DV_FDMINCOST, DV_FR, DV_FRMIN, DV_FRSINGLE, DV_COUNT };
extern const char* const DiagVariantOption[DV_COUNT];  // "-FD", "-FDmin", ...

struct DIAG_PROBLEM {
    DIAG_CHECK_VARIANT variant;
    std::string theory;                  // our syntax
    std::string hypotheses, observations;  // .hyp and .obs text
    std::string peer;                    // the peer's program
    std::vector<std::string> hypothesisAtoms;  // position i+1
    std::vector<unsigned> weights;       // -FDmincost only
    std::vector<std::string> refusals;   // messages the variant may give; empty when it must accept
};

// The seed fixes the variant; each attempt draws another problem of it.
DIAG_PROBLEM generateDiagProblem(uint64_t seed, unsigned attempt = 0);
