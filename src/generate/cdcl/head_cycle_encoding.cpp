// The parts of the minimality check, one per component with head cycles,
// and the clauses of each check solver. For a rule with head atom h in the
// component, the set U sought must satisfy: if h is in U, the body is false
// in the candidate, or a positive body atom is in U, or an aggregate of the
// body fails without U, or another head atom is true outside U. The
// candidate enters only through the assumed m variables, so every clause,
// learned ones included, holds for every candidate.
#include "core/aggregate.h"
#include "generate/cdcl/head_cycle_check.h"
#include "generate/cdcl/head_cycle_component.h"

namespace cdcl {

namespace {

constexpr uint32_t NONE = UINT32_MAX;
constexpr uint32_t WIDE_HEAD = 8;  // from here on the ladder costs fewer clauses

// Fills start/items as compressed lists keyed 0..keys-1 from (key, item) pairs.
void compress(uint32_t keys, const std::vector<std::pair<uint32_t, uint32_t>>& pairs, std::vector<uint32_t>& start,
              std::vector<uint32_t>& items)
{
    start.assign(keys + 1, 0);
    for (auto [key, item] : pairs) ++start[key + 1];
    for (uint32_t k = 0; k < keys; ++k) start[k + 1] += start[k];
    items.resize(pairs.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (auto [key, item] : pairs) items[fill[key]++] = item;
}

}  // namespace

HeadCycleCheck::HeadCycleCheck(const FLAT_PROGRAM& program, const GROUND_COMPONENTS& components,
                               const Completion& completion, const std::vector<uint8_t>& isAggregateAtom,
                               AggregateInput aggregateInput, const AggregatePropagator* searchAggregates)
    : program(program),
      components(components),
      isAggregateAtom(isAggregateAtom),
      aggregates(std::move(aggregateInput)),
      searchAggregates(searchAggregates)
{
    uint32_t atomCount = static_cast<uint32_t>(isAggregateAtom.size());
    localIndex.assign(atomCount, NONE);
    aggregateOf.assign(atomCount, NONE);
    inSet.assign(atomCount, 0);
    for (uint32_t i = 0; i < aggregates.atoms.size(); ++i) aggregateOf[aggregates.atoms[i].var] = i;
    std::vector<uint32_t> partOf(components.count(), NONE);
    for (uint32_t c = 0; c < components.count(); ++c) {
        if (components.isHCF(c)) continue;
        partOf[c] = static_cast<uint32_t>(parts.size());
        parts.push_back(std::make_unique<HeadCycleComponent>());
        HeadCycleComponent& part = *parts.back();
        part.component = c;
        for (Var a : components.atoms(c)) {
            if (isAggregateAtom[a]) continue;
            localIndex[a] = part.atomCount();
            part.atoms.push_back(a);
        }
    }
    // The entries of one rule and one component are adjacent.
    for (const CyclicRule& r : completion.cyclicRules) {
        uint32_t p = partOf[components.of(r.head)];
        if (p == NONE) continue;
        std::vector<HeadCycleComponent::Rule>& rules = parts[p]->rules;
        if (rules.empty() || rules.back().flat != r.rule) rules.push_back({r.rule, r.body});
    }
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    for (std::unique_ptr<HeadCycleComponent>& p : parts) {
        HeadCycleComponent& part = *p;
        for (const HeadCycleComponent::Rule& rule : part.rules) {
            const FLAT_RULE& f = program.rules[rule.flat];
            for (uint32_t i = f.pos; i < f.neg; ++i) {
                Var x = ra[i];
                if (!isAggregateAtom[x] || components.of(x) != part.component || localIndex[x] != NONE) continue;
                localIndex[x] = part.localCount();
                part.aggregates.push_back(x);
            }
        }
        pairs.clear();
        for (uint32_t r = 0; r < part.rules.size(); ++r) {
            const FLAT_RULE& f = program.rules[part.rules[r].flat];
            for (uint32_t i = f.pos; i < f.neg; ++i)
                if (components.of(ra[i]) == part.component && localIndex[ra[i]] != NONE)
                    pairs.emplace_back(localIndex[ra[i]], r);
        }
        compress(part.localCount(), pairs, part.dependentStart, part.dependents);
        pairs.clear();
        for (uint32_t j = 0; j < part.aggregates.size(); ++j) {
            const AggregateInput::Atom& g = aggregates.atoms[aggregateOf[part.aggregates[j]]];
            for (auto [x, w] : aggregates.functions[g.function].elements)
                if (!isAggregateAtom[x] && components.of(x) == part.component) pairs.emplace_back(localIndex[x], j);
        }
        compress(part.localCount(), pairs, part.elementStart, part.elementOf);
    }
}

HeadCycleCheck::~HeadCycleCheck() = default;

void HeadCycleCheck::build(HeadCycleComponent& part, const Solver& search)
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    uint32_t n = part.atomCount();
    // The m variable of every atom the rules mention: atoms of the part
    // first, by their local index, then the others as met.
    std::vector<uint32_t> outsideIndex;
    auto m = [&](Var x) -> Var {
        if (components.of(x) == part.component && localIndex[x] != NONE) return localIndex[x];
        if (outsideIndex.empty()) outsideIndex.assign(inSet.size(), NONE);
        if (outsideIndex[x] == NONE) {
            outsideIndex[x] = static_cast<uint32_t>(part.outside.size());
            part.outside.push_back(x);
        }
        return part.localCount() + outsideIndex[x];
    };
    // First pass: only to number the outside atoms.
    for (const HeadCycleComponent::Rule& rule : part.rules) {
        const FLAT_RULE& f = program.rules[rule.flat];
        for (uint32_t i = f.head; i < f.end; ++i) m(ra[i]);
    }
    for (Var g : part.aggregates)
        for (auto [x, w] : aggregates.functions[aggregates.atoms[aggregateOf[g]].function].elements) m(x);

    part.outsideRole.assign(part.outside.size(), 0);
    auto role = [&](Var x, uint8_t r) {
        if (components.of(x) != part.component || localIndex[x] == NONE) part.outsideRole[m(x) - part.localCount()] |= r;
    };
    for (const HeadCycleComponent::Rule& rule : part.rules) {
        const FLAT_RULE& f = program.rules[rule.flat];
        for (uint32_t i = f.head; i < f.pos; ++i) role(ra[i], HeadCycleComponent::BLOCKS);
        for (uint32_t i = f.pos; i < f.neg; ++i) role(ra[i], HeadCycleComponent::SUPPORTS);
        for (uint32_t i = f.neg; i < f.end; ++i) role(ra[i], HeadCycleComponent::BLOCKS);
    }
    for (Var g : part.aggregates)
        for (auto [x, w] : aggregates.functions[aggregates.atoms[aggregateOf[g]].function].elements)
            role(x, HeadCycleComponent::SUPPORTS | HeadCycleComponent::BLOCKS);
    part.solver = std::make_unique<Solver>();
    part.fact.assign(part.mCount(), 0);
    Solver& s = *part.solver;
    uint32_t variables = part.mCount() + 2 * n + static_cast<uint32_t>(part.aggregates.size());
    for (uint32_t v = 0; v < variables; ++v) s.newVar(false);
    // Kept for good, its learned clauses were most of the memory of a long
    // run (∃∀ formulas at 280 terms: 99 MB, 19 MB without; no slower).
    s.keepGlue(false);
    // Never the m variables, which every check assumes or has made facts.
    s.branchOn(part.u(0), variables);
    s.setRestartUnit(30);  // on ∃∀ formulas a third of the time of 100; 300 was not clearly better
    // Across checks the last values are a good start: a candidate is
    // close to the one before. Within one long check (finding a colouring
    // of a graph: one check, tens of thousands of conflicts) they are not:
    // non-3-colourability by saturation, 100 graphs of 400 nodes, 0.50 of
    // the time, ∃∀ formulas unchanged.
    s.forgetPhasesAfter(1000);
    // "True and outside U" of an atom: k for the part's atoms, else m.
    // An atom true for good in the search (in a saturation, all of the
    // component's) is kept exactly when it is not in U: its k is not a
    // variable of its own but "not u", which halves the variables that
    // branching and conflict analysis see: non-3-colourability by
    // saturation, 40 graphs of 400 nodes, 0.46 of the time; ∃∀ formulas
    // at 280 terms, 0.71. (The aggregates of the check count kept elements
    // by variable, so not with aggregate atoms.)
    std::vector<uint8_t> alwaysTrue(n, 0);
    for (uint32_t i = 0; i < n && part.aggregates.empty(); ++i)
        alwaysTrue[i] = search.isTrue(posLit(part.atoms[i])) && search.levelOf(part.atoms[i]) == 0;
    auto keptLocal = [&](uint32_t i) { return alwaysTrue[i] ? negLit(part.u(i)) : posLit(part.k(i)); };
    auto kept = [&](Var x) { return components.of(x) == part.component && !isAggregateAtom[x] ? keptLocal(localIndex[x]) : posLit(m(x)); };
    std::vector<Lit> nonEmpty;
    for (uint32_t i = 0; i < n; ++i) {
        Lit u = posLit(part.u(i)), k = posLit(part.k(i)), mi = posLit(i);
        nonEmpty.push_back(u);
        if (alwaysTrue[i]) {
            s.addClause({mi});
            part.fact[i] = 1;  // no check assumes it again
            s.addClause({negate(k)});
            continue;
        }
        s.addClause({negate(u), mi});
        s.addClause({negate(k), mi});
        s.addClause({negate(k), negate(u)});
        s.addClause({k, negate(mi), u});
    }
    s.addClause(nonEmpty);
    std::vector<Lit> lits, before, after;
    // "a or b" as a fresh variable of the check solver.
    auto orOf = [&](Lit a, Lit b) {
        Lit o = posLit(s.newVar(false));
        s.addClause({negate(o), a, b});
        s.addClause({o, negate(a)});
        s.addClause({o, negate(b)});
        return o;
    };
    for (const HeadCycleComponent::Rule& rule : part.rules) {
        const FLAT_RULE& f = program.rules[rule.flat];
        // A wide head with several atoms in the part: "another head atom
        // is kept" through the disjunctions of those before and after
        // each one, linear in the head's size instead of quadratic.
        uint32_t width = f.pos - f.head, inside = 0;
        for (uint32_t h = f.head; h < f.pos; ++h) inside += components.of(ra[h]) == part.component;
        bool ladder = width >= WIDE_HEAD && inside > 1;
        if (ladder) {
            before.assign(width, NO_LIT);
            after.assign(width, NO_LIT);
            before[0] = kept(ra[f.head]);
            for (uint32_t i = 1; i < width; ++i) before[i] = orOf(before[i - 1], kept(ra[f.head + i]));
            after[width - 1] = kept(ra[f.pos - 1]);
            for (uint32_t i = width - 1; i-- > 0;) after[i] = orOf(kept(ra[f.head + i]), after[i + 1]);
        }
        for (uint32_t h = f.head; h < f.pos; ++h) {
            Var head = ra[h];
            if (components.of(head) != part.component) continue;
            lits.assign(1, negLit(part.u(localIndex[head])));
            for (uint32_t i = f.pos; i < f.neg; ++i) {
                Var x = ra[i];
                if (!isAggregateAtom[x]) {
                    lits.push_back(negate(kept(x)));
                    continue;
                }
                lits.push_back(negLit(m(x)));
                if (components.of(x) == part.component) lits.push_back(negLit(part.holds(localIndex[x] - n)));
            }
            for (uint32_t i = f.neg; i < f.end; ++i) lits.push_back(posLit(m(ra[i])));
            if (ladder) {
                uint32_t i = h - f.head;
                if (i > 0) lits.push_back(before[i - 1]);
                if (i + 1 < width) lits.push_back(after[i + 1]);
            } else {
                for (uint32_t i = f.head; i < f.pos; ++i)
                    if (i != h) lits.push_back(kept(ra[i]));
            }
            s.addClause(lits);
        }
    }
    if (!part.aggregates.empty()) {
        // Each aggregate atom of the part over the elements kept.
        AggregateInput in;
        std::vector<uint32_t> functionIndex(aggregates.functions.size(), NONE);
        for (uint32_t j = 0; j < part.aggregates.size(); ++j) {
            const AggregateInput::Atom& g = aggregates.atoms[aggregateOf[part.aggregates[j]]];
            if (functionIndex[g.function] == NONE) {
                const AggregateInput::Function& fn = aggregates.functions[g.function];
                functionIndex[g.function] = static_cast<uint32_t>(in.functions.size());
                AggregateInput::Function copy{fn.type, fn.certain, {}};
                for (auto [x, w] : fn.elements) copy.elements.emplace_back(varOf(kept(x)), w);
                in.functions.push_back(std::move(copy));
            }
            in.atoms.push_back(AggregateInput::Atom{part.holds(j), functionIndex[g.function], g.lower, g.upper});
        }
        part.solverAggregates = std::make_unique<AggregatePropagator>(std::move(in), s);
        s.setPropagators(nullptr, part.solverAggregates.get(), nullptr);
    }
    s.start();
}

// In a saturation such as `w :- x1, nx2, y1. y1 v ny1. y1 :- w. ny1 :- w.
// :- not w.` a candidate passes only when the bodies into the cycle cover
// every counter-model. The search branches on atoms only, so this sets the
// first value of the sources that are atoms (bodies of one literal); the
// others are bodies, which the atoms decide. Their atoms outside the
// component are taken first and true, those in the most such bodies first
// (net of the rules they block): a greedy first candidate with many bodies
// into the cycle true, from which the loop nogoods go on. On fresh ∃∀
// formulas by saturation, in geometric mean: 0.24 of the time at 330
// terms, where most hold, 0.40 to 0.43 at 280, 0.79 to 0.90 at 250, where
// most do not.
void HeadCycleCheck::preferSupport(Solver& search) const
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    std::vector<int32_t> score(isAggregateAtom.size(), 0);
    for (const std::unique_ptr<HeadCycleComponent>& part : parts)
        for (const HeadCycleComponent::Rule& rule : part->rules) {
            search.preferPhase(rule.source);
            const FLAT_RULE& f = program.rules[rule.flat];
            auto add = [&](Var x, int32_t by) {
                if (!isAggregateAtom[x] && components.of(x) != part->component) score[x] += by;
            };
            for (uint32_t i = f.head; i < f.pos; ++i) add(ra[i], -1);
            for (uint32_t i = f.pos; i < f.neg; ++i) add(ra[i], 1);
            for (uint32_t i = f.neg; i < f.end; ++i) add(ra[i], -1);
        }
    // Far below one bump: the first conflicts decide the order alone.
    for (Var x = 0; x < score.size(); ++x)
        if (score[x] > 0) {
            search.preferPhase(posLit(x));
            search.raiseActivity(x, 1e-6 * score[x]);
        }
}

// A true atom of a component with head cycles, or another head atom of
// one of its rules, needs a rule of its own to found it, and is the first
// suspect of the minimality check: those atoms are decided false, always,
// not with the value they had last. On minimal models of random
// disjunctive programs (350 atoms, 1,310 clauses, 40 of them, the first
// answer set) 0.22 of the time, and a thousand answer sets of one at 400
// atoms in 1.6 s instead of 52 s. In a saturation they are true for good
// and the atoms decided are others, whose phase is still saved.
void HeadCycleCheck::decideHeadsFalse(Solver& search) const
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    for (const std::unique_ptr<HeadCycleComponent>& part : parts) {
        for (Var a : part->atoms) search.keepFirstPhase(a);
        for (const HeadCycleComponent::Rule& rule : part->rules) {
            const FLAT_RULE& f = program.rules[rule.flat];
            for (uint32_t i = f.head; i < f.pos; ++i) search.keepFirstPhase(ra[i]);
        }
    }
}

bool HeadCycleCheck::monotone(Var g) const
{
    const AggregateInput::Atom& a = aggregates.atoms[aggregateOf[g]];
    const AggregateInput::Function& fn = aggregates.functions[a.function];
    AGGVALUE total = fn.certain, least = AGG_MAX_VALUE, most = AGG_MIN_VALUE;
    bool negative = false;
    for (auto [x, w] : fn.elements) {
        total = saturatingAdd(total, fn.type == AGGREGATEFUNCTION::COUNT ? 1 : w);
        least = std::min<AGGVALUE>(least, w);
        most = std::max<AGGVALUE>(most, w);
        negative = negative || w < 0;
    }
    switch (fn.type) {
    case AGGREGATEFUNCTION::COUNT: return a.upper >= total;
    case AGGREGATEFUNCTION::SUM: return !negative && a.upper >= total;
    case AGGREGATEFUNCTION::MAX: return a.upper >= most;
    case AGGREGATEFUNCTION::MIN: return a.lower <= least;
    default: return false;
    }
}

}  // namespace cdcl
