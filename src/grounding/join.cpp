// The join over one ordered body: a cell per literal on the current path
// enumerates candidate rows (through a hash index when some argument is
// bound, in atom order either way), backjumping skips literals that cannot
// change the outcome, and every complete substitution goes to the clause
// builder.
#include <algorithm>

#include "base/options.h"
#include "core/aggregate.h"
#include "grounding/grounding.h"

namespace {

// Enumerates the ground instances of an ordered body. InstantiateBody runs the body once or, for
// semi-naive evaluation, once per version; runVersion enters a cell, asks tryMatch for its next
// match, goes one literal deeper on success and jumps back on failure. The mode that enter picks
// for a cell decides how tryMatch answers. The steps share substitution (the current bindings),
// ops (the match programs of the entered cells), matchedRows and scratch. Cells are entered in
// position order, and restore must undo a cell's bindings before it is tried again, because enter
// reads from substitution which variables are bound.
enum CELL_MODE : uint8_t { MODE_NEGATIVE, MODE_BUILTIN, MODE_BOUND, MODE_SCAN, MODE_INDEX, MODE_EMPTY, MODE_AGGREGATE };

}  // namespace

// --- backjumping -----------------------------------------------------------------

void GROUNDING::BACKJUMPING::computeStructures(const OrderedBody& body, const std::vector<char>& onlyTrue,
                                               const std::vector<char>& complete, TYPECLAUSE kind,
                                               uint64_t headVariables)
{
    unsigned n = body.size();
    // binder[v] will be the first position that binds variable v, or -1. The table and the bit
    // masks have room for variable indexes 0 to 63.
    binder.assign(64, -1);
    closestBinder.assign(n, -1);
    closestBinderOV.assign(n, -1);
    boundAt.assign(n, 0);
    outputVariables = headVariables;
    conflictSet = 0;
    for (unsigned p = 0; p < n; ++p) {
        const LITERAL_INFO& l = body.literalAt(p);
        uint64_t binds = 0;
        // A negative literal binds nothing and an aggregate at most its assignment guard, so
        // neither becomes the binder of another variable: jumping back to it could not give that
        // variable a new value.
        if (!l.negative) {
            if (l.aggregate) {
                const AGGREGATEATOM& a = l.literal->atom.getAggregate();
                if (a.isAssignment && a.lowerGuard.isVar()) binds = 1ull << a.lowerGuard.index;
            } else {
                binds = l.variables;
            }
        }
        for (unsigned v = 0; v < 64; ++v)
            if ((binds >> v & 1) && binder[v] < 0) {
                binder[v] = static_cast<int>(p);
                boundAt[p] |= 1ull << v;
            }
        // closestBinder is the nearest earlier literal that supplied one of this literal's values.
        // In a(X), b(Y), c(X) it is 0 for c: if c fails at once, another Y cannot help, so b is
        // skipped.
        for (unsigned v = 0; v < 64; ++v)
            if ((l.variables >> v & 1) && binder[v] >= 0 && binder[v] < static_cast<int>(p))
                closestBinder[p] = std::max(closestBinder[p], binder[v]);
        // In a weak constraint the variables of the whole body count as output, so substitutions
        // that differ in any variable are built separately.
        if (kind == CLAUSE_WEAK_CONSTRAINT) {
            outputVariables |= l.variables;
            continue;
        }
        unsigned pred = l.predicate;
        if (l.aggregate) {
            const AGGREGATEFUNCTION& f = l.literal->atom.getAggregate().getFunction();
            if (!f.conjunction.empty()) pred = f.conjunction[0].atom.getIndex();
        }
        // A literal over a completed predicate with only true atoms is settled by the join itself.
        // Otherwise its ground form still matters, so its variables become output variables and
        // different values must lead to separate ground clauses.
        bool done = pred < complete.size() && complete[pred];
        bool onlyTrueAtoms = pred >= onlyTrue.size() || onlyTrue[pred];
        if (!done || !onlyTrueAtoms) outputVariables |= l.variables;
    }
    std::vector<char> outputLiteral(n, 0);
    greatestBinderOV = -1;
    // Take h(X) :- a(X), b(Y), c(Y) with X as head variable and the body predicates completed and
    // only true. X is the one output variable, literal 0 binds it, so greatestBinderOV is 0 and
    // closestBinderOV becomes -1, 0, 0.
    for (unsigned v = 0; v < 64; ++v)
        if ((outputVariables >> v & 1) && binder[v] >= 0) {
            outputLiteral[binder[v]] = 1;
            greatestBinderOV = std::max(greatestBinderOV, binder[v]);
        }
    int last = -1;
    for (unsigned p = 0; p < n; ++p) {
        closestBinderOV[p] = last;
        if (outputLiteral[p]) last = static_cast<int>(p);
    }
}

// Called when the literal at this position matches: the variables it binds have just received new
// values, so earlier failures no longer count against them.
void GROUNDING::BACKJUMPING::deleteFromConflictSet(unsigned position) { conflictSet &= ~boundAt[position]; }

// Runs once per failed literal of the join: only the set bits are visited.
int GROUNDING::BACKJUMPING::computeClosestBinderCS(unsigned position) const
{
    int best = -1;
    // rest &= rest - 1 clears the lowest set bit. Binders at or after position are passed over,
    // and -1 is returned if no earlier literal bound a variable in conflict.
    for (uint64_t rest = conflictSet; rest; rest &= rest - 1) {
        int b = binder[static_cast<unsigned>(__builtin_ctzll(rest))];
        if (b < static_cast<int>(position) && b > best) best = b;
    }
    return best;
}

// --- cells -----------------------------------------------------------------------

void GROUNDING::enter(OrderedBody& body, unsigned position, bool withDelta)
{
    CELL& c = cells[position];
    c.fresh = true;
    c.answered = false;
    c.boundHere = 0;
    const LITERAL_INFO& l = body.literalAt(position);
    if (l.aggregate) {
        c.mode = MODE_AGGREGATE;
        return;
    }
    if (l.negative) {
        c.mode = MODE_NEGATIVE;
        return;
    }
    if (l.builtin) {
        c.mode = MODE_BUILTIN;
        c.builtin.prepare(l.literal->atom, substitution);
        return;
    }
    RELATION* r = store.relation(l.predicate);
    c.relation = r;
    const TERMS& args = l.literal->atom.getParams();
    unsigned k = static_cast<unsigned>(args.size());
    // The match program: compare bound positions, bind the first
    // occurrence of each free variable, compare its repetitions.
    c.opBegin = static_cast<uint32_t>(ops.size());
    // For p(X,3,X,Y) with Y bound to 5 and X free, the program is bind X, compare with 3, compare
    // with X, compare with 5, and mask has bits 1 and 3 set. The repeated X stays out of mask
    // because its value is known only once a row is read.
    uint64_t mask = 0, seen = 0;
    bool binds = false;
    if (scratch.size() < k) scratch.resize(k);
    for (unsigned i = 0; i < k; ++i) {
        const TERM& t = args[i];
        MATCH_OP op{0, static_cast<uint8_t>(i), 0, t};
        if (t.isVar() && substitution[t.index].isNull()) {
            op.variable = static_cast<uint16_t>(t.index);
            if (seen >> t.index & 1) {
                op.kind = 2;
            } else {
                op.kind = 1;
                seen |= 1ull << t.index;
                binds = true;
            }
        } else {
            if (t.isVar()) op.value = substitution[t.index];
            if (i < 64) mask |= 1ull << i;
            scratch[i] = op.value;
        }
        ops.push_back(op);
    }
    c.opEnd = static_cast<uint32_t>(ops.size());
    // With nothing left to bind, the literal is a yes-or-no test that a single lookup in tryMatch
    // answers, so no passes are set up.
    if (!binds) {
        c.mode = MODE_BOUND;
        return;
    }
    bool facts = r->isFacts || l.kind != PREDICATE_NAMES::IDB;
    c.passCount = 0;
    if (facts) {
        c.passes[c.passCount++] = IN_I_TRUE;
    } else {
        INTERPRETATIONS_RANGE range = body.getRange(body.literalIndexAt(position));
        if (range != rDeltaNF) {
            c.passes[c.passCount++] = IN_I_TRUE;
            if (r->undefinedInI) c.passes[c.passCount++] = IN_I_UNDEFINED;
        }
        if (range != rI && withDelta) {
            if (!r->deltaTrue.empty()) c.passes[c.passCount++] = IN_DELTA_TRUE;
            if (!r->deltaUndefined.empty()) c.passes[c.passCount++] = IN_DELTA_UNDEFINED;
        }
    }
    if (c.passCount == 0 || r->rows().empty()) {
        c.mode = MODE_EMPTY;
        return;
    }
    // Without a bound argument there is no key to look up, and past 64 arguments mask cannot
    // describe the pattern. A scan therefore keeps its compare operations, which check the bound
    // positions row by row.
    if (mask == 0 || k > 64) {
        c.mode = MODE_SCAN;
    } else {
        c.mode = MODE_INDEX;
        // Passes through I use the index over all rows, passes through
        // delta one over delta's rows, so neither scans the other's atoms.
        bool throughI = c.passes[0] <= IN_I_UNDEFINED;
        bool throughDelta = c.passes[c.passCount - 1] >= IN_DELTA_TRUE;
        c.bucket = c.deltaBucket = TUPLEINDEX::NONE;
        if (throughI) {
            c.index = &store.index(*r, mask);
            c.bucket = store.lookup(*c.index, scratch.data());
        }
        if (throughDelta) {
            c.deltaIndex = &store.deltaIndex(*r, mask);
            c.deltaBucket = store.lookup(*c.deltaIndex, scratch.data());
        }
        if (c.bucket == TUPLEINDEX::NONE && c.deltaBucket == TUPLEINDEX::NONE) {
            c.mode = MODE_EMPTY;
            return;
        }
        // The bucket's key guarantees the bound positions.
        uint32_t w = c.opBegin;
        // Shortening ops is possible because this cell's program is the last one in it. For
        // p(X,3,X,Y) the comparisons with 3 and 5 go, while binding X and comparing its repetition
        // stay.
        for (uint32_t i = c.opBegin; i < c.opEnd; ++i)
            if (ops[i].kind != 0) ops[w++] = ops[i];
        c.opEnd = w;
        ops.resize(w);
    }
    // nextCandidate opens the first pass.
    c.pass = static_cast<uint8_t>(-1);
    // The empty range sends the first call of nextCandidate to the next pass, and the pass number
    // 255 wraps to 0 when it is incremented.
    c.at = c.end = 0;
}

bool GROUNDING::nextCandidate(CELL& c, uint32_t& row)
{
    RELATION& r = *c.relation;
    while (true) {
        if (c.at < c.end) {
            ROW_CLASS cls = c.passes[c.pass];
            // A bucket can mix classes, as delta's index holds true and undefined rows together,
            // so the class is tested per row. Delta's scan lists hold one class each and need no
            // test.
            if (c.mode == MODE_INDEX) {
                row = cls >= IN_DELTA_TRUE ? c.deltaIndex->rowAt(c.deltaBucket, c.at++) : c.index->rowAt(c.bucket, c.at++);
                if (r.isFacts || store.inClass(r, row, cls)) return true;
            } else {
                row = (*c.list)[c.at++];
                if (r.isFacts || cls >= IN_DELTA_TRUE || store.inClass(r, row, cls)) return true;
            }
            continue;
        }
        c.pass = static_cast<uint8_t>(c.pass + 1);
        if (c.pass >= c.passCount) return false;
        c.at = 0;
        ROW_CLASS cls = c.passes[c.pass];
        // The end is fixed when the pass opens, so rows added while the cursor is open do not
        // lengthen it.
        if (c.mode == MODE_INDEX) {
            if (cls >= IN_DELTA_TRUE) c.end = c.deltaBucket == TUPLEINDEX::NONE ? 0 : c.deltaIndex->settledSize(c.deltaBucket);
            else c.end = c.bucket == TUPLEINDEX::NONE ? 0 : c.index->settledSize(c.bucket);
        } else {
            if (cls == IN_DELTA_TRUE) c.list = &r.deltaTrue;
            else if (cls == IN_DELTA_UNDEFINED) c.list = &r.deltaUndefined;
            else c.list = &store.scanOrder(r);
            c.end = static_cast<uint32_t>(c.list->size());
        }
    }
}

// Runs the cell's match program on one row. For p(X,X) and the row (1,2), X is set to 1, the
// second argument differs, and X is set back to null. boundHere is written only on success.
bool GROUNDING::matchRow(CELL& c, const TERM* row)
{
    uint64_t bound = 0;
    for (uint32_t i = c.opBegin; i < c.opEnd; ++i) {
        const MATCH_OP& op = ops[i];
        const TERM& t = row[op.position];
        switch (op.kind) {
        case 0:
            if (!(t == op.value)) goto fail;
            break;
        case 1:
            substitution[op.variable] = t;
            bound |= 1ull << op.variable;
            break;
        default:
            if (!(t == substitution[op.variable])) goto fail;
        }
    }
    c.boundHere = bound;
    return true;
fail:
    // A binding left behind would make a later enter take the variable for bound and choose the
    // wrong mode or key.
    for (unsigned v = 0; bound; ++v, bound >>= 1)
        if (bound & 1) substitution[v] = TERM::null();
    return false;
}

// Shifting boundHere down to zero also clears it, so restoring a cell twice does no harm.
void GROUNDING::restore(unsigned position)
{
    CELL& c = cells[position];
    for (unsigned v = 0; c.boundHere; ++v, c.boundHere >>= 1)
        if (c.boundHere & 1) substitution[v] = TERM::null();
}

// The result lies in scratch, which enter and the next instantiate overwrite, so it has to be used
// at once. An unbound variable yields the null term.
const TERM* GROUNDING::instantiate(const ATOM& atom)
{
    const TERMS& args = atom.getParams();
    if (scratch.size() < args.size()) scratch.resize(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        scratch[i] = args[i].isVar() ? substitution[args[i].index] : args[i];
    return scratch.data();
}

// Finding the row is not enough, since findOrAdd creates rows that belong to no class yet; the
// range then decides whether I, delta or either counts. row is set even when the answer is false.
bool GROUNDING::matchBoundLiteral(const LITERAL_INFO& l, INTERPRETATIONS_RANGE range, bool withDelta, uint32_t& row)
{
    RELATION* r = store.relation(l.predicate);
    row = r->find(instantiate(l.literal->atom));
    if (row == TUPLESET::NONE) return false;
    if (r->isFacts || l.kind != PREDICATE_NAMES::IDB) return store.inITrue(*r, row);
    bool inI = store.inITrue(*r, row) || store.inIUndefined(*r, row);
    bool inDelta = withDelta && (store.inDeltaTrue(*r, row) || store.inDeltaUndefined(*r, row));
    switch (range) {
    case rI: return inI;
    case rDeltaNF: return inDelta;
    default: return inI || inDelta;
    }
}

// An atom that is merely undefined does not make the literal false, so the join goes on with it.
// row receives the atom's row whatever the answer, or NONE if the atom is not stored.
bool GROUNDING::negativeLiteralIsFalse(const LITERAL_INFO& l, bool withDelta, uint32_t& row)
{
    RELATION* r = store.relation(l.predicate);
    row = TUPLESET::NONE;
    if (!r) return false;
    row = r->find(instantiate(l.literal->atom));
    if (row == TUPLESET::NONE) return false;
    if (r->isFacts) return true;
    if (l.kind == PREDICATE_NAMES::EDB) return false;
    return store.inITrue(*r, row) || (withDelta && store.inDeltaTrue(*r, row));
}

bool GROUNDING::tryMatch(OrderedBody& body, unsigned position, bool withDelta)
{
    CELL& c = cells[position];
    const LITERAL_INFO& l = body.literalAt(position);
    // matchedRows goes by the literal's index in the body, not by its join position, so it keeps
    // its meaning when the body is reordered.
    uint32_t& matched = matchedRows[body.literalIndexAt(position)];
    switch (c.mode) {
    case MODE_NEGATIVE:
        // A test has one answer: after a backjump to this cell the flag reports failure instead of
        // the same match again.
        if (c.answered) return false;
        c.answered = true;
        return !negativeLiteralIsFalse(l, withDelta, matched);
    case MODE_BUILTIN:
        return c.builtin.next(substitution, c.boundHere);
    case MODE_BOUND:
        if (c.answered) return false;
        c.answered = true;
        return matchBoundLiteral(l, body.getRange(body.literalIndexAt(position)), withDelta, matched);
    case MODE_EMPTY:
        return false;
    case MODE_AGGREGATE:
        if (c.answered) return false;
        c.answered = true;
        return evaluateAggregate(body.literalIndexAt(position), *l.literal, currentComponent, c.boundHere);
    default: {
        const TUPLESET& rows = c.relation->rows();
        while (nextCandidate(c, matched))
            if (matchRow(c, rows.row(matched))) return true;
        return false;
    }
    }
}

// --- the join ----------------------------------------------------------------------

bool GROUNDING::runVersion(OrderedBody& body, const CLAUSE_REF& clause, bool& newAtoms, bool withDelta,
                           int component, uint64_t headVariables)
{
    unsigned n = body.size();
    // An empty body has exactly one instance. The result is true when the enumeration ran to its
    // end and false when a non-zero status stopped it.
    if (n == 0) {
        build(clause, newAtoms, withDelta, component);
        return status == 0;
    }
    if (cells.size() < n) cells.resize(n);
    matchedRows.assign(n, TUPLESET::NONE);
    currentComponent = component;
    if (aggregateStates.size() < n) aggregateStates.resize(n);
    for (unsigned i = 0; i < n; ++i) aggregateStates[i].function.reset();
    ops.clear();
    backjumping.computeStructures(body, onlyTrueAtoms, completed, clause.kind, headVariables);
    // ops grows as cells are entered; cells deeper than the current
    // position are re-entered, so their ops are dropped on the way back.
    std::vector<uint32_t> opsMark(n + 1, 0);
    // The mark for the next cell is taken after enter, because an index cell shortens its program
    // before returning.
    auto enterAt = [&](unsigned p) {
        ops.resize(opsMark[p]);
        enter(body, p, withDelta);
        opsMark[p + 1] = static_cast<uint32_t>(ops.size());
    };
    // The target's own bindings are undone too, so that it can try its next row. Clearing fresh
    // records that it has matched since it was entered.
    auto backTo = [&](unsigned from, unsigned target) {
        for (unsigned p = from; p > target; --p) restore(p);
        restore(target);
        cells[target].fresh = false;
    };
    // pending is the output literal still to be revisited on account of the last solution, or -1.
    // A cell that runs out of rows may not jump back past it, or solutions with other output
    // values would be lost.
    int pending = -1;
    unsigned pos = 0;
    enterAt(0);
    while (true) {
        if (tryMatch(body, pos, withDelta)) {
            backjumping.deleteFromConflictSet(pos);
            if (pos + 1 < n) {
                ++pos;
                enterAt(pos);
                continue;
            }
            build(clause, newAtoms, withDelta, component);
            if (status != 0) return false;
            // Literals after the last output binder could only repeat the clause just built. In
            // h(X) :- a(X), b(Y), c(Y), with a holding 1 and 2 and b and c holding 5 and 6, the
            // join goes from X=1, Y=5 straight to X=2 and never tries Y=6 for X=1.
            int target = backjumping.greatestBinderOV;
            // Without a bound output variable one solution settles the whole body. The bindings
            // are undone so that the next version starts from an empty substitution.
            if (target < 0) {
                for (unsigned p = pos + 1; p-- > 0;) restore(p);
                return true;
            }
            pending = backjumping.closestBinderOV[target];
            backTo(pos, static_cast<unsigned>(target));
            pos = static_cast<unsigned>(target);
            continue;
        }
        // A false from tryMatch can also mean that grounding has stopped, so status is checked
        // before the result is treated as a mismatch.
        if (status != 0) return false;
        if (pos == 0) return true;
        backjumping.addToConflictSet(body.literalAt(pos).variables);
        // A fresh cell found no match at all, so only a literal that bound one of its variables
        // can help. A cell that matched earlier has run out of rows; there the failures further
        // down count as well, through conflictSet, and so does pending.
        int target = cells[pos].fresh
                         ? backjumping.closestBinder[pos]
                         : std::max(backjumping.computeClosestBinderCS(pos), pending);
        // On reaching pending, the duty to revisit passes to the output literal before it.
        if (target == pending) pending = target >= 0 ? backjumping.closestBinderOV[target] : -1;
        if (target < 0) {
            for (unsigned p = pos + 1; p-- > 0;) restore(p);
            return true;
        }
        backTo(pos, static_cast<unsigned>(target));
        pos = static_cast<unsigned>(target);
    }
}

void GROUNDING::InstantiateBody(OrderedBody& body, const CLAUSE_REF& clause, bool exitRule, bool& newAtoms,
                                bool withDelta, int component, uint64_t headVariables)
{
    // Exit rules, constraints and weak constraints get a single pass, as does everything when the
    // semi-naive option is off.
    bool versions = clause.kind == CLAUSE_RULE && !exitRule && OptionGroundingSemiNaive;
    while (true) {
        // A body marked failed is not joined, but its remaining versions still get their turn.
        // Reorder comes after the end test, so the last version is not followed by another.
        if (!body.failed && !runVersion(body, clause, newAtoms, withDelta, component, headVariables)) return;
        if (!versions || body.noMoreVersions || body.deltaLiteral < 0 || body.deltaLiteral == body.lastRecursive)
            return;
        body.Reorder();
    }
}
