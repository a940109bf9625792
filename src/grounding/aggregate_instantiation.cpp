// Aggregate literals during grounding: once the global variables of an
// aggregate are bound, the instances of its auxiliary atom are split into
// certain elements (counted into the bounds only) and undefined ones (the
// ground set), and the literal is found false, certainly true, or open.
// Aggregates over the component being grounded wait for its end, where
// non-monotone ones are split into a monotone and an antimonotone part.
#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "grounding/grounding.h"

// True when the predicate of the first conjunct lies in the given component or in one numbered
// after it, so its instances may still be incomplete. With a negative component the aggregate is
// never treated as recursive.
bool GROUNDING::isRecursiveAggregate(const AGGREGATEATOM& aggregate, int component) const
{
    const AGGREGATEFUNCTION& f = aggregate.getFunction();
    if (f.conjunction.empty() || component < 0) return false;
    unsigned node;
    // A predicate outside the graph has no rules: it is complete.
    if (!depgraph->nodeOf(f.conjunction[0].atom, node) || !depgraph->isNode(node)) return false;
    int c = depgraph->getComponent(node);
    return c >= component;
}

// Reads a guard through the current substitution. On false, value is left unwritten, so callers
// test the result before using it.
bool GROUNDING::guardValue(const TERM& guard, AGGVALUE& value) const
{
    TERM g = guard.isVar() ? substitution[guard.index] : guard;
    if (!g.isInt()) return false;
    value = g.getInt();
    return true;
}

// Reads the pattern from aggregate and fills f, whose bounds and set are reset first because
// evaluateAggregate reuses one function object per literal. Both exits call finishBounds, so lo
// and hi can be read afterwards even when no row matched.
void GROUNDING::MatchAggregate(const AGGREGATEATOM& aggregate, AGGREGATEFUNCTION& f)
{
    const AGGREGATEFUNCTION& source = aggregate.getFunction();
    f.initBounds();
    f.set.reset();
    RELATION* r = source.conjunction.empty() ? nullptr : store.relation(source.conjunction[0].atom.getIndex());
    if (!r || r->rows().empty()) {
        f.finishBounds();
        return;
    }
    const TERMS& args = source.conjunction[0].atom.getParams();
    unsigned k = static_cast<unsigned>(args.size());
    // The first aggregated term carries the value of an element.
    TERM valueTerm = source.localVariables.empty() ? TERM::integer(1) : source.localVariables[0];
    // Column that holds an element's value. It stays -1 when no free argument equals valueTerm;
    // valueTerm itself is then the value, such as 1 per element when there are no local variables.
    int valuePosition = -1;
    // Bit i is set when argument i is a constant or a bound variable, and aggregateKey[i] then
    // holds the value to match. For a(5, X, Y) with X free and Y bound to 7, bits 0 and 2 are set
    // and the mask is 5.
    uint64_t mask = 0;
    if (aggregateKey.size() < k) aggregateKey.resize(k);
    for (unsigned i = 0; i < k; ++i) {
        const TERM& t = args[i];
        if (t.isVar() && substitution[t.index].isNull()) {
            if (valuePosition < 0 && t == valueTerm) valuePosition = static_cast<int>(i);
            continue;
        }
        aggregateKey[i] = t.isVar() ? substitution[t.index] : t;
        if (i < 64) mask |= 1ull << i;
    }
    auto visit = [&](uint32_t row) {
        const TERM* values = r->rows().row(row);
        for (unsigned i = 0; i < k; ++i) {
            const TERM& t = args[i];
            if (i < 64 && (mask >> i & 1)) {
                if (!(values[i] == aggregateKey[i])) return;
                continue;
            }
            // A free variable repeated in the atom must match itself.
            for (unsigned j = 0; j < i; ++j)
                if (args[j] == t && !(values[j] == values[i])) return;
        }
        TERM v = valuePosition >= 0 ? values[valuePosition] : valueTerm;
        if (store.inITrue(*r, row)) {
            // A certain element: added, and true at once.
            f.updateBounds(v);
            // Without this second call a certain element would be counted like the undefined ones
            // below.
            f.updateBounds(v, true);
        } else if (store.inIUndefined(*r, row)) {
            // Created with the first undefined element, so a null set means there is none.
            if (!f.set) f.set = std::make_unique<AGGREGATESET>();
            f.set->emplace(v, groundAtom(*r, row));
            f.updateBounds(v);
        }
    };
    // The index needs at least one fixed column, and a mask covers 64 columns at most. Otherwise
    // the rows are scanned and visit alone does the filtering.
    if (mask != 0 && k <= 64) {
        TUPLEINDEX& index = store.index(*r, mask);
        uint32_t bucket = store.lookup(index, aggregateKey.data());
        if (bucket != TUPLEINDEX::NONE)
            for (uint32_t i = 0, n = index.settledSize(bucket); i < n; ++i) visit(index.rowAt(bucket, i));
    } else {
        for (uint32_t row : store.scanOrder(*r)) visit(row);
    }
    f.finishBounds();
}

namespace {

// An assignment needs one definite value. This is reported when undefined elements leave the value
// open, and when the aggregate is recursive and would have to wait.
const char* const UNBOUNDED_ASSIGNMENT =
    "Aggregate function cannot be applied on disjunctive or unstratified predicates, if it is used in an "
    "assignment with an unbounded variable.";

// The literal is shown in the statement as the user wrote it, where that
// is known: the stored aggregate has numbered variables.
[[noreturn]] void printGuardError(const char* which, const LITERAL& literal)
{
    std::ostringstream message;
    message << OriginLocation(StatementInWork) << which;
    std::string written = OriginText(StatementInWork);
    if (!written.empty()) message << written;
    else message << (literal.negative ? "not " : "") << literal.atom;
    ExitWithError(message.str());
}

}  // namespace

// Returns whether the literal can still hold under the current substitution. AGG_DECIDED with true
// means it certainly holds, AGG_OPEN that undefined elements decide. False means that it fails or,
// with status set to 2, that an error was reported. An assigned guard variable is recorded in
// boundHere.
bool GROUNDING::checkViolatedAggregate(const LITERAL& literal, AGGREGATEFUNCTION& f, AGGREGATE_OUTCOME& outcome,
                                       uint64_t& boundHere)
{
    const AGGREGATEATOM& a = literal.atom.getAggregate();
    outcome = AGG_DECIDED;
    // #min and #max over no element have no value: the atom is false.
    if (f.isUndefinedOnEmptySet()) return literal.negative;
    if (a.isAssignment && a.lowerGuard.isVar() && substitution[a.lowerGuard.index].isNull()) {
        if (f.set && !f.set->empty()) {
            ReportError(OriginLocation(StatementInWork) + UNBOUNDED_ASSIGNMENT);
            status = 2;
            return false;
        }
        // No undefined element is left here, so the lower bound serves as the value. The binding
        // is written even for a negated literal, which then fails.
        substitution[a.lowerGuard.index] = TERM::integer(f.lo);
        boundHere |= 1ull << a.lowerGuard.index;
        return !literal.negative;
    }
    AGGVALUE L, U;
    if (!guardValue(a.lowerGuard, L)) printGuardError("Lower guard must be an integer in ", literal);
    if (!guardValue(a.upperGuard, U)) printGuardError("Upper guard must be an integer in ", literal);
    // Strict guards become inclusive ones: 2 < value < 6 gives l = 3 and u = 5.
    AGGVALUE l = a.lowerInclusive ? L : L + 1, u = a.upperInclusive ? U : U - 1;
    // The value lies somewhere in [lo, hi] and the guards ask for [l, u]. With l = 3 and u = 5,
    // the range [1, 4] overlaps and stays open, [3, 5] lies inside and is certain, and [6, 9]
    // cannot hold.
    bool mayBeTrue = u >= l && f.hi >= l && u >= f.lo;
    bool certain = mayBeTrue && l <= f.lo && f.hi <= u;
    if (!mayBeTrue) return literal.negative;
    if (certain) return !literal.negative;
    outcome = AGG_OPEN;
    return true;
}

bool GROUNDING::evaluateAggregate(unsigned i, const LITERAL& literal, int component, uint64_t& boundHere)
{
    const AGGREGATEATOM& a = literal.atom.getAggregate();
    AGGREGATE_STATE& state = aggregateStates[i];
    if (!state.function) {
        state.function.reset(a.getFunction().newAggregateFunction());
        if (!state.function) InternalError("aggregate without a function");
    }
    if (isRecursiveAggregate(a, component)) {
        // The guard variable would get its value from the aggregate, but the rest of the body
        // needs that value now, so this case cannot be delayed.
        if (a.isAssignment && a.lowerGuard.isVar() && substitution[a.lowerGuard.index].isNull()) {
            ReportError(OriginLocation(StatementInWork) + UNBOUNDED_ASSIGNMENT);
            status = 2;
            return false;
        }
        // Returning true lets the body go on as if the literal held;
        // instantiateRecursiveAggregates judges delayed literals at the end of the component.
        state.outcome = AGG_DELAYED;
        return true;
    }
    MatchAggregate(a, *state.function);
    return checkViolatedAggregate(literal, *state.function, state.outcome, boundHere);
}

// Joins two halves: guards and conjunction come from a copy of the aggregate under the
// substitution, the function from the one MatchAggregate has already filled.
GATOM GROUNDING::groundAggregate(const AGGREGATEATOM& aggregate, const AGGREGATEFUNCTION& evaluated)
{
    AGGREGATEATOM ground(aggregate, substitution);  // integer guards, conjunction under the substitution
    AGGREGATEFUNCTION* f = evaluated.newAggregateFunction();
    // The conjunction is moved out before the reset below destroys the function that owns it.
    f->conjunction = std::move(ground.function->conjunction);
    f->recomputeFirstNegative();
    ground.function.reset(f);
    // The guard variable has been replaced by its value, so what remains is an ordinary
    // comparison.
    ground.isAssignment = false;
    ground.moveToHashes();
    return GATOM(ATOM(ground));
}

namespace {

// The internal atom that stands for "not (L <= value <= U)" of a
// non-monotone aggregate: the first nonMonAggr_<k> not yet a predicate.
GATOM freshNonMonotoneAtom()
{
    // The counter survives between calls, so names already tried are not looked up again; the loop
    // skips those taken by the program.
    static unsigned next = 0;
    std::string name;
    do name = "nonMonAggr_" + std::to_string(next++);
    while (ATOM::Predicates.find(name).second);
    auto [p, ok] = ATOM::Predicates.add(name, 0, PREDICATE_NAMES::UNDEF);
    if (!ok) InternalError("ATOM constructor");
    ATOM::Predicates.setInternal(p, true);
    return GATOM(ATOM(p, TERMS()));
}

GATOM internAggregate(const AGGREGATEATOM& a)
{
    // Works on a copy, so the caller's aggregate is left as it was.
    AGGREGATEATOM copy(a);
    copy.moveToHashes();
    return GATOM(ATOM(copy));
}

}  // namespace

// Finishes the rules set aside because of recursive aggregates. Each delayed literal is evaluated
// under the rule's saved substitution: a certainly false one drops the rule, a certainly true one
// is left out, and an open one is added to the body as monotone aggregates, possibly negated.
// Surviving rules go to GroundIDB.
void GROUNDING::instantiateRecursiveAggregates()
{
    std::vector<GRULE> auxiliary;
    for (RecursiveAggrRule& pending : recursiveAggrRules) {
        // Must come first: MatchAggregate, guardValue and the ground copy below all read the
        // shared substitution.
        std::copy(pending.substitution.begin(), pending.substitution.end(), substitution);
        GCONJUNCTION& body = pending.rule.body;
        auxiliary.clear();
        bool dropped = false;
        for (const LITERAL& literal : pending.delayed) {
            const AGGREGATEATOM& a = literal.atom.getAggregate();
            std::unique_ptr<AGGREGATEFUNCTION> f(a.getFunction().newAggregateFunction());
            MatchAggregate(a, *f);
            AGGVALUE L, U;
            if (!guardValue(a.lowerGuard, L)) printGuardError("Lower guard must be an integer in ", literal);
            if (!guardValue(a.upperGuard, U)) printGuardError("Upper guard must be an integer in ", literal);
            AGGREGATEATOM g(a, substitution);
            {
                // The same joining as in groundAggregate, but g is not interned yet because it is
                // still tested and perhaps rewritten below.
                AGGREGATEFUNCTION* copy = f->newAggregateFunction();
                copy->conjunction = std::move(g.function->conjunction);
                copy->recomputeFirstNegative();
                g.function.reset(copy);
                g.isAssignment = false;
            }
            bool negative = literal.negative;
            bool monotone = g.isMonotone(), antimonotone = g.isAntimonotone();
            auto add = [&](const AGGREGATEATOM& atom, bool neg) { body.addUnique(GLITERAL(internAggregate(atom), neg)); };
            if (!negative && monotone) {
                if (g.isViolated()) dropped = true;
                else if (!g.isSatisfied()) add(g, false);
            } else if (negative && antimonotone) {
                if (g.isSatisfied()) dropped = true;
                else if (!g.isViolated()) {
                    // The sign flips with the rewriting: "not (count <= 2)" becomes the positive
                    // "count >= 3".
                    g.switchToMonotone();
                    add(g, false);
                }
            } else if (!negative && antimonotone) {
                if (g.isViolated()) dropped = true;
                else if (!g.isSatisfied()) {
                    // Here the complement is negated instead: "count <= 2" becomes "not (count >=
                    // 3)".
                    g.switchToMonotone();
                    add(g, true);
                }
            } else if (negative && monotone) {
                if (g.isSatisfied()) dropped = true;
                else if (!g.isViolated()) add(g, true);
            } else {
                // The aggregate is m and not mc. For 2 <= count <= 4, m is count >= 2 and mc, once
                // switched, is count >= 5.
                AGGREGATEATOM m = g.getMonotonePart();
                AGGREGATEATOM mc = g.getAntimonotonePart();
                mc.switchToMonotone();
                if (!negative) {
                    if (m.isViolated() || mc.isSatisfied()) dropped = true;
                    else {
                        if (!m.isSatisfied()) add(m, false);
                        if (!mc.isViolated()) add(mc, true);
                    }
                } else if (g.isSatisfied()) {
                    dropped = true;
                } else if (mc.isSatisfied() || m.isViolated()) {
                    // certainly outside the guards: "not g" holds
                } else if (mc.isViolated()) {
                    // The upper guard cannot be exceeded, so "not g" comes down to "not m".
                    add(m, true);
                } else if (m.isSatisfied()) {
                    // The lower guard is certainly met, so "not g" comes down to exceeding the
                    // upper one.
                    add(mc, false);
                } else {
                    // Both sides are open, and "mc or not m" is a disjunction that a body cannot
                    // hold. A fresh atom with one rule for each alternative stands in for it.
                    GATOM n = freshNonMonotoneAtom();
                    GCONJUNCTION viaAbove, viaBelow;
                    viaAbove.add(GLITERAL(internAggregate(mc), false));
                    viaBelow.add(GLITERAL(internAggregate(m), true));
                    auxiliary.emplace_back(GDISJUNCTION{n}, std::move(viaAbove));
                    auxiliary.emplace_back(GDISJUNCTION{n}, std::move(viaBelow));
                    body.addUnique(GLITERAL(n, false));
                }
            }
            if (dropped) break;
        }
        if (dropped) continue;
        // Auxiliary rules are kept only when their rule survives; those of a dropped rule are
        // discarded by the clear at the next one.
        for (GRULE& r : auxiliary) GroundIDB.push_back(std::move(r));
        GroundIDB.push_back(std::move(pending.rule));
    }
    // A non-null entry counts as bound, so values left from the last rule would act as fixed
    // arguments in later matching.
    for (TERM& t : substitution) t = TERM::null();
    recursiveAggrRules.clear();
}
