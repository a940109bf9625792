// The clause builders: for every complete substitution, the simplified
// ground rule, constraint or weak constraint, or the fact it proves.
// Ground atoms are interned only here, when they enter the ground program.
#include <climits>
#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "grounding/grounding.h"
#include "grounding/instantiation_print.h"

namespace {

// Makes room for predicate p, sizing for the whole predicate table at once; the added counters
// start at 0.
void grow(std::vector<unsigned>& v, unsigned p)
{
    if (p >= v.size()) v.resize(ATOM::Predicates.size() > p ? ATOM::Predicates.size() : p + 1, 0);
}

}  // namespace

// Interns the row's atom on first use and keeps its index in r.gatom, so later uses of the same
// row cost one lookup and yield the same atom.
GATOM GROUNDING::groundAtom(RELATION& r, uint32_t row)
{
    if (r.gatom[row] == NO_GEN) {
        const TERM* args = r.rows().row(row);
        GATOM g(ATOM(r.predicate, TERMS(args, args + r.arity())));
        r.gatom[row] = g.getIndex();
    }
    return GATOM::fromIndex(r.gatom[row]);
}

void GROUNDING::build(const CLAUSE_REF& clause, bool& newAtoms, bool withDelta, int component)
{
    switch (clause.kind) {
    case CLAUSE_RULE: AddToGroundIDB(*clause.rule, newAtoms, component); break;
    case CLAUSE_CONSTRAINT: AddToGroundCONSTRAINTS(*clause.constraint); break;
    default: AddToGroundWEAKCONSTRAINTS(*clause.weak); break;
    }
}

// Adds to out only the literals whose truth is still open. Literals known to be true are left out,
// so an empty result with nothing delayed means that the body holds. withDelta makes atoms of the
// current delta count as well.
void GROUNDING::fillGConjunction(GCONJUNCTION& out, const CONJUNCTION& body, bool withDelta, int component,
                                 std::vector<LITERAL>* delayed)
{
    // The matched rows can be used only when there is one entry per body literal; otherwise each
    // atom is instantiated and looked up.
    bool known = matchedRows.size() == body.size();
    for (size_t i = 0; i < body.size(); ++i) {
        const LITERAL& l = body[i];
        if (l.atom.isAggregate()) {
            // Evaluated while matching: decided ones are left out, open ones
            // enter as ground aggregate atoms, recursive ones wait for the
            // end of the component.
            if (i >= aggregateStates.size() || !aggregateStates[i].function) continue;
            const AGGREGATE_STATE& state = aggregateStates[i];
            if (state.outcome == AGG_DELAYED) {
                if (delayed) delayed->push_back(l);
            } else if (state.outcome == AGG_OPEN) {
                out.addUnique(GLITERAL(groundAggregate(l.atom.getAggregate(), *state.function), l.negative));
            }
            continue;
        }
        if (l.atom.getType() != PREDICATE_NAMES::IDB) continue;  // decided while matching
        unsigned p = l.atom.getIndex();
        RELATION& r = *store.relation(p);
        const TERM* args = nullptr;
        uint32_t row = known ? matchedRows[i] : TUPLESET::NONE;
        if (row == TUPLESET::NONE) {
            args = instantiate(l.atom);
            row = r.find(args);
        }
        if (!l.negative) {
            // A positive literal on a true atom adds nothing to the body; one on an undefined atom
            // stays.
            if (row != TUPLESET::NONE && (store.inITrue(r, row) || (withDelta && store.inDeltaTrue(r, row)))) continue;
        } else if (p < completed.size() && completed[p]) {
            // The predicate is complete and has no undefined atoms, so the negative literal was
            // settled during matching and can go. For a predicate not yet complete the literal is
            // kept, because its atom may still be derived.
            if (onlyTrueAtoms[p]) continue;
            bool undefined = row != TUPLESET::NONE &&
                             (store.inIUndefined(r, row) || (withDelta && store.inDeltaUndefined(r, row)));
            if (!undefined) continue;
        }
        // The atom has no row yet, as with a negative literal on an atom not derived so far, and
        // needs one to be interned. args is set here, because a missing row always went through
        // instantiate above.
        if (row == TUPLESET::NONE) row = store.findOrAdd(r, args);
        out.addUnique(GLITERAL(groundAtom(r, row), l.negative));
    }
}

// Ends in one of three ways: a new true atom when a single head has an empty body, a rule set
// aside when aggregates are delayed, or a ground rule whose head atoms become undefined.
void GROUNDING::AddToGroundIDB(const RULE& rule, bool& newAtoms, int component)
{
    // The head under the substitution; nothing is produced when it is true.
    // Its rows are made now: every outcome below needs them.
    size_t h = rule.head.size();
    headRows.clear();
    for (const ATOM& a : rule.head) {
        RELATION& r = *store.relation(a.getIndex());
        uint32_t row = store.findOrAdd(r, instantiate(a));
        // One true head atom satisfies the whole rule, whether it is old, in the delta or found in
        // this iteration. Rows already made for earlier head atoms stay in their relations.
        if (store.inITrue(r, row) || store.inDeltaTrue(r, row) || store.inNewTrue(r, row)) return;
        headRows.push_back({&r, row});
    }
    GCONJUNCTION body;
    delayedAggregates.clear();
    if (rule.hasBody()) fillGConjunction(body, rule.body, true, component, &delayedAggregates);
    bool delayed = !delayedAggregates.empty();
    if (body.empty() && h == 1 && !delayed) {
        auto [rp, row] = headRows[0];
        RELATION& r = *rp;
        unsigned p = r.predicate;
        // An atom that became undefined earlier in this iteration was counted in newDeltaSize
        // then; turning true must not count it again.
        bool wasUndefined = store.inNewUndefined(r, row);
        store.setNewTrue(r, row);
        trueAtomsDerived = true;
        if (!wasUndefined) {
            newAtoms = true;
            grow(newDeltaSize, p);
            ++newDeltaSize[p];
        }
        return;
    }
    GDISJUNCTION head;
    head.reserve(h);
    for (auto [r, row] : headRows) {
        GATOM g = groundAtom(*r, row);
        bool duplicate = false;
        // Different head atoms can coincide under the substitution: a(X) v a(Y) with X = Y = 1
        // leaves a(1) once.
        for (const GATOM& x : head) duplicate |= x == g;
        if (!duplicate) head.push_back(g);
    }
    if (delayed) {
        // The substitution is copied with the rule, because the join goes on changing it before
        // the delayed aggregates are evaluated.
        recursiveAggrRules.push_back(RecursiveAggrRule{GRULE(std::move(head), std::move(body)), delayedAggregates,
                                                       std::vector<TERM>(substitution, substitution + SUBSTITUTION_SIZE)});
    } else {
        GroundIDB.emplace_back(std::move(head), std::move(body));
    }
    for (auto [r, row] : headRows) {
        // Only an atom that was not undefined before enters the new delta, so each is counted once
        // however many rules derive it.
        if (!store.neverUndefined(*r, row)) continue;
        store.setNewUndefined(*r, row);
        newAtoms = true;
        unsigned p = r->predicate;
        if (p >= onlyTrueAtoms.size()) onlyTrueAtoms.resize(p + 1, 1);
        // From now on fillGConjunction has to look up negative literals on this predicate one by
        // one instead of dropping them.
        onlyTrueAtoms[p] = 0;
        grow(newDeltaSize, p);
        ++newDeltaSize[p];
    }
}

// Constraints derive nothing, so the body is simplified without the delta. What remains is stored
// as a ground constraint; an empty body means that the constraint is violated in every answer set.
void GROUNDING::AddToGroundCONSTRAINTS(const CONSTRAINT& constraint)
{
    GCONJUNCTION body;
    fillGConjunction(body, constraint.body, false, -1, nullptr);
    if (!body.empty()) {
        GroundConstraints.emplace_back(std::move(body), constraint.generated);
        return;
    }
    status = 1;
    // The status alone reports the failure unless only the instantiation was asked for; then the
    // constraint is printed and the ground program emptied.
    if (!instantiateOnly) return;
    std::cout << "% The following constraint will always be violated\n% ";
    printConstraint(std::cout, constraint);
    std::cout << "\n% so this program does not have any answer set.\n";
    printNeverSatisfiedConstraint(std::cout);
    GroundIDB.clear();
    GroundConstraints.clear();
}

namespace {

// ":~ b1, not b2. [W:L]" with the weight in whole units, as written.
void renderWeak(std::ostream& out, const WEAKCONSTRAINT& w)
{
    out << ":~ ";
    printConjunction(out, w.body);
    out << ". [";
    // Integer weights are held in thousandths, so 2000 prints as 2.
    if (w.weight.isInt()) out << w.weight.getInt() / 1000;
    else out << w.weight;
    out << ':' << w.level << ']';
}

}  // namespace

void GROUNDING::weightError(const char* message, const WEAKCONSTRAINT& w)
{
    // A weak constraint can fail for many substitutions in a row; repeated errors from the same
    // one are reported and counted once.
    if (weightErrorIn == &w) return;
    weightErrorIn = &w;
    ++weightErrors;
    std::ostringstream text;
    text << message;
    // Prefers the statement's source text and renders the weak constraint only when none is
    // available.
    std::string written = OriginText(w.origin.index);
    if (!written.empty()) text << written;
    else renderWeak(text, w);
    StatementError(w.origin.index, text.str());
}

void GROUNDING::AddToGroundWEAKCONSTRAINTS(const WEAKCONSTRAINT& weak)
{
    int64_t weight = 0, level = 0;
    TERM w = weak.weight.isVar() ? substitution[weak.weight.index] : weak.weight;
    if (!w.isInt()) return weightError("Weight must be a non-negative integer in ", weak);
    weight = w.getInt();
    // Only a weight taken from the substitution is scaled here, 3 becoming 3000; a weight written
    // as a constant is used as it stands. The bound is tested first so that the multiplication
    // cannot overflow.
    if (weak.weight.isVar()) {
        if (weight < 0) return weightError("Weight must be a non-negative integer in ", weak);
        if (weight > INT64_MAX / 1000) return weightError("Weight is too large in ", weak);
        weight *= 1000;
    }
    TERM l = weak.level.isVar() ? substitution[weak.level.index] : weak.level;
    if (!l.isInt() || l.getInt() <= 0) return weightError("Level must be a positive integer in ", weak);
    level = l.getInt();
    GCONJUNCTION body;
    fillGConjunction(body, weak.body, false, -1, nullptr);
    // A weight of 0 costs nothing and yields no ground constraint, yet its level still counts for
    // the maximum below.
    if (weight != 0) {
        GWEAKCONSTRAINT ground(std::move(body), TERM::integer(weight), TERM::integer(level));
        // An empty body means that the weak constraint is violated in any case, so its cost is
        // kept apart from those still to be decided.
        if (ground.body.empty()) ViolatedWConstraints.push_back(std::move(ground));
        else GroundWConstraints.push_back(std::move(ground));
    }
    if (static_cast<uint64_t>(level) > MaxWeakConstraintLevel) MaxWeakConstraintLevel = static_cast<uint64_t>(level);
}
