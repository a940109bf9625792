// Weak constraints under conflict-driven search: the cost paid so far per
// level is the sum over the weak constraints whose body literal is true,
// and must stay acceptable against the best cost known (below it while the
// optimum is open, at most it once known or bounded by the user). A weak
// constraint whose violation would make the cost unacceptable gets its
// body made false. The reason of both is the set of violated weak
// constraints: costs only grow as literals are added, so the bound holds
// for any assignment that violates them too. With one level, only the
// heaviest of them that already exceed the bound make the reason.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/cdcl/solver.h"

namespace cdcl {

class CostPropagator {
public:
    // weakBody, weakLevel (1-based rank) and weight per weak constraint;
    // base: the cost paid before the search, per level. `best` and
    // `optimumKnown` are read on every test, so the owner may tighten them.
    CostPropagator(const std::vector<Lit>& weakBody, const std::vector<uint32_t>& weakLevel,
                   const std::vector<uint64_t>& weight, std::vector<uint64_t> base, const std::vector<uint64_t>& best,
                   const bool& optimumKnown, Solver& solver);

    bool assigned(Solver& solver, Lit p);   // a body literal went through propagation
    void undo(Lit p);
    void backtracked() { passNeeded = true; }
    bool propagate(Solver& solver);          // the bound pass, when the cost or the bound changed
    void explain(const Solver& solver, uint32_t data, uint32_t limit, std::vector<Lit>& out) const;
    void boundChanged() { passNeeded = true; }
    const std::vector<uint64_t>& cost() const { return current; }

private:
    const std::vector<uint64_t>& best;
    const bool& optimumKnown;
    std::vector<uint64_t> current;                        // per level, saturated at the top
    std::vector<unsigned __int128> exact;                 // per level, as paid
    std::vector<uint32_t> weakStart, weakOf;             // per literal: its weak constraints
    std::vector<uint32_t> levelOf;                        // per weak constraint: 0-based
    std::vector<uint64_t> weightOf;
    std::vector<Lit> bodyOf;
    std::vector<std::vector<uint32_t>> heaviestFirst;     // per level
    std::vector<Lit> violated;                            // true body literals, in trail order
    std::vector<uint64_t> inferFrom;
    std::vector<uint8_t> never;
    bool passNeeded = true;

    mutable std::vector<uint32_t> picked;                 // scratch of explain

    bool acceptable() const;
    void limits();
    unsigned __int128 paidBefore = 0;                     // level 1's cost before the search
    std::vector<uint64_t> paidBy;                         // per literal, with one level: its weights together
    // Whether a cost of one level alone is unacceptable (one level only).
    bool tooMuch(unsigned __int128 paid) const;
    // The violated literals among the first `count`, heaviest first, until
    // they together with `extra` reach the bound; false when they never do.
    bool pickHeaviest(uint32_t count, unsigned __int128 extra, std::vector<Lit>& out) const;
    void explainConflict(std::vector<Lit>& out) const;
};

}  // namespace cdcl
