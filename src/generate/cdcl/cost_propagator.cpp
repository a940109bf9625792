// The cost bound; see cost_propagator.h.
#include "generate/cdcl/cost_propagator.h"

#include <algorithm>
#include <limits>

namespace cdcl {

namespace {

constexpr uint64_t TOP = std::numeric_limits<uint64_t>::max();

}  // namespace

CostPropagator::CostPropagator(const std::vector<Lit>& weakBody, const std::vector<uint32_t>& weakLevel,
                               const std::vector<uint64_t>& weight, std::vector<uint64_t> base,
                               const std::vector<uint64_t>& best, const bool& optimumKnown, Solver& solver)
    : best(best), optimumKnown(optimumKnown), current(std::move(base)), weightOf(weight), bodyOf(weakBody)
{
    uint32_t n = static_cast<uint32_t>(weakBody.size());
    uint32_t literals = 2 * solver.varCount();
    weakStart.assign(literals + 1, 0);
    for (Lit l : weakBody) ++weakStart[l + 1];
    for (uint32_t l = 0; l < literals; ++l) weakStart[l + 1] += weakStart[l];
    weakOf.resize(n);
    std::vector<uint32_t> fill(weakStart.begin(), weakStart.end() - 1);
    for (uint32_t w = 0; w < n; ++w) weakOf[fill[weakBody[w]]++] = w;
    heaviestFirst.assign(current.size(), {});
    for (uint32_t w = 0; w < n; ++w) {
        levelOf.push_back(weakLevel[w] - 1);
        heaviestFirst[weakLevel[w] - 1].push_back(w);
        solver.notifyOn(varOf(weakBody[w]), Solver::NOTIFY_COST);
    }
    for (std::vector<uint32_t>& list : heaviestFirst)
        std::stable_sort(list.begin(), list.end(), [&](uint32_t a, uint32_t b) { return weightOf[a] > weightOf[b]; });
    exact.assign(current.begin(), current.end());
    if (current.size() == 1) {
        paidBefore = exact[0];
        paidBy.assign(literals, 0);
        for (uint32_t w = 0; w < n; ++w) {
            uint64_t& sum = paidBy[weakBody[w]];
            sum = weightOf[w] > TOP - sum ? TOP : sum + weightOf[w];
        }
    }
    inferFrom.assign(current.size(), 0);
    never.assign(current.size(), 0);
}

// From the highest level down: below the best, or equal where allowed.
bool CostPropagator::acceptable() const
{
    for (size_t i = current.size(); i-- > 0;)
        if (current[i] != best[i]) return current[i] < best[i];
    return optimumKnown;
}

bool CostPropagator::assigned(Solver& solver, Lit p)
{
    if (weakStart[p] == weakStart[p + 1]) return true;
    for (uint32_t i = weakStart[p]; i < weakStart[p + 1]; ++i) {
        uint32_t w = weakOf[i];
        uint32_t level = levelOf[w];
        exact[level] += weightOf[w];
        current[level] = exact[level] > TOP ? TOP : static_cast<uint64_t>(exact[level]);
    }
    violated.push_back(p);
    passNeeded = true;
    if (acceptable()) return true;
    std::vector<Lit> conflict;
    explainConflict(conflict);
    solver.setConflict(conflict);
    return false;
}

void CostPropagator::undo(Lit p)
{
    if (weakStart[p] == weakStart[p + 1]) return;
    for (uint32_t i = weakStart[p]; i < weakStart[p + 1]; ++i) {
        uint32_t w = weakOf[i];
        uint32_t level = levelOf[w];
        exact[level] -= weightOf[w];
        current[level] = exact[level] > TOP ? TOP : static_cast<uint64_t>(exact[level]);
    }
    violated.pop_back();
    passNeeded = true;
}

// Per level: paying a weight from inferFrom on (unless never) would make
// the cost unacceptable, all other levels as they are now.
void CostPropagator::limits()
{
    size_t n = current.size();
    std::vector<int> below(n, 0);
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        below[i] = sign;
        if (current[i] != best[i]) sign = current[i] < best[i] ? -1 : 1;
    }
    int above = 0;
    for (size_t i = n; i-- > 0;) {
        bool equalAcceptable = below[i] < 0 || (below[i] == 0 && optimumKnown);
        never[i] = 0;
        inferFrom[i] = 0;
        if (above < 0) {
            never[i] = 1;
        } else if (above == 0 && current[i] <= best[i]) {
            uint64_t room = best[i] - current[i];
            if (best[i] == TOP) {
                never[i] = equalAcceptable;
                inferFrom[i] = room;
            } else if (equalAcceptable) {
                if (room == TOP) never[i] = 1;
                else inferFrom[i] = room + 1;
            } else {
                inferFrom[i] = room;
            }
        }
        if (above == 0 && current[i] != best[i]) above = current[i] < best[i] ? -1 : 1;
    }
}

bool CostPropagator::propagate(Solver& solver)
{
    if (!passNeeded) return true;
    passNeeded = false;
    if (!acceptable()) {
        // The bound tightened below what is paid already.
        std::vector<Lit> conflict;
        explainConflict(conflict);
        solver.setConflict(conflict);
        return false;
    }
    limits();
    uint32_t reason = static_cast<uint32_t>(violated.size());
    for (size_t level = 0; level < heaviestFirst.size(); ++level) {
        if (never[level]) continue;
        for (uint32_t w : heaviestFirst[level]) {
            if (weightOf[w] < inferFrom[level]) break;
            if (solver.value(bodyOf[w]) != 0) continue;
            if (!solver.imply(negate(bodyOf[w]), REASON_BOUND, reason)) return false;
        }
    }
    return true;
}

bool CostPropagator::tooMuch(unsigned __int128 paid) const
{
    uint64_t saturated = paid > TOP ? TOP : static_cast<uint64_t>(paid);
    return saturated > best[0] || (saturated == best[0] && !optimumKnown);
}

// Consider weights 5, 1, 4 paid and a bound of 8 (cost 8 or more is
// unacceptable): 5 and 4 alone exceed it, and a reason without the 1 lets
// the learned nogood cover every assignment that pays 5 and 4. The bound
// only tightens while such reasons are in use (becoming known, the optimum
// loosens "below" to "at most", but then the model at the bound is on the
// trail and every inference before it had a bound above it), so a subset
// that suffices now also sufficed when the inference was made.
bool CostPropagator::pickHeaviest(uint32_t count, unsigned __int128 extra, std::vector<Lit>& out) const
{
    if (current.size() != 1) return false;
    count = std::min<uint32_t>(count, static_cast<uint32_t>(violated.size()));
    picked.resize(count);
    for (uint32_t i = 0; i < count; ++i) picked[i] = i;
    // Heaviest first, the earlier of equal weights first.
    std::sort(picked.begin(), picked.end(), [&](uint32_t a, uint32_t b) {
        uint64_t x = paidBy[violated[a]], y = paidBy[violated[b]];
        return x != y ? x > y : a < b;
    });
    unsigned __int128 paid = paidBefore + extra;
    size_t from = out.size();
    for (uint32_t i : picked) {
        if (tooMuch(paid)) return true;
        paid += paidBy[violated[i]];
        out.push_back(negate(violated[i]));
    }
    if (tooMuch(paid)) return true;
    out.resize(from);
    return false;
}

void CostPropagator::explainConflict(std::vector<Lit>& out) const
{
    if (pickHeaviest(static_cast<uint32_t>(violated.size()), 0, out)) return;
    for (Lit l : violated) out.push_back(negate(l));
}

void CostPropagator::explain(const Solver& solver, uint32_t data, uint32_t limit, std::vector<Lit>& out) const
{
    // The inferred literal is the complement of a body literal whose
    // weights would be paid with it.
    Lit body = negate(solver.inferredAt(limit));
    if (body < paidBy.size() && pickHeaviest(data, paidBy[body], out)) return;
    for (uint32_t i = 0; i < data && i < violated.size(); ++i) out.push_back(negate(violated[i]));
}

}  // namespace cdcl
