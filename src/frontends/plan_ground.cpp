// The hook after grounding: the ground atoms are classified, $abs becomes a
// constraint of the plan search, and in secure and interactive modes the
// ground domain is tested for mux-stratification, time step by time step:
// every selection of pairwise compatible causation rules must be
// stratified, else the security check may be wrong and a warning says so.
#include <iostream>
#include <memory>

#include "base/messages.h"
#include "base/options.h"
#include "core/gatom.h"
#include "core/program.h"
#include "depgraph/depgraph.h"
#include "frontends/plan.h"
#include "frontends/plan_ground.h"
#include "frontends/plan_state.h"

PlanAtoms PlanGround;

namespace {

// Selections examined per time step before the test gives up: the number
// of selections grows exponentially with the rules that have partners.
constexpr unsigned long MAX_SELECTIONS_PER_STEP = 4096;

bool stratified(const GRULES& rules)
{
    GROUND_DEPGRAPH graph(rules, nullptr, DG_ALL_EDGES);
    for (unsigned c = 0; c < graph.getComponentsCount(); ++c)
        if (!graph.isStratified(c)) return false;
    return true;
}

bool sameAtomComplemented(const ATOM& a, const ATOM& b)
{
    const std::string& x = a.getPredicateName();
    const std::string& y = b.getPredicateName();
    bool complementary = (x.size() == y.size() + 1 && x[0] == '-' && x.compare(1, std::string::npos, y) == 0) ||
                         (y.size() == x.size() + 1 && y[0] == '-' && y.compare(1, std::string::npos, x) == 0);
    return complementary && a.getParams() == b.getParams();
}

// Rule k's body contradicts the literal l of rule j.
bool contradicts(const GLITERAL& l, const GRULE& k)
{
    if (l.isNegative()) {
        for (auto it = k.body.pos_begin(); it != k.body.pos_end(); ++it)
            if (it->getAtom() == l.getAtom()) return true;
        return false;
    }
    for (auto it = k.body.neg_begin(); it != k.body.neg_end(); ++it)
        if (it->getAtom() == l.getAtom()) return true;
    const ATOM& atom = l.getAtom().getTheRealOne();
    for (auto it = k.body.pos_begin(); it != k.body.pos_end(); ++it)
        if (sameAtomComplemented(atom, it->getAtom().getTheRealOne())) return true;
    return false;
}

// Enumerates the selections of one time step by backtracking over one
// chosen list and a count of exclusions per rule.
class MuxTest {
public:
    MuxTest(const GRULES& rules, const std::vector<std::vector<unsigned>>& mutex)
        : rules(rules), mutex(mutex), excluded(rules.size(), 0)
    {
    }
    bool run() { return select(0); }

private:
    bool select(size_t index)
    {
        if (index == rules.size()) {
            if (++selections > MAX_SELECTIONS_PER_STEP) return false;
            GRULES chosenRules;
            chosenRules.reserve(chosen.size());
            for (size_t r : chosen) chosenRules.push_back(rules[r]);
            return stratified(chosenRules);
        }
        if (excluded[index]) return select(index + 1);
        if (!mutex[index].empty()) {
            if (!select(index + 1)) return false;
            for (unsigned k : mutex[index]) ++excluded[k];
        }
        chosen.push_back(index);
        bool result = select(index + 1);
        chosen.pop_back();
        for (unsigned k : mutex[index]) --excluded[k];
        return result;
    }

    const GRULES& rules;
    const std::vector<std::vector<unsigned>>& mutex;
    std::vector<unsigned> excluded;
    std::vector<size_t> chosen;
    unsigned long selections = 0;
};

}  // namespace

void ClassifyGroundAtoms()
{
    unsigned n = GATOM::size();
    PlanGround.fluent.assign(n, 0);
    PlanGround.action.assign(n, 0);
    PlanGround.cost.assign(n, 0);
    PlanGround.violation.assign(n, 0);
    PlanGround.time.assign(n, -1);
    for (unsigned a = 0; a < n; ++a) {
        const ATOM& atom = GATOM::fromIndex(a).getTheRealOne();
        if (atom.isAggregate()) continue;
        const std::string& name = atom.getPredicateName();
        if (isFluentName(name[0] == '-' ? name.substr(1) : name)) PlanGround.fluent[a] = 1;
        else if (isActionName(name)) PlanGround.action[a] = 1;
        else if (Plan.costsUsed && name.compare(0, 7, "$costs_") == 0) PlanGround.cost[a] = 1;
        if (!atom.getParams().empty() && atom.getParams().back().isInt())
            PlanGround.time[a] = atom.getParams().back().getInt();
        if (name == "$viol") PlanGround.violation[a] = 1;
        if (name == "$abs" && atom.getParams().empty()) PlanGround.abs = a;
        if (name == "$goal" && atom.getParams().empty()) PlanGround.goal = a;
    }
}

bool GroundDomainMuxStratified()
{
    if (stratified(GroundIDB)) return true;
    unsigned length = static_cast<unsigned>(std::max(maxPlanLength, 0));
    std::vector<GRULES> causationRules(length);
    for (const GRULE& r : GroundIDB) {
        if (r.head.empty() || !r.hasBody()) continue;
        uint32_t h = r.head[0].getIndex();
        int64_t t = PlanGround.time[h];
        if (PlanGround.isFluent(h) && t > 0 && t <= int64_t(length)) causationRules[t - 1].push_back(r);
    }
    for (unsigned t = length; t-- > 0;) {
        const GRULES& rules = causationRules[t];
        std::vector<std::vector<unsigned>> mutex(rules.size());
        for (size_t j = 0; j < rules.size(); ++j)
            for (const GLITERAL& l : rules[j].body) {
                uint32_t a = l.getAtom().getIndex();
                if (!PlanGround.isFluent(a) || PlanGround.time[a] != int64_t(t)) continue;
                for (size_t k = j + 1; k < rules.size(); ++k)
                    if (contradicts(l, rules[k])) mutex[j].push_back(static_cast<unsigned>(k));
            }
        if (!MuxTest(rules, mutex).run()) return false;
    }
    return true;
}

void PlanCallbackAfterGrounding()
{
    ClassifyGroundAtoms();
    // Grounding alone made $abs true: every trajectory fails, no plan.
    bool absDecided = I.trueAtoms.contains(ATOM("$abs", nullptr, PREDICATE_NAMES::IDB));
    if (absDecided) {
        GroundIDB.clear();
        GroundConstraints.assign(1, GCONSTRAINT());
        return;
    }
    GCONJUNCTION abs;
    abs.add(GLITERAL(GATOM::fromIndex(PlanGround.abs), false));
    GroundConstraints.emplace_back(abs);
    if (FPlan & PLAN_OPTIMISTIC) return;
    if (!(FPlan & (PLAN_SECURE | PLAN_INTERACTIVE))) return;
    if (!GroundDomainMuxStratified())
        ReportError("Warning: The domain is probably not mux-stratified, secure check might not work correctly.");
}
