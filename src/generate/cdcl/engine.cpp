// The conflict-driven engine inside the model generator; see engine.h.
#include "generate/cdcl/engine.h"

#include "core/aggregate.h"
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "generate/generator.h"

namespace cdcl {

// Construction only binds the generator. The work follows in build, start and searchAll, in the
// order runConflictDriven calls them, each of the first two having to succeed before the next may
// run.
Engine::Engine(MODEL_GENERATOR& generator) : generator(generator) {}

AggregateInput Engine::aggregateInput() const
{
    const MODEL_GENERATOR& g = generator;
    AggregateInput in;
    // The offset array has one entry more than there are functions; the empty case is caught first
    // because 0 - 1 would wrap to a huge size. UINT32_MAX marks a function not met yet.
    std::vector<uint32_t> dense(g.aggregateAtomsStart.empty() ? 0 : g.aggregateAtomsStart.size() - 1, UINT32_MAX);
    for (const MODEL_GENERATOR::AGGREGATE_INFO& info : g.aggregateInfo) {
        uint32_t f = info.function;
        // Functions are renumbered in order of first use and stored once: atoms over functions 7,
        // 2, 7 give dense[7] = 0 and dense[2] = 1, so they refer to 0, 1, 0. A function that no
        // entry of aggregateInfo uses is left out.
        if (dense[f] == UINT32_MAX) {
            dense[f] = static_cast<uint32_t>(in.functions.size());
            AggregateInput::Function fn;
            fn.type = AGGREGATEATOM::i2hAggregateFunctionTable[f]->type;
            fn.certain = g.certainValue[f];
            for (uint32_t e = g.elementStart[f]; e < g.elementStart[f + 1]; ++e)
                fn.elements.emplace_back(g.elementAtom[e], g.elementValue[e]);
            in.functions.push_back(std::move(fn));
        }
        in.atoms.push_back(AggregateInput::Atom{info.atom, dense[f], info.lower, info.upper});
    }
    return in;
}

bool Engine::build()
{
    MODEL_GENERATOR& g = generator;
    g.buildStructures();
    bool ok = buildCompletion(g.program, g.atomCount, g.isAggregateAtom, g.components, solver, completion);
    if (!g.aggregateInfo.empty()) aggregates = std::make_unique<AggregatePropagator>(aggregateInput(), solver);
    bool cycles = !completion.cyclicRules.empty();
    for (uint8_t c : completion.cyclicAggregate) cycles = cycles || c;
    if (cycles) unfounded = std::make_unique<UnfoundedPropagator>(completion, solver, g.components, aggregates.get());
    if (!completion.weakBody.empty() && g.maxLevel > 0)
        cost = std::make_unique<CostPropagator>(completion.weakBody, g.program.weakLevel, g.program.weakWeight,
                                                g.initialCost.weights, g.bestCost.weights, g.optimumReached, solver);
    solver.setPropagators(unfounded.get(), aggregates.get(), cost.get());
    // Components with head cycles need the minimality check, unless -OM-
    // waived it.
    if (!g.components.programIsHCF() && g.settings.modelCheck) {
        headCycles = std::make_unique<HeadCycleCheck>(g.program, g.components, completion, g.isAggregateAtom,
                                                      g.aggregateInfo.empty() ? AggregateInput{} : aggregateInput(),
                                                      aggregates.get());
        headCycles->timer = &g.modelCheckTimer;
        headCycles->preferSupport(solver);
        headCycles->decideHeadsFalse(solver);
        // The candidates are assignments to atoms, refuted one after the
        // other by the check: branching on atoms alone keeps each new
        // candidate close to what the loop nogoods leave (∃∀ formulas at
        // the hard ratio, 46 instances: 2,000 to 20,000 conflicts on the
        // hardest with bodies as branches, at most 6,000 now). Restarts
        // every 300 conflicts of the Luby unit rather than 30: on fresh
        // samples of ∃∀ formulas (200 at 330 terms, two of 240 at 280,
        // two of 100 at 250) 0.42 to 0.85 of the time in geometric mean;
        // 100 and 1,000, or switching between 30 and 300, were no better.
        solver.branchOn(0, g.atomCount);
        solver.setRestartUnit(300);
        solver.setHeadCycleCheck(headCycles.get());
    }
    return ok;
}

bool Engine::start()
{
    MODEL_GENERATOR& g = generator;
    g.startCosts();
    if (!solver.start()) return false;
    // Every answer set pays what the facts violate: the lower bound.
    if (cost) g.initialCost.weights = cost->cost();
    return true;
}

void Engine::fillModel()
{
    MODEL_GENERATOR& g = generator;
    // Atom n is variable n, so values are read off directly. Whatever is not true is written as
    // false, which relies on the solver having stopped at a total assignment.
    for (uint32_t a = 0; a < g.atomCount; ++a) model.values[a] = solver.isTrue(posLit(a)) ? TV_TRUE : TV_FALSE;
    model.mustBeTrueCount = 0;
    model.cost = g.initialCost;
    // The propagator's cost already contains the base it was built with, so it replaces the
    // initial weights and is not added to them.
    if (cost) model.cost.weights = cost->cost();
}

bool Engine::narrowQuery()
{
    const GeneratorSettings& s = generator.getSettings();
    bool brave = s.queryPruning == GeneratorSettings::PRUNE_BRAVE;
    if (!queryStarted) {
        queryStarted = true;
        // Brave starts from every query atom, cautious only from those true in this first answer
        // set. Numbers from atomCount on have no atom variable and are skipped.
        for (uint32_t a : s.queryAtoms)
            if (a < generator.atomCount && (brave || solver.isTrue(posLit(a)))) queryOpen.push_back(a);
    }
    // Brave keeps the atoms this answer set leaves false, cautious those it
    // makes true; one of them must flip.
    std::vector<Lit> clause;
    // The list is compacted in place. With a, b, c open and only b true, brave drops b and
    // requires a or c; cautious keeps b alone and requires it to be false.
    size_t kept = 0;
    for (Var a : queryOpen) {
        if (solver.isTrue(posLit(a)) == brave) continue;
        queryOpen[kept++] = a;
        clause.push_back(brave ? posLit(a) : negLit(a));
    }
    queryOpen.resize(kept);
    // With no atom left open the answer is final, and the search ends without adding an empty
    // clause.
    return !clause.empty() && solver.restartWithClause(std::move(clause));
}

void Engine::searchAll()
{
    MODEL_GENERATOR& g = generator;
    for (;;) {
        if (solver.search() == Solver::EXHAUSTED) return;
        // The depth is sampled only where the search stops at a candidate, not at conflicts.
        if (solver.decisionLevel() > deepest) deepest = solver.decisionLevel();
        fillModel();
        // Counted before the callback, so rejected candidates are included.
        ++g.candidates;
        bool accepted = true;
        if (g.checkCallback) {
            g.callbackTimer.start();
            accepted = g.checkCallback(&g, g.interpret, &model);
            g.callbackTimer.stop();
        }
        if (accepted) {
            // Saved before foundStableModel, which may set the flag: the test below needs to know
            // whether the optimum was still open when this answer set was found.
            bool optimumKnown = g.optimumReached;
            g.foundStableModel(model);
            if (g.searchState == 1) return;
            if (g.getSettings().queryPruning != GeneratorSettings::PRUNE_NONE && !g.optimizing) {
                if (!narrowQuery()) return;
                continue;
            }
            if (!optimumKnown && cost) {
                // The propagator reads the bound by reference but repeats its pass only when told
                // to; without this call a tighter bound could go unnoticed until a cost literal
                // changes.
                cost->boundChanged();
                // Branch and bound: only strictly better answer sets from here.
                if (!g.optimumReached) {
                    if (!solver.restartAfterBound()) return;
                    continue;
                }
            }
        }
        // Reached by rejected candidates, by plain enumeration, and when this answer set has just
        // settled the optimum; from then on, equal cost is acceptable.
        g.searchState = 0;
        if (!solver.nextModel()) return;
    }
}

}  // namespace cdcl

// The search of the conflict-driven engine, timed and counted as the
// look-ahead search is.
void MODEL_GENERATOR::runConflictDriven()
{
    answerSetsFound = 0;
    searchState = 0;
    totalTimer.start();
    if (answerSetsPrinted == 0) firstAnswerTimer.start();
    initTimer.start();
    cdcl::Engine engine(*this);
    bool ok = engine.build();
    initTimer.stop();
    wellFoundedTimer.start();
    // The short circuit keeps start from running on clauses already found inconsistent.
    ok = ok && engine.start();
    wellFoundedTimer.stop();
    wellFoundedInconsistent = !ok;
    if (ok) engine.searchAll();
    // Still running only if nothing stopped it during the search.
    if (firstAnswerTimer.running) firstAnswerTimer.stop();
    totalTimer.stop();
    ranConflictDriven = true;
    const cdcl::SolverCounters& c = engine.counters();
    // The engine is local to this call, so its counts are added to the generator's totals before
    // it goes; the level is merged by maximum instead.
    cdclCounters.choices += c.decisions;
    cdclCounters.conflicts += c.conflicts;
    cdclCounters.restarts += c.restarts;
    cdclCounters.learned += c.learned;
    cdclCounters.deleted += c.deleted;
    cdclCounters.loopNogoods += c.loopNogoods;
    cdclCounters.maxLevel = std::max(cdclCounters.maxLevel, engine.maxLevel());
    if (const cdcl::HeadCycleCheck* h = engine.headCycleCheck()) {
        cdclCounters.minimalityChecks += h->checks;
        cdclCounters.unfoundedSets += h->unfoundedSets;
    }
}

void MODEL_GENERATOR::printConflictDrivenStatistics(std::ostream& out) const
{
    out << "Search engine             : conflict-driven\n";
    out << "Maximum decision level    : ";
    // After a failed build or start no search ran, so there is no level to report.
    if (wellFoundedInconsistent) out << "n/a (inconsistency in well-founded computation)";
    else out << cdclCounters.maxLevel;
    out << '\n'
        << "Choice Points             : " << cdclCounters.choices << '\n'
        << "Conflicts                 : " << cdclCounters.conflicts << '\n'
        << "Restarts                  : " << cdclCounters.restarts << '\n'
        << "Learned nogoods           : " << cdclCounters.learned << '\n'
        << "Deleted nogoods           : " << cdclCounters.deleted << '\n';
    if (settings.statsLevel > 1 && hasHeadCycles())
        out << "Minimality checks         : " << cdclCounters.minimalityChecks << '\n'
            << " with an unfounded set    : " << cdclCounters.unfoundedSets << '\n';
    if (settings.statsLevel > 1)
        out << "Loop nogoods              : " << cdclCounters.loopNogoods << '\n'
            << "Answer set candidates     : " << candidates << '\n'
            << "Answer sets computed      : " << answerSetsComputed << '\n'
            << '\n';
    out << "Answer sets printed       : " << answerSetsPrinted << '\n';
}
