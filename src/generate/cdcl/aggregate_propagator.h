// Aggregate atoms under conflict-driven search. An aggregate atom is true
// exactly when the value of its function over the true elements lies
// within its guards. From the range of values the undecided elements still
// allow, the atom is derived, a contradiction found, or (for #count and
// #sum) an element forced; for #min and #max an atom that is true excludes
// the elements that would take the value past its guard. Reasons are
// computed when conflict analysis asks: the elements decided before the
// inference on the side of the range that it used. Consider
// `:- not 2 <= #count{X : p(X)}.` over p(1), p(2), p(3): once p(1) is
// false, p(2) and p(3) become true, each for the reason "p(1) false".
// For #count and #sum only the largest of those elements that suffice for
// the inference make its reason.
#pragma once

#include <cstdint>
#include <vector>

#include "generate/cdcl/solver.h"

namespace cdcl {

struct AggregateInput {
    struct Function {
        int type;                        // AGGREGATEFUNCTION::KIND
        int64_t certain;                 // the value of the elements true before the search
        std::vector<std::pair<Var, int64_t>> elements;  // (atom, value), by value
    };
    struct Atom {
        Var var;
        uint32_t function;
        int64_t lower, upper;            // inclusive guards
    };
    std::vector<Function> functions;
    std::vector<Atom> atoms;
};

class AggregatePropagator {
public:
    AggregatePropagator(AggregateInput input, Solver& solver);

    bool assigned(Solver& solver, Lit p);     // p went through propagation
    void undo(Lit p);                          // p is undone after it went through
    void backtracked();
    bool propagate(Solver& solver);            // the functions touched since the last call
    void explain(const Solver& solver, uint32_t data, uint32_t limit, std::vector<Lit>& out) const;

    // The aggregate atom of variable v holds counting only the true
    // elements not marked in `excluded` (for the unfounded-set check).
    bool holdsWithout(Var v, const Solver& solver, const std::vector<uint8_t>& excluded) const;
    uint32_t occurrencesOf(Var v) const { return occurrenceStart[v + 1] - occurrenceStart[v]; }
    bool isAggregate(Var v) const { return v < atomOf.size() && atomOf[v] != NONE; }
    const std::vector<std::pair<Var, int64_t>>& elementsOf(Var v) const
    {
        return input.functions[input.atoms[atomOf[v]].function].elements;
    }

private:
    static constexpr uint32_t NONE = UINT32_MAX;
    enum Side : uint32_t { SIDE_NONE = 0, SIDE_LOW = 1, SIDE_HIGH = 2, SIDE_BOTH = 3 };
    AggregateInput input;
    struct State {
        int64_t trueSum = 0, positiveOpen = 0, negativeOpen = 0;  // #count and #sum
        bool dirty = false;
    };
    std::vector<State> state;
    std::vector<std::vector<uint32_t>> atomsOfFunction;
    std::vector<uint32_t> atomOf;                                   // per variable
    std::vector<uint32_t> occurrenceStart;                          // per variable
    std::vector<std::pair<uint32_t, int64_t>> occurrences;          // (function, value)
    std::vector<std::vector<uint32_t>> byMagnitude;                 // per function: elements, largest |value| first
    std::vector<uint32_t> dirty;
    std::vector<uint8_t> oneElementPerAtom;                         // per function: no atom twice among its elements
    std::vector<__int128> leastValue, greatestValue;                // per function: with every element open

    bool counting(uint32_t f) const;
    void range(uint32_t f, const Solver& solver, int64_t& low, int64_t& high) const;
    bool checkFunction(uint32_t f, Solver& solver);
    bool checkAtom(uint32_t g, int64_t low, int64_t high, Solver& solver);
    bool forceElements(uint32_t g, int64_t lower, int64_t upper, int64_t low, int64_t high, Side side,
                       Solver& solver);
    bool excludeBeyondExtreme(uint32_t g, Solver& solver);
    // The reason of a #count or #sum inference made from fewer elements
    // (heaviest first); false when it needs them all.
    bool explainFromHeaviest(const Solver& solver, uint32_t g, Lit inferred, uint32_t limit,
                             std::vector<Lit>& out) const;
    static uint32_t reasonData(uint32_t g, Side side, bool element) { return g << 3 | side << 1 | (element ? 1 : 0); }
};

}  // namespace cdcl
