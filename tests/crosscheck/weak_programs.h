// Random programs with weak constraints for cross-checking optimal answer
// sets. Each program is written in both syntaxes; on the peer's side every
// ground instance of a weak constraint gets a tuple of its own (the
// statement's number and all body variables), so that instances are summed
// one by one as we sum them, and weights are written in thousandths.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct WEAK_PROGRAM {
    std::string ours;
    std::string peer;
    // Every level a weak constraint may use, ascending. The peer's program
    // pays 1 at each of them unconditionally, so that its optimisation
    // values line up with these levels (and must be read minus 1).
    std::vector<uint64_t> levels;
    // The peer's "#sum{...}" elements of all weak constraints, for turning
    // a bound on a single level into a constraint.
    std::string peerCostElements;
};

class WEAK_PROGRAM_GENERATOR {
public:
    explicit WEAK_PROGRAM_GENERATOR(uint64_t seed, int scale = 1);
    WEAK_PROGRAM generate();

private:
    struct WEIGHT {
        std::string ours;   // "1.5", or a variable
        std::string peer;   // "1500", or "W*1000"
    };
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    void chooseLevels();
    uint64_t level();
    WEIGHT constantWeight();
    void weak(const std::string& body, const std::vector<std::string>& variables, const WEIGHT& weight,
              const std::string& levelOurs, const std::string& levelPeer, const std::string& peerBody = "");
    void both(const std::string& ours, const std::string& peer);
    void propositional();
    void withVariables();

    std::mt19937_64 rng;
    int scale;
    std::vector<uint64_t> levelChoices;
    WEAK_PROGRAM program;
    int statements = 0;
};
