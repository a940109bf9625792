// Builds the clauses of the completion. Bodies are shared: two rules with
// the same body literals use one body variable, and a body of one literal
// is that literal itself.
#include "generate/cdcl/completion.h"

#include <algorithm>
#include <map>

namespace cdcl {

namespace {

constexpr uint32_t WIDE_HEAD = 8;  // from here on the ladder costs fewer clauses

// Gives equal sets of literals the same literal, for as long as the table lives. The counter it is
// given covers the variables of orOf as well as those of the bodies.
class BodyTable {
public:
    BodyTable(Solver& solver, Lit trueLit, uint32_t& created) : solver(solver), trueLit(trueLit), created(created) {}

    // The literal that holds exactly when every literal of `lits` does.
    Lit bodyOf(std::vector<Lit>& lits, bool& ok)
    {
        // Sorting and removing duplicates in the caller's vector makes the key canonical: x, y and
        // y, x, x find the same entry. It also brings a literal next to its negation, which the
        // contradiction test relies on.
        std::sort(lits.begin(), lits.end());
        lits.erase(std::unique(lits.begin(), lits.end()), lits.end());
        for (size_t i = 1; i < lits.size(); ++i)
            if (lits[i] == negate(lits[i - 1])) return negate(trueLit);
        if (lits.empty()) return trueLit;
        if (lits.size() == 1) return lits[0];
        auto [it, inserted] = known.try_emplace(lits, NO_LIT);
        if (!inserted) return it->second;
        Var b = solver.newVar(false);
        ++created;
        Lit body = posLit(b);
        it->second = body;
        // For a body b over x and y the clauses are (not b or x), (not b or y) and (b or not x or
        // not y). addClause stands before ok in each conjunction, so it is still called after an
        // earlier failure.
        std::vector<Lit> all{body};
        for (Lit l : lits) {
            ok = solver.addClause({negate(body), l}) && ok;
            all.push_back(negate(l));
        }
        ok = solver.addClause(all) && ok;
        return body;
    }

    // The literal that holds exactly when a or b does.
    Lit orOf(Lit a, Lit b, bool& ok)
    {
        // Nothing is looked up here: each call makes a fresh variable and three clauses.
        Lit o = posLit(solver.newVar(false));
        ++created;
        ok = solver.addClause({negate(o), a, b}) && ok;
        ok = solver.addClause({o, negate(a)}) && ok;
        ok = solver.addClause({o, negate(b)}) && ok;
        return o;
    }

private:
    Solver& solver;
    Lit trueLit;
    uint32_t& created;
    std::map<std::vector<Lit>, Lit> known;
};

}  // namespace

bool buildCompletion(const FLAT_PROGRAM& program, uint32_t atomCount, const std::vector<uint8_t>& isAggregateAtom,
                     const GROUND_COMPONENTS& components, Solver& solver, Completion& out)
{
    for (uint32_t a = 0; a < atomCount; ++a) solver.newVar(false);
    out.trueLit = posLit(solver.newVar(true));
    bool ok = solver.addClause({out.trueLit});
    BodyTable bodies(solver, out.trueLit, out.bodyVariables);

    out.cyclicAtom.assign(atomCount, 0);
    out.cyclicAggregate.assign(atomCount, 0);
    for (uint32_t a = 0; a < atomCount; ++a) {
        bool cyclic = components.isCyclic(components.of(a));
        out.cyclicAtom[a] = cyclic && !isAggregateAtom[a];
        out.cyclicAggregate[a] = cyclic && isAggregateAtom[a];
    }

    std::vector<std::vector<Lit>> supports(atomCount);
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    std::vector<Lit> lits, sourceLits, before, after;
    std::vector<uint32_t> order, blockStart, blockEnd;
    for (uint32_t rule = 0; rule < program.rules.size(); ++rule) {
        const FLAT_RULE& r = program.rules[rule];
        // A wide head: "no other head atom is true" through the
        // disjunctions of the atoms before and after each one, linear in
        // the head's size where a conjunction per head atom is quadratic.
        // The atoms are taken grouped by component, so that "no head atom
        // of another component is true", the source of an atom with head
        // cycles, is the disjunctions before and after its group.
        uint32_t width = r.pos - r.head;
        Lit rest = NO_LIT;
        if (width >= WIDE_HEAD) {
            lits.clear();
            for (uint32_t i = r.pos; i < r.neg; ++i) lits.push_back(posLit(ra[i]));
            for (uint32_t i = r.neg; i < r.end; ++i) lits.push_back(negLit(ra[i]));
            rest = bodies.bodyOf(lits, ok);
            if (rest == negate(out.trueLit)) continue;
            order.resize(width);
            for (uint32_t i = 0; i < width; ++i) order[i] = r.head + i;
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t a, uint32_t b) { return components.of(ra[a]) < components.of(ra[b]); });
            blockStart.resize(width);
            blockEnd.resize(width);
            for (uint32_t i = 0; i < width; ++i) {
                bool same = i > 0 && components.of(ra[order[i]]) == components.of(ra[order[i - 1]]);
                blockStart[i] = same ? blockStart[i - 1] : i;
            }
            for (uint32_t i = width; i-- > 0;) {
                bool same = i + 1 < width && components.of(ra[order[i]]) == components.of(ra[order[i + 1]]);
                blockEnd[i] = same ? blockEnd[i + 1] : i + 1;
            }
            before.assign(width, NO_LIT);
            after.assign(width, NO_LIT);
            before[0] = posLit(ra[order[0]]);
            for (uint32_t i = 1; i < width; ++i) before[i] = bodies.orOf(before[i - 1], posLit(ra[order[i]]), ok);
            after[width - 1] = posLit(ra[order[width - 1]]);
            for (uint32_t i = width - 1; i-- > 0;) after[i] = bodies.orOf(posLit(ra[order[i]]), after[i + 1], ok);
        }
        // Literals of the body with "none of head positions [from, to) of
        // the ladder's order is true" (wide heads only).
        auto shifted = [&](uint32_t from, uint32_t to) {
            lits.assign(1, rest);
            if (from > 0) lits.push_back(negate(before[from - 1]));
            if (to < width) lits.push_back(negate(after[to]));
        };
        for (uint32_t k = 0; k < width; ++k) {
            uint32_t h = rest != NO_LIT ? order[k] : r.head + k;
            Var head = ra[h];
            if (rest != NO_LIT) {
                shifted(k, k + 1);
            } else {
                lits.clear();
                for (uint32_t i = r.pos; i < r.neg; ++i) lits.push_back(posLit(ra[i]));
                for (uint32_t i = r.neg; i < r.end; ++i) lits.push_back(negLit(ra[i]));
                for (uint32_t i = r.head; i < r.pos; ++i)
                    if (i != h) lits.push_back(negLit(ra[i]));
            }
            Lit body = bodies.bodyOf(lits, ok);
            if (body == negate(out.trueLit)) continue;
            supports[head].push_back(body);
            ok = solver.addClause({negate(body), posLit(head)}) && ok;
            if (!out.cyclicAtom[head]) continue;
            uint32_t component = components.of(head);
            Lit source = body;
            if (!components.isHCF(component)) {
                if (rest != NO_LIT) {
                    shifted(blockStart[k], blockEnd[k]);
                    sourceLits.swap(lits);
                } else {
                    sourceLits.clear();
                    for (uint32_t i = r.pos; i < r.neg; ++i) sourceLits.push_back(posLit(ra[i]));
                    for (uint32_t i = r.neg; i < r.end; ++i) sourceLits.push_back(negLit(ra[i]));
                    for (uint32_t i = r.head; i < r.pos; ++i)
                        if (components.of(ra[i]) != component) sourceLits.push_back(negLit(ra[i]));
                }
                source = bodies.bodyOf(sourceLits, ok);
            }
            CyclicRule c{head, source, rule, static_cast<uint32_t>(out.posAtoms.size()), 0, 0};
            for (uint32_t i = r.pos; i < r.neg; ++i)
                if (out.cyclicAtom[ra[i]] && components.of(ra[i]) == component) out.posAtoms.push_back(ra[i]);
            c.posEnd = static_cast<uint32_t>(out.posAtoms.size());
            for (uint32_t i = r.pos; i < r.neg; ++i)
                if (out.cyclicAggregate[ra[i]] && components.of(ra[i]) == component) out.posAtoms.push_back(ra[i]);
            c.aggregateEnd = static_cast<uint32_t>(out.posAtoms.size());
            out.cyclicRules.push_back(c);
        }
    }
    // An atom is true only with a body of one of its rules; aggregate
    // atoms are defined by their elements instead.
    for (uint32_t a = 0; a < atomCount; ++a) {
        if (isAggregateAtom[a]) continue;
        std::vector<Lit>& s = supports[a];
        if (std::find(s.begin(), s.end(), out.trueLit) != s.end()) continue;
        s.push_back(negLit(a));
        ok = solver.addClause(s) && ok;
    }
    const std::vector<uint32_t>& ca = program.constraintAtoms;
    for (const FLAT_CONSTRAINT& c : program.constraints) {
        lits.clear();
        for (uint32_t i = c.pos; i < c.neg; ++i) lits.push_back(negLit(ca[i]));
        for (uint32_t i = c.neg; i < c.end; ++i) lits.push_back(posLit(ca[i]));
        ok = solver.addClause(lits) && ok;
    }
    const std::vector<uint32_t>& wa = program.weakAtoms;
    for (const FLAT_CONSTRAINT& w : program.weakConstraints) {
        lits.clear();
        for (uint32_t i = w.pos; i < w.neg; ++i) lits.push_back(posLit(wa[i]));
        for (uint32_t i = w.neg; i < w.end; ++i) lits.push_back(negLit(wa[i]));
        out.weakBody.push_back(bodies.bodyOf(lits, ok));
    }
    return ok;
}

}  // namespace cdcl
