// Body ordering: semi-naive ranges, placement by extension size with
// isolated literals last, the built-in compensation moves, the advanced
// ordering by priorities and selectivities, and the versions of recursive
// rules.
#include "grounding/body_order.h"

#include <algorithm>
#include <climits>
#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "core/aggregate.h"
#include "grounding/dictionary.h"

// Variable sets are bit masks: p(X0, 3, X2) gives bits 0 and 2, that is 5. Constants and indices
// from 64 up leave no bit.
uint64_t variablesOf(const TERMS& terms)
{
    uint64_t v = 0;
    for (const TERM& t : terms)
        if (t.isVar() && t.index < 64) v |= 1ull << t.index;
    return v;
}

namespace {

// Variables an aggregate shares with the rest of the body: its guards and the arguments of its
// first conjunct, without the local variables, which take their values inside the aggregate.
uint64_t aggregateVariables(const ATOM& atom)
{
    const AGGREGATEATOM& a = atom.getAggregate();
    uint64_t v = 0;
    if (a.lowerGuard.isVar()) v |= 1ull << a.lowerGuard.index;
    if (a.upperGuard.isVar()) v |= 1ull << a.upperGuard.index;
    const AGGREGATEFUNCTION& f = a.getFunction();
    uint64_t locals = variablesOf(f.localVariables);
    if (!f.conjunction.empty()) v |= variablesOf(f.conjunction[0].atom.getParams()) & ~locals;
    return v;
}

// A wrapped sum would make a huge extension look small and move it to the front.
unsigned saturatingSum(unsigned a, unsigned b) { return a > UINT_MAX - b ? UINT_MAX : a + b; }

// A predicate beyond the end of the table counts as having no instances.
unsigned at(const std::vector<unsigned>& v, unsigned p) { return p < v.size() ? v[p] : 0; }

}  // namespace

// Classifies the literals, gives recursive ones their ranges, counts variable occurrences, then
// estimates and places. The order matters: estimate reads the ranges, and place needs the finished
// counts to recognise isolated literals. The body must outlive this object, since info keeps
// pointers to its literals.
OrderedBody::OrderedBody(const CONJUNCTION& body, const std::vector<unsigned>& ps, const std::vector<unsigned>& ds,
                         const std::vector<char>& comp, bool exitRule, unsigned iteration, DBDICTIONARY& dict)
    : predicateSize(ps), deltaSize(ds), completed(comp), dictionary(dict)
{
    unsigned n = static_cast<unsigned>(body.size());
    info.resize(n);
    ranges.assign(n, rI);
    isRecursive.assign(n, 0);
    estimates.assign(n, 0);
    positiveCount = static_cast<unsigned>(body.posSize());
    occurrences.assign(64, 0);
    for (unsigned i = 0; i < n; ++i) {
        const LITERAL& l = body[i];
        LITERAL_INFO& li = info[i];
        li.literal = &l;
        li.predicate = l.atom.getIndex();
        li.kind = l.atom.getType();
        li.negative = l.negative;
        li.aggregate = l.atom.isAggregate();
        li.builtin = !li.aggregate && li.predicate < BUILTIN_COUNT;
        // Relies on the numbering of the built-ins: comparisons go up to BI_GE and arithmetic ones
        // follow.
        li.arithmetic = li.builtin && li.predicate > BI_GE;
        if (li.arithmetic && MaxInteger == -1) InternalError("#maxint undefined");
        if (li.aggregate) {
            li.variables = aggregateVariables(l.atom);
            const AGGREGATEATOM& a = l.atom.getAggregate();
            if (a.lowerGuard.isVar()) ++occurrences[a.lowerGuard.index];
            // An equality such as X = #count{...} has X as both guards and is counted once;
            // counted twice, X would seem to be shared.
            if (a.upperGuard.isVar() && !(a.upperGuard == a.lowerGuard)) ++occurrences[a.upperGuard.index];
            uint64_t free = li.variables & ~((a.lowerGuard.isVar() ? 1ull << a.lowerGuard.index : 0) |
                                             (a.upperGuard.isVar() ? 1ull << a.upperGuard.index : 0));
            for (unsigned v = 0; v < 64; ++v)
                if (free >> v & 1) ++occurrences[v];
        } else {
            li.variables = variablesOf(l.atom.getParams());
            // Counts argument positions, not literals: in p(X, X) the variable occurs twice, so p
            // is not isolated.
            for (const TERM& t : l.atom.getParams())
                if (t.isVar() && t.index < 64) ++occurrences[t.index];
        }
        // Exit rules have no recursive literals; elsewhere a positive IDB literal is recursive
        // while its predicate is not completed.
        bool recursive = !exitRule && !li.negative && !li.aggregate && li.kind == PREDICATE_NAMES::IDB &&
                         !(li.predicate < completed.size() && completed[li.predicate]);
        if (!recursive) continue;
        isRecursive[i] = 1;
        lastRecursive = static_cast<int>(i);
        // The first recursive literal carries the delta and later ones range over old and new
        // instances together. Without semi-naive evaluation deltaLiteral stays -1 and each
        // recursive literal gets the full range.
        if (deltaLiteral != -1 || !OptionGroundingSemiNaive) {
            ranges[i] = rI_DeltaNF;
        } else {
            deltaLiteral = static_cast<int>(i);
            // In iteration 0 the delta literal also takes the full range.
            ranges[i] = iteration != 0 ? rDeltaNF : rI_DeltaNF;
        }
    }
    for (int v = 63; v >= 0; --v)
        if (occurrences[v]) {
            maxVariable = v;
            break;
        }
    for (unsigned i = 0; i < n; ++i) estimates[i] = estimate(i);
    order.assign(n, 0);
    place();
}

// Expected number of instances, used as the sort key. With 90 old and 10 new ones, a recursive
// literal counts 90 under rI, 10 under rDeltaNF and 100 under both. Aggregates get the maximum and
// so sort last.
unsigned OrderedBody::estimate(unsigned i) const
{
    const LITERAL_INFO& l = info[i];
    if (l.aggregate) return UINT_MAX;
    if (l.builtin) return 1;
    unsigned p = l.predicate;
    if (l.kind != PREDICATE_NAMES::IDB) return at(predicateSize, p);
    switch (ranges[i]) {
    case rI: return at(predicateSize, p);
    case rDeltaNF: return at(deltaSize, p);
    default: return saturatingSum(at(predicateSize, p), at(deltaSize, p));
    }
}

// True when no variable of the literal occurs a second time in the body, so it joins with nothing.
// In p(X), q(Y, Z), r(Z) this holds for p alone. Atoms without arguments and aggregates do not
// qualify.
bool OrderedBody::isolated(unsigned i) const
{
    const LITERAL_INFO& l = info[i];
    if (l.aggregate || l.literal->atom.arity() == 0) return false;
    for (const TERM& t : l.literal->atom.getParams())
        if (t.isVar() && occurrences[t.index] != 1) return false;
    return true;
}

// Arranges the positive literals by insertion: joined ones grow from the front by rising estimate,
// isolated ones fill up from the back. Negative literals keep their positions behind them. Without
// reordering the body order stays.
void OrderedBody::place()
{
    bool reorder = OptionGroundingReorder >= 1;
    unsigned placed = 0;
    bool builtinSeen = false;
    for (unsigned i = 0; i < positiveCount; ++i) {
        unsigned e = estimates[i];
        const LITERAL_INFO& l = info[i];
        builtinSeen |= l.builtin;
        if (!l.aggregate && !l.builtin && e == 0) {
            failed = true;
            // An empty range other than the delta stays empty in later versions, and an empty
            // delta on the last recursive literal leaves no version to try. Otherwise just this
            // version fails, and placing goes on so that Reorder finds a complete order.
            if (ranges[i] != rDeltaNF || deltaLiteral == lastRecursive) {
                noMoreVersions = true;
                return;
            }
            if (reorder) {
                // Slots used at the front. The empty literal has the smallest estimate, so the
                // others shift right and it takes slot 0.
                unsigned front = placed - isolatedCount;
                for (unsigned j = front; j > 0; --j) order[j] = order[j - 1];
                order[0] = i;
            } else {
                order[placed] = i;
            }
            ++placed;
            if (static_cast<int>(i) == deltaLiteral) deltaEstimate = e;
            continue;
        }
        if (reorder && isolated(i)) {
            // Of five positive literals, the first isolated one goes to slot 4 and the second to
            // slot 3.
            order[positiveCount - 1 - isolatedCount] = i;
            ++isolatedCount;
        } else if (reorder) {
            unsigned j = placed - isolatedCount;
            // The strict comparison keeps equal estimates in body order: 50, 10, 50 gives literals
            // 1, 0, 2.
            while (j > 0 && estimates[order[j - 1]] > e) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = i;
        } else {
            order[placed] = i;
        }
        ++placed;
        if (static_cast<int>(i) == deltaLiteral) deltaEstimate = e;
    }
    for (unsigned i = positiveCount; i < size(); ++i) order[i] = i;
    if (!reorder && builtinSeen) reorderBuiltins(false);
    // A failed version skips these passes; Reorder runs them once a version can match.
    if (!failed) orderAfterPlacement();
}

void OrderedBody::orderAfterPlacement()
{
    if (OptionGroundingReorder < 2) reorderBuiltins(true);
    else AdvancedReordering();
    keepNonBindingAfterBinders();
}

// --- built-ins ---------------------------------------------------------------

namespace {

unsigned count(uint64_t v) { return static_cast<unsigned>(__builtin_popcountll(v)); }

// X == t with t a constant or another variable: once t is bound, the
// equality assigns X.
bool twoSidedEquality(const LITERAL_INFO& l)
{
    // X == X has no second side to take a value from, so it assigns nothing.
    if (l.predicate != BI_EQ || l.aggregate) return false;
    const TERMS& a = l.literal->atom.getParams();
    return !(a[0].isVar() && a[1].isVar() && a[0].index == a[1].index);
}

// Unbound variables a built-in may have where it stands: arithmetic
// computes one, an equality assigns one side, other comparisons none.
unsigned allowance(const LITERAL_INFO& l)
{
    if (l.arithmetic) return 1;
    return twoSidedEquality(l) ? 1 : 0;
}

}  // namespace

// Walks from left to right, collecting the bound variables, and moves a built-in with too many
// unbound ones rightwards until enough are bound. In X < Y, p(X), q(Y) the comparison passes p,
// still lacks Y, passes q and ends in last place. Without compensate nothing moves, and an unbound
// comparison ends the run.
void OrderedBody::reorderBuiltins(bool compensate)
{
    unsigned end = reorderEnd();
    uint64_t bound = 0;
    unsigned p = 0;
    while (p < end) {
        const LITERAL_INFO& b = info[order[p]];
        if (b.aggregate) {
            const AGGREGATEATOM& a = b.literal->atom.getAggregate();
            // An aggregate binds nothing but the guard variable of a positive assignment.
            if (!b.negative && a.isAssignment && a.lowerGuard.isVar()) bound |= 1ull << a.lowerGuard.index;
            ++p;
            continue;
        }
        if (!b.builtin) {
            bound |= b.variables;
            ++p;
            continue;
        }
        uint64_t waiting = b.variables & ~bound;
        unsigned limit = allowance(b);
        if (count(waiting) <= limit) {
            // Once evaluated, the built-in has also computed or assigned the variable it was
            // allowed to lack.
            bound |= b.variables;
            ++p;
            continue;
        }
        if (!compensate) {
            if (!b.arithmetic) {
                ExitWithError(OriginLocation(StatementInWork) + "Simple built-in predicate used on unbound parameters.\n"
                              "Could not compensate due to -OGo0 - giving up.");
            }
            bound |= b.variables;
            ++p;
            continue;
        }
        unsigned moving = order[p], last = p;
        for (unsigned j = p + 1; j < end; ++j) {
            const LITERAL_INFO& l = info[order[j]];
            // Without this stop, two arithmetic built-ins waiting for the same variables could
            // pass each other in turn, and position p would never settle.
            if (b.arithmetic && l.builtin && (l.variables & waiting)) break;
            order[j - 1] = order[j];
            last = j;
            if (l.builtin) {
                // A comparison may count on values from an arithmetic built-in it passes, but not
                // on another comparison.
                if (l.arithmetic && !b.arithmetic) waiting &= ~l.variables;
            } else {
                waiting &= ~l.variables;
            }
            if (count(waiting) <= limit) break;
        }
        order[last] = moving;
        if (last == p) {
            // Nothing to pass: it stays and enumerates what it can.
            bound |= b.variables;
            ++p;
        }
        // Otherwise re-examine position p, which now holds the next literal.
    }
}

// Literals that bind nothing (negative literals, comparisons, aggregates
// that assign nothing) are evaluated after the literals that bind their
// variables; binding literals keep their relative order, so the order of
// the instances found does not change.
void OrderedBody::keepNonBindingAfterBinders()
{
    // Literals that cannot be evaluated yet wait in pending, which is searched again whenever a
    // binder is placed.
    std::vector<unsigned> result, pending;
    result.reserve(size());
    uint64_t bound = 0;
    auto binds = [&](const LITERAL_INFO& l) {
        if (l.negative) return false;
        if (l.aggregate) return l.literal->atom.getAggregate().isAssignment;
        if (!l.builtin || l.arithmetic) return true;
        // An equality binds when exactly one side is open, so the answer changes as bound grows;
        // with both sides open it has to wait.
        return twoSidedEquality(l) && count(l.variables & ~bound) == 1;
    };
    auto flush = [&]() {
        for (size_t i = 0; i < pending.size();) {
            const LITERAL_INFO& l = info[pending[i]];
            if ((l.variables & ~bound) == 0 || binds(l)) {
                result.push_back(pending[i]);
                if (binds(l)) bound |= l.variables;
                pending.erase(pending.begin() + i);
                // Starts over because an equality just placed may release an earlier entry. With Y
                // < 5 and Y == X pending, binding X places Y == X, which binds Y, and then Y < 5
                // follows.
                i = 0;
            } else {
                ++i;
            }
        }
    };
    for (unsigned p = 0; p < size(); ++p) {
        unsigned i = order[p];
        const LITERAL_INFO& l = info[i];
        if (binds(l)) {
            result.push_back(i);
            bound |= l.variables;
            flush();
        } else if ((l.variables & ~bound) == 0) {
            result.push_back(i);
        } else {
            pending.push_back(i);
        }
    }
    // What is still waiting goes to the end, so no literal is lost.
    result.insert(result.end(), pending.begin(), pending.end());
    order = std::move(result);
}

// --- advanced ordering -------------------------------------------------------

double OrderedBody::selectivity(unsigned i, unsigned column)
{
    const LITERAL_INFO& l = info[i];
    if (l.builtin) return MaxInteger;
    return dictionary.getSelectivity(l.literal->atom, completed, column, estimates[i]);
}

// For each variable, counts its positions in positive non-aggregate literals and takes the largest
// selectivity among those columns as its domain. current starts at the domain and is scaled down
// as literals are chosen.
void OrderedBody::computeDomainsAndOccurrences()
{
    positiveOccurrences.assign(64, 0);
    domain.assign(64, 0.0);
    for (unsigned i = 0; i < size(); ++i) {
        const LITERAL_INFO& l = info[i];
        if (l.negative || l.aggregate) continue;
        const TERMS& args = l.literal->atom.getParams();
        for (unsigned c = 0; c < args.size(); ++c) {
            if (!args[c].isVar() || args[c].index >= 64) continue;
            unsigned v = args[c].index;
            ++positiveOccurrences[v];
            domain[v] = std::max(domain[v], selectivity(i, c));
        }
    }
    current = domain;
}

// Lower values go first: 0 for built-ins ready to evaluate, 1 and 2 for fully bound positive and
// negative literals, 3 for positive literals with open arguments, 4 for waiting arithmetic, 5 for
// assigning aggregates, 6 for waiting comparisons, 7 for negative literals not fully bound, and 8
// for other aggregates.
int OrderedBody::assignPriority(unsigned i, uint64_t bound) const
{
    const LITERAL_INFO& l = info[i];
    if (l.aggregate) return l.literal->atom.getAggregate().isAssignment ? 5 : 8;
    unsigned boundArgs = 0, args = l.literal->atom.arity();
    for (const TERM& t : l.literal->atom.getParams())
        if (!t.isVar() || (t.index < 64 && (bound >> t.index & 1))) ++boundArgs;
    if (l.builtin) {
        // Two known arguments settle a comparison or let arithmetic compute its third; for BI_INT
        // and BI_SUCC one is enough.
        if (boundArgs >= 2 || ((l.predicate == BI_INT || l.predicate == BI_SUCC) && boundArgs >= 1)) return 0;
        return l.arithmetic ? 4 : 6;
    }
    if (l.negative) return boundArgs == args ? 2 : 7;
    return boundArgs == args ? 1 : 3;
}

// Scales the estimate down for shared and bound variables. With estimate 100 and one shared, bound
// variable of domain 10, current 10 and selectivity 5, it becomes 100 * 10 / 100 = 10, then 10 * 5
// / 100 = 0.5.
double OrderedBody::priorityPosStdLiteral(unsigned i, uint64_t bound)
{
    double e = estimates[i];
    const TERMS& args = info[i].literal->atom.getParams();
    for (unsigned c = 0; c < args.size(); ++c) {
        if (!args[c].isVar() || args[c].index >= 64) continue;
        unsigned v = args[c].index;
        double d2 = domain[v] * domain[v];
        // An empty domain would mean dividing by zero, so the variable is left out.
        if (d2 == 0) continue;
        if (positiveOccurrences[v] > 1) e *= current[v] / d2;
        if (bound >> v & 1) e *= selectivity(i, c) / d2;
    }
    return e;
}

// True when b keeps its place before c. Between different priorities the lower wins, and equal
// ones other than 3 leave b in front. Two literals of priority 3 compare scaled estimates, then
// plain estimates, then the number of unbound arguments, where more goes first. On a complete tie
// the answer is false and c takes over.
bool OrderedBody::precede(unsigned b, unsigned c, uint64_t bound)
{
    int pb = assignPriority(b, bound), pc = assignPriority(c, bound);
    if (pb != pc || pb != 3) return pc >= pb;
    double eb = priorityPosStdLiteral(b, bound), ec = priorityPosStdLiteral(c, bound);
    if (ec > eb) return true;
    if (ec == eb && estimates[b] < estimates[c]) return true;
    if (ec == eb && estimates[b] == estimates[c]) {
        auto unbound = [&](unsigned i) {
            unsigned n = 0;
            for (const TERM& t : info[i].literal->atom.getParams())
                if (t.isVar() && !(t.index < 64 && (bound >> t.index & 1))) ++n;
            return n;
        };
        return unbound(b) > unbound(c);
    }
    return false;
}

// Narrows current for the variables of a chosen literal: with domain 10 and current 10,
// selectivity 4 gives 4, and then selectivity 5 gives 5 * 4 / 10 = 2.
void OrderedBody::updateSelectivity(unsigned i)
{
    const LITERAL_INFO& l = info[i];
    const TERMS& args = l.literal->atom.getParams();
    for (unsigned c = 0; c < args.size(); ++c) {
        if (!args[c].isVar() || args[c].index >= 64) continue;
        unsigned v = args[c].index;
        if (domain[v] == 0) continue;
        double s = l.builtin ? 1.0 : selectivity(i, c);
        current[v] = s * current[v] / domain[v];
    }
}

// Greedy selection: each position gets the best remaining literal under the variables bound so
// far. Each choice changes bound and current, so the rest must be compared anew and cannot be
// sorted once.
void OrderedBody::AdvancedReordering()
{
    unsigned end = reorderEnd();
    if (end < 2) return;
    computeDomainsAndOccurrences();
    uint64_t bound = 0;
    for (unsigned p = 0; p < end; ++p) {
        unsigned best = p;
        for (unsigned c = p + 1; c < end; ++c)
            if (!precede(order[best], order[c], bound)) best = c;
        // A swap, not a shift: the displaced literal lands in the slot of the chosen one, so the
        // remaining literals may change their relative order.
        std::swap(order[p], order[best]);
        unsigned i = order[p];
        const LITERAL_INFO& l = info[i];
        if (l.negative) continue;
        if (l.aggregate) {
            const AGGREGATEATOM& a = l.literal->atom.getAggregate();
            if (a.isAssignment && a.lowerGuard.isVar()) bound |= 1ull << a.lowerGuard.index;
            continue;
        }
        updateSelectivity(i);
        bound |= l.variables;
    }
}

// --- versions ------------------------------------------------------------------

void OrderedBody::moveLeftPastLarger(unsigned q, unsigned e)
{
    // Stops at an equal estimate, so ties keep their order.
    while (q > 0 && estimates[order[q - 1]] > e) {
        std::swap(order[q - 1], order[q]);
        --q;
    }
}

// Moves on to the next version of a recursive rule and needs a delta literal already set. With
// recursive p and q, the first version joins new p with all of q, the next old p with new q, so no
// pair is met twice.
void OrderedBody::Reorder()
{
    bool reorder = OptionGroundingReorder >= 1;
    unsigned d = static_cast<unsigned>(deltaLiteral);
    ranges[d] = rI;
    unsigned e = at(predicateSize, info[d].predicate);
    estimates[d] = e;
    // The literal keeps the old range in later versions too, so without old instances none of them
    // can match.
    if (e == 0) {
        failed = true;
        noMoreVersions = true;
        return;
    }
    failed = false;
    // Isolated literals stay behind this limit and are not passed.
    unsigned nonIsolatedEnd = positiveCount - isolatedCount;
    unsigned q = static_cast<unsigned>(std::find(order.begin(), order.end(), d) - order.begin());
    if (reorder && q < nonIsolatedEnd) {
        // deltaEstimate is the size the literal had as delta, so its change tells in which
        // direction to move.
        if (e < deltaEstimate) {
            moveLeftPastLarger(q, e);
        } else if (e > deltaEstimate) {
            while (q + 1 < nonIsolatedEnd && !info[order[q + 1]].aggregate && estimates[order[q + 1]] < e) {
                std::swap(order[q], order[q + 1]);
                ++q;
            }
        }
    }
    // Versions follow body order: recursive literals before the delta use old instances, those
    // after it old and new ones.
    unsigned next = d + 1;
    while (next < size() && !isRecursive[next]) ++next;
    if (next >= size()) {
        // No recursive literal is left to carry the delta, so there is no version to evaluate.
        noMoreVersions = true;
        failed = true;
        return;
    }
    deltaLiteral = static_cast<int>(next);
    ranges[next] = rDeltaNF;
    unsigned ne = at(deltaSize, info[next].predicate);
    estimates[next] = ne;
    unsigned r = static_cast<unsigned>(std::find(order.begin(), order.end(), next) - order.begin());
    if (ne == 0) {
        failed = true;
        // With a later recursive literal left, this version alone fails and another call can try
        // the next.
        if (static_cast<int>(next) == lastRecursive) noMoreVersions = true;
        if (reorder) {
            for (; r > 0; --r) order[r] = order[r - 1];
            order[0] = next;
        }
    } else if (reorder) {
        moveLeftPastLarger(r, ne);
    }
    // Kept for the next call, which compares it with the number of old instances.
    deltaEstimate = ne;
    if (!failed) orderAfterPlacement();
}
