// The entry point of the stability check and its modes: the whole program
// at once (default), component by component, the reduct-based alternative,
// and the whole program without the linear reduction.
#include <memory>

#include "base/messages.h"
#include "base/options.h"
#include "check/check.h"
#include "check/check_aggregates.h"
#include "check/check_steps.h"

namespace {

// An empty atom set for per-component work, so that no component costs a
// pass over all atoms; callers remove what they added.
GATOMSET& componentScratch()
{
    static std::unique_ptr<GATOMSET> scratch;
    static unsigned size = 0;
    if (!scratch || size != GATOMSET::SIZE) {
        scratch = std::make_unique<GATOMSET>();
        size = GATOMSET::SIZE;
    }
    return *scratch;
}

}  // namespace

bool IsComponentStable(CHECK_GRAPH& depgraph, const GINTERPRET& I, const GATOMSET& checkAtoms, unsigned component,
                       MCM_MODE algorithm)
{
    const std::vector<unsigned>& atoms = componentAtoms(depgraph, component);
    const CHECK_PROGRAM& program = componentProgram(depgraph, component);
    GATOMSET& U = componentScratch();
    unsigned sizeOfU = 0;
    for (unsigned a : atoms)
        if (isTrueOrMBT(I.values[a]) && !GATOM::fromIndex(a).isAggregate()) {
            U.add(a);
            ++sizeOfU;
        }
    bool stable;
    CHECK_AGGREGATES& aggs = checkAggregates();
    if (aggregatesExist() && aggs.collect(program, I, U)) {
        // Without an exact reduction, what remains need not be unfounded.
        bool exact = true;
        reduceWithAggregates(program, I, aggs, U, sizeOfU, exact);
        bool headCycle = componentIsCyclic(depgraph, component) && componentIsDisjunctive(depgraph, component);
        if (algorithm != MC_SAT) InternalError("model check");
        stable = sizeOfU == 0 || ((headCycle || !exact) && innerCheckWithAggregates(program, I, checkAtoms, aggs, U, sizeOfU));
    } else {
        reduceToFixpoint(program, I, U, sizeOfU);
        stable = sizeOfU == 0 ||
                 (componentIsCyclic(depgraph, component) && componentIsDisjunctive(depgraph, component) &&
                  ExecuteInnerMCAlgorithm(program, I, checkAtoms, U, sizeOfU, algorithm));
    }
    aggs.release();
    for (unsigned a : atoms) U.remove(a);
    return stable;
}

bool IsUnfoundedFree_Reduct(const GRULES& rules, const GINTERPRET& I, const GATOMSET& checkAtoms)
{
    GATOMSET U;
    unsigned sizeOfU = buildCandidateSet(I, U);
    // The reduct drops aggregate literals; once one depends on U the whole
    // program is checked at once instead.
    if (aggregatesExist()) {
        bool dependsOnU = checkAggregates().collect(rules, I, U);
        checkAggregates().release();
        if (dependsOnU) return IsUnfoundedFree_Monolithic(nullptr, rules, I, checkAtoms, true, static_cast<int>(MC_SAT));
    }
    reduceToFixpoint(rules, I, U, sizeOfU);

    // The true head atoms of each relevant rule, depending on its positive
    // body atoms in U.
    GRULES reduct;
    GCONSTRAINTS reductConstraints;
    for (const GRULE& rule : rules) {
        RULE_FACTORY<GRULE> factory(reduct, reductConstraints);
        addTransformedRule(rule, I, U, factory, false);
    }
    if (reduct.empty()) return sizeOfU == 0;
    std::unique_ptr<CHECK_GRAPH> graph = buildCheckGraph(reduct);
    if (graphIsHCF(*graph)) return false;

    GATOMSET& Uc = componentScratch();
    unsigned held = 0;
    for (unsigned c = 0; c < componentCount(*graph); ++c) {
        const std::vector<unsigned>& atoms = componentAtoms(*graph, c);
        const CHECK_PROGRAM& program = componentProgram(*graph, c);
        for (unsigned a : atoms) Uc.add(a);
        unsigned sizeOfUc = static_cast<unsigned>(atoms.size());
        held += sizeOfUc;
        bool stable;
        if (!componentIsCyclic(*graph, c) || !componentIsDisjunctive(*graph, c)) {
            reduceToFixpoint(program, I, Uc, sizeOfUc);
            stable = sizeOfUc == 0;
        } else {
            stable = ExecuteInnerMCAlgorithm(program, I, checkAtoms, Uc, sizeOfUc, MC_SAT);
        }
        for (unsigned a : atoms) Uc.remove(a);
        if (!stable) return false;
    }
    return held >= sizeOfU;
}

namespace {

// groundIsHCF: the ground graph's head-cycle answer when the caller knows
// it (0 or 1), else -1 to ask the graph.
bool checkStability(const GINTERPRET& I, const GRULES& rules, bool programIsHCF, CHECK_GRAPH* depgraph,
                    int groundIsHCF, const GATOMSET& checkAtoms, GATOMSET* unfoundedSetOut,
                    bool* unfoundedSetKnownOut)
{
    CheckUnfoundedSetOut = unfoundedSetOut;
    CheckUnfoundedSetKnownOut = unfoundedSetKnownOut;
    if (unfoundedSetKnownOut) *unfoundedSetKnownOut = false;
    WORST_TIME timing(global_worst_time);

    std::unique_ptr<CHECK_GRAPH> ownGraph;
    auto graph = [&]() -> CHECK_GRAPH& {
        if (!depgraph) {
            ownGraph = buildCheckGraph(rules);
            depgraph = ownGraph.get();
        }
        return *depgraph;
    };

    bool stable = true;
    switch (OptionModelCheckMode) {
    case 0: {
        bool headCycleFree = programIsHCF || (groundIsHCF >= 0 ? groundIsHCF == 1 : graphIsHCF(graph()));
        stable = IsUnfoundedFree_Monolithic(depgraph, rules, I, checkAtoms, true,
                                            static_cast<int>(headCycleFree ? MC_LINEAR : MC_SAT));
        break;
    }
    case 1: {
        CHECK_GRAPH& g = graph();
        // A true atom that no rule mentions belongs to no component, yet
        // nothing supports it.
        for (unsigned a = 0; stable && a < GINTERPRET::SIZE; ++a)
            if (isTrueOrMBT(I.values[a]) && componentOfAtom(g, a) < 0 && !GATOM::fromIndex(a).isAggregate())
                stable = false;
        for (unsigned c = 0; stable && c < componentCount(g); ++c)
            stable = IsComponentStable(g, I, checkAtoms, c, MC_SAT);
        break;
    }
    case 5:
        stable = IsUnfoundedFree_Reduct(rules, I, checkAtoms);
        break;
    case 9:
        stable = IsUnfoundedFree_Monolithic(depgraph, rules, I, checkAtoms, false, static_cast<int>(MC_SAT));
        break;
    default:
        InternalError("model check");
    }
    CheckUnfoundedSetOut = nullptr;
    CheckUnfoundedSetKnownOut = nullptr;
    return stable;
}

}  // namespace

bool IsStable(const GINTERPRET& I, const GRULES& rules, bool programIsHCF, CHECK_GRAPH* depgraph,
              const GATOMSET& checkAtoms, GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut)
{
    return checkStability(I, rules, programIsHCF, depgraph, -1, checkAtoms, unfoundedSetOut, unfoundedSetKnownOut);
}

bool IsStableHook(const GINTERPRET& I, const GRULES& rules, bool programIsHCF, const GATOMSET& checkAtoms,
                  GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut)
{
    return checkStability(I, rules, programIsHCF, nullptr, programIsHCF ? 1 : 0, checkAtoms, unfoundedSetOut,
                          unfoundedSetKnownOut);
}
