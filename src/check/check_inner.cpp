// The expensive part of the check: the reduced candidate set of a whole
// program or of one component goes to the satisfiability solver, whose
// models are unfounded sets. Only what the linear reduction leaves over in
// a program with head cycles gets here.
#include "base/messages.h"
#include "check/check_aggregates.h"
#include "check/check_steps.h"
#include "check/satz.h"

GATOMSET* CheckUnfoundedSetOut = nullptr;
bool* CheckUnfoundedSetKnownOut = nullptr;

namespace {

// Scratch of innerCheck, reused from call to call.
std::vector<unsigned> VariableOf;  // atom -> 1-based variable, 0 outside U
std::vector<GATOM> Candidates;
std::vector<int> Clauses;
std::vector<uint8_t> Model;

void reportUnfoundedSet()
{
    if (CheckUnfoundedSetKnownOut) *CheckUnfoundedSetKnownOut = true;
}

template <class P>
bool innerCheck(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms, const GATOMSET& U,
                unsigned sizeOfU, unsigned algorithm)
{
    if (sizeOfU > global_max_rwiplus) global_max_rwiplus = sizeOfU;
    WORST_TIME timing(global_worst_inner_time);
    if (sizeOfU == 0) return true;
    if (algorithm != MC_SAT) InternalError("model check");

    // One variable per atom of U, in ascending atom order.
    if (VariableOf.size() < GATOMSET::SIZE) VariableOf.resize(GATOMSET::SIZE);
    int variables = 0;
    for (unsigned a = 0; a < GATOMSET::SIZE; ++a) VariableOf[a] = U.contains(a) ? static_cast<unsigned>(++variables) : 0;
    if (TransformAllRulesToClauses(program, I, checkAtoms, U, VariableOf.data(), Candidates, Clauses) == 0) {
        // No rule can support an atom of U at all, so U is unfounded, and
        // so is {a} for any atom a of U with unproven support.
        if (CheckUnfoundedSetOut) {
            const std::vector<GATOM>& candidates = Candidates;
            if (candidates.empty()) {
                *CheckUnfoundedSetOut = U;
            } else {
                CheckUnfoundedSetOut->clear();
                CheckUnfoundedSetOut->add(candidates.front().getIndex());
            }
            reportUnfoundedSet();
        }
        return false;
    }
    bool unfoundedSetExists = run_satz_clauses(variables, Clauses, Model);
    if (unfoundedSetExists && CheckUnfoundedSetOut) {
        for (unsigned a = 0; a < GATOMSET::SIZE; ++a) {
            unsigned v = VariableOf[a];
            if (v != 0 && Model[v - 1]) CheckUnfoundedSetOut->add(a);
            else CheckUnfoundedSetOut->remove(a);
        }
        reportUnfoundedSet();
    }
    return !unfoundedSetExists;
}

}  // namespace

bool ExecuteInnerMCAlgorithm(const CHECK_PROGRAM& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                             const GATOMSET& U, unsigned sizeOfU, unsigned algorithm)
{
    return innerCheck(program, I, checkAtoms, U, sizeOfU, algorithm);
}

namespace {

// The monolithic check once some aggregate literal depends on U.
bool monolithicWithAggregates(CHECK_GRAPH* depgraph, const GRULES& rules, const GINTERPRET& I,
                              const GATOMSET& checkAtoms, bool reduceFirst, int algorithm, CHECK_AGGREGATES& aggs,
                              GATOMSET& U, unsigned sizeOfU)
{
    if (reduceFirst) {
        bool exact = true;
        reduceWithAggregates(rules, I, aggs, U, sizeOfU, exact);
        if (sizeOfU == 0) return true;
        bool headCycleFree = algorithm == static_cast<int>(MC_LINEAR) || (depgraph && graphIsHCF(*depgraph));
        if (headCycleFree && exact) return false;
    } else if (algorithm != static_cast<int>(MC_SAT)) {
        InternalError("model check");
    }
    return innerCheckWithAggregates(rules, I, checkAtoms, aggs, U, sizeOfU);
}

}  // namespace

bool IsUnfoundedFree_Monolithic(CHECK_GRAPH* depgraph, const GRULES& rules, const GINTERPRET& I,
                                const GATOMSET& checkAtoms, bool reduceFirst, int algorithm)
{
    GATOMSET U;
    unsigned sizeOfU = buildCandidateSet(I, U);
    if (aggregatesExist()) {
        CHECK_AGGREGATES& aggs = checkAggregates();
        bool dependsOnU = aggs.collect(rules, I, U);
        bool stable = dependsOnU && monolithicWithAggregates(depgraph, rules, I, checkAtoms, reduceFirst, algorithm,
                                                             aggs, U, sizeOfU);
        aggs.release();
        if (dependsOnU) return stable;
    }
    if (reduceFirst) {
        reduceToFixpoint(rules, I, U, sizeOfU);
        if (sizeOfU == 0) return true;
        // Without head cycles, what the reduction leaves is unfounded.
        bool headCycleFree = algorithm == static_cast<int>(MC_LINEAR) || (depgraph && graphIsHCF(*depgraph));
        if (headCycleFree) return false;
    }
    return innerCheck(rules, I, checkAtoms, U, sizeOfU, static_cast<unsigned>(algorithm));
}
