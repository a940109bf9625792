// The check program of a plan and its search. A trajectory of the check
// program follows the plan's actions; it is an answer set exactly when the
// plan fails in it ($abs: a planned action not executable, a
// nonexecutability law firing, or under method 1 a later constraint
// violated) or misses the goal. The plan is secure when there is none.
#include "frontends/plan_check.h"

#include <deque>
#include <map>

#include "base/interrupts.h"
#include "base/options.h"
#include "core/program.h"
#include "frontends/plan.h"
#include "frontends/plan_ground.h"
#include "generate/generator.h"

unsigned planCheckCounter = 0;
unsigned planCacheHit = 0;

namespace {

// Results per plan, and the plans in insertion order, newest first.
struct PlanCache {
    std::map<PLAN_ACTIONS, bool> results;
    std::deque<PLAN_ACTIONS> order;
};
PlanCache collectedPlans[2];

bool literalFalse(const GLITERAL& l, const GINTERPRET& answerSet)
{
    TruthValue v = answerSet.values[l.getAtom().getIndex()];
    return l.isNegative() ? v >= TV_MUST_BE_TRUE : v == TV_FALSE;
}

bool planFalsifies(const GCONJUNCTION& body, const GINTERPRET& answerSet)
{
    for (const GLITERAL& l : body)
        if (PlanGround.isAction(l.getAtom().getIndex()) && literalFalse(l, answerSet)) return true;
    return false;
}

GLITERAL absLiteral(bool negative) { return GLITERAL(GATOM::fromIndex(PlanGround.abs), negative); }

void buildCheckProgram(const GINTERPRET& answerSet, const PLAN_ACTIONS& plan, unsigned method, GRULES& rules,
                       GCONSTRAINTS& constraints)
{
    GDISJUNCTION absHead{GATOM::fromIndex(PlanGround.abs)};
    for (uint32_t a : plan) {
        GCONJUNCTION body;
        body.add(GLITERAL(GATOM::fromIndex(a), true));
        rules.emplace_back(absHead, body);
    }
    for (const GRULE& r : GroundIDB) {
        if (r.head.empty()) continue;
        uint32_t h = r.head[0].getIndex();
        if (PlanGround.isAction(h)) {
            // The planned action happens when it is executable; the guess
            // between doing it and not doing it disappears.
            if (answerSet.isTrue(h)) rules.emplace_back(GDISJUNCTION{r.head[0]}, r.body);
        } else if (!planFalsifies(r.body, answerSet)) {
            rules.push_back(r);
        }
    }
    bool goalConstraint = false;
    for (const GCONSTRAINT& c : GroundConstraints) {
        if (c.body.empty()) continue;
        uint32_t first = c.body[0].getAtom().getIndex();
        if (first == PlanGround.goal) {
            goalConstraint = true;
            continue;
        }
        if (first == PlanGround.abs || c.body[0].getAtom().isAggregate()) continue;
        const GLITERAL* stop = nullptr;
        for (const GLITERAL& l : c.body) {
            uint32_t a = l.getAtom().getIndex();
            bool later = PlanGround.time[a] != 0 && (PlanGround.isFluent(a) || PlanGround.isViolation(a));
            if (later || PlanGround.isAction(a)) {
                stop = &l;
                break;
            }
        }
        if (!stop) {
            constraints.push_back(c);
        } else if (PlanGround.isAction(stop->getAtom().getIndex()) && literalFalse(*stop, answerSet)) {
            continue;
        } else if (method == 0) {
            // A later constraint violated counts as a failure of the plan.
            rules.emplace_back(absHead, c.body);
        } else if (method == 1) {
            // Trajectories violating it are not legal, unless the plan failed.
            GCONSTRAINT dropped = c;
            dropped.body.add(absLiteral(true));
            constraints.push_back(dropped);
        }
    }
    GCONJUNCTION last;
    if (goalConstraint) last.add(GLITERAL(GATOM::fromIndex(PlanGround.goal), false));
    last.add(absLiteral(true));
    constraints.emplace_back(last);
}

// True when the check program has no answer set.
bool executeCheck(GRULES& rules, GCONSTRAINTS& constraints, const GeneratorSettings& outer)
{
    GeneratorSettings settings = outer;
    settings.modelCallback = nullptr;
    settings.checkCallback = nullptr;
    settings.maxModels = 1;
    settings.headCycleFree = false;
    settings.modelCheck = true;
    settings.unfoundedSetPropagation = true;
    settings.optimizing = settings.hasWeakConstraints = settings.traceWeakConstraints = settings.useCostBound = false;
    settings.levels = 0;
    settings.costBound.reset();
    settings.initialCost.reset();
    settings.statsLevel = 0;
    GWEAKCONSTRAINTS noWeakConstraints;
    VATOMSET noFacts;
    MODEL_GENERATOR generator(rules, constraints, noWeakConstraints, nullptr, noFacts, nullptr, settings);
    generator.run();
    // A check cut short by a stop request proved nothing: the plan does not
    // count as secure (and the outer search stops at its next poll).
    if (StopRequested) return false;
    return generator.answerSetsFound == 0;
}

}  // namespace

PLAN_ACTIONS planOf(const GINTERPRET& answerSet)
{
    PLAN_ACTIONS plan;
    for (uint32_t a = 0; a < PlanGround.action.size(); ++a)
        if (PlanGround.action[a] && answerSet.isTrue(a)) plan.push_back(a);
    return plan;
}

bool checkPlan(const GINTERPRET& answerSet, unsigned method, const GeneratorSettings& outer)
{
    ++planCheckCounter;
    PLAN_ACTIONS plan = planOf(answerSet);
    PlanCache& cache = collectedPlans[method];
    auto found = cache.results.find(plan);
    if (found != cache.results.end()) {
        ++planCacheHit;
        return found->second;
    }
    GRULES rules;
    GCONSTRAINTS constraints;
    buildCheckProgram(answerSet, plan, method, rules, constraints);
    bool secure = executeCheck(rules, constraints, outer);
    if (StopRequested) return false;
    cache.results.emplace(plan, secure);
    cache.order.push_front(plan);
    size_t capacity = static_cast<size_t>(std::max(planCacheSize, 0));
    if (cache.order.size() > capacity) {
        // Evicted in batches of a tenth, oldest first.
        for (size_t n = capacity / 10 + 1; n > 0 && !cache.order.empty(); --n) {
            cache.results.erase(cache.order.back());
            cache.order.pop_back();
        }
    }
    return secure;
}

void ResetPlanChecks()
{
    for (PlanCache& c : collectedPlans) c = PlanCache();
    planCheckCounter = planCacheHit = 0;
}
