// Comparison and arithmetic built-ins. Each distinct unbound variable of an
// arithmetic literal is a slot: the first one is enumerated over
// [0, #maxint] (the second too, inside out, when all three are free), the
// last one is solved for, so repeated variables and zero factors give
// exactly the values that make the literal true.
#include "grounding/builtins.h"

#include "base/options.h"

#include <cstring>

// Orders by type first, so a constant and an integer compare by kind and never by value. The
// result drives <, >, <= and >= only; == and != use term equality in compareOnce.
int compareBuiltinTerms(const TERM& a, const TERM& b)
{
    if (a.type != b.type) return a.type < b.type ? -1 : 1;
    if (a.isConst()) return std::strcmp(a.getName().c_str(), b.getName().c_str());
    if (a.isInt()) {
        // Two comparisons instead of x - y, whose result could overflow for integers of opposite
        // sign.
        int64_t x = a.getInt(), y = b.getInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Two terms of one type that is neither constant nor integer count as equal here, so <= and >=
    // hold for them while < and > fail.
    return 0;
}

namespace {

using i128 = __int128;

// Integer square root, rounded down, built bit by bit from the top: a bit stays when the square
// still fits under c. For c = 10, bit 2 is kept (4 <= 10), then bit 1 (9 <= 10), giving 3. A
// negative c gives -1, which callers take as "no root".
int64_t isqrt(int64_t c)
{
    if (c < 0) return -1;
    int64_t r = 0;
    for (int64_t bit = int64_t(1) << 31; bit; bit >>= 1)
        if ((r + bit) * (r + bit) <= c) r += bit;
    return r;
}

// Takes 128-bit values, so a sum or product is tested before it is narrowed to int64_t.
bool inRange(i128 v) { return v >= 0 && v <= MaxInteger; }

}  // namespace

// Sorts the arguments into bound values and free slots. Slots are numbered by first occurrence and
// a repeated variable shares its slot: X + X = Y with both free gives slots 0, 0, 1 and freeCount
// 2. The counters x, y and z are not reset here; arithmeticNext sets them when it finds started
// false.
void BUILTIN_CELL::prepare(const ATOM& atom, const TERM* substitution)
{
    predicate = atom.getIndex();
    const TERMS& args = atom.getParams();
    arity = static_cast<unsigned>(args.size());
    freeCount = 0;
    invalid = answered = started = stop = false;
    solCount = solNext = 0;
    solAll = false;
    for (unsigned i = 0; i < arity && i < 3; ++i) {
        TERM t = args[i];
        // A variable already bound on the join path is replaced by its value and treated as a
        // constant from here on.
        if (t.isVar() && !substitution[t.index].isNull()) t = substitution[t.index];
        terms[i] = t;
        slot[i] = -1;
        if (t.isVar()) {
            int s = -1;
            for (int j = 0; j < freeCount; ++j)
                if (freeVariable[j] == static_cast<int>(t.index)) s = j;
            if (s < 0) {
                s = freeCount++;
                freeVariable[s] = static_cast<int>(t.index);
            }
            slot[i] = s;
        } else if (t.isInt()) {
            value[i] = t.getInt();
        } else if (predicate > BI_GE) {
            // Relies on the predicate numbering: comparisons go up to BI_GE, arithmetic comes
            // after. Comparisons accept any bound term, arithmetic needs integers.
            invalid = true;
        }
    }
}

bool BUILTIN_CELL::next(TERM* substitution, uint64_t& boundHere)
{
    // Cleared on every call, so the mask names only the variables bound by this solution.
    boundHere = 0;
    if (predicate <= BI_GE) return compareOnce(substitution, boundHere);
    if (invalid) return false;
    return arithmeticNext(substitution, boundHere);
}

// A comparison has at most one solution, so answered makes the second call return false.
bool BUILTIN_CELL::compareOnce(TERM* substitution, uint64_t& boundHere)
{
    if (answered) return false;
    answered = true;
    if (freeCount == 0) {
        if (predicate == BI_EQ) return terms[0] == terms[1];
        if (predicate == BI_NEQ) return !(terms[0] == terms[1]);
        int c = compareBuiltinTerms(terms[0], terms[1]);
        switch (predicate) {
        case BI_LT: return c < 0;
        case BI_GT: return c > 0;
        case BI_LE: return c <= 0;
        default: return c >= 0;
        }
    }
    // An equality whose one side is unbound assigns it (a chain such as
    // X == Y, Y == 3 leaves X == 3 with X bound nowhere else).
    if (predicate == BI_EQ && freeCount == 1 && (slot[0] < 0) != (slot[1] < 0)) {
        int v = freeVariable[0];
        substitution[v] = slot[0] < 0 ? terms[0] : terms[1];
        boundHere = 1ull << v;
        return true;
    }
    // Any other comparison with an unbound side has no solution, and neither does X == X with X
    // unbound.
    return false;
}

// Checks a fully bound literal. The 128-bit sum or product is compared exactly. Only #int tests
// the range; the other relations accept bound values outside [0, #maxint].
bool BUILTIN_CELL::holds(const int64_t* v) const
{
    switch (predicate) {
    case BI_INT: return v[0] >= 0 && v[0] <= MaxInteger;
    case BI_SUCC: return static_cast<i128>(v[0]) + 1 == v[1];
    case BI_PLUS: return static_cast<i128>(v[0]) + v[1] == v[2];
    default: return static_cast<i128>(v[0]) * v[1] == v[2];
    }
}

// Values in [0, #maxint] of slot `target`, the earlier slots fixed by
// `known`: `all` for every value, else up to two values a <= b (returned
// count).
int BUILTIN_CELL::solve(int target, const int64_t* known, int64_t& a, int64_t& b, bool& all) const
{
    // Positions of the target, and the values of the others.
    bool at[3] = {false, false, false};
    int64_t v[3] = {0, 0, 0};
    // The target may stand at several positions. Bound positions read value, the other free slots
    // read known, which must hold a value for each slot other than the target that occurs.
    for (unsigned i = 0; i < arity; ++i) {
        if (slot[i] == target) at[i] = true;
        else v[i] = slot[i] < 0 ? value[i] : known[slot[i]];
    }
    all = false;
    int n = 0;
    int64_t out[2];
    // Drops a candidate outside [0, #maxint], so a solution out of range simply disappears from
    // the count.
    auto add = [&](i128 x) {
        if (inRange(x) && n < 2) out[n++] = static_cast<int64_t>(x);
    };
    switch (predicate) {
    case BI_INT:
        all = true;
        break;
    case BI_SUCC:
        // #succ(X, X) has no solution, as no number is its own successor.
        if (at[0] && at[1]) break;
        if (at[0]) add(static_cast<i128>(v[1]) - 1);
        else add(static_cast<i128>(v[0]) + 1);
        break;
    case BI_PLUS: {
        // k * x + s = 0 for a + b - c = 0.
        int k = int(at[0]) + int(at[1]) - int(at[2]);
        i128 s = (at[0] ? 0 : static_cast<i128>(v[0])) + (at[1] ? 0 : static_cast<i128>(v[1])) -
                 (at[2] ? 0 : static_cast<i128>(v[2]));
        if (k == 0) all = s == 0;
        else if (s % k == 0) add(-s / k);
        break;
    }
    default: {  // x * y = z
        // x * x = x holds for 0 and 1 only, the one case that yields two solutions.
        if (at[0] && at[1] && at[2]) {
            add(0);
            add(1);
        } else if (at[0] && at[1]) {
            int64_t r = isqrt(v[2]);
            // The root was rounded down, so it is squared again to reject numbers that are not
            // perfect squares.
            if (r >= 0 && static_cast<i128>(r) * r == v[2]) add(r);
        } else if (at[2] && (at[0] || at[1])) {
            int64_t f = at[0] ? v[1] : v[0];  // x * f = x
            if (f == 1) all = true;
            else add(0);
        } else if (at[2]) {
            add(static_cast<i128>(v[0]) * v[1]);
        } else {
            // A zero factor is split off before the division: 0 * X = 0 holds for every X, 0 * X =
            // 5 for none. Otherwise the division must be exact: 3 * X = 12 gives 4, 3 * X = 10
            // gives nothing.
            int64_t f = at[0] ? v[1] : v[0], c = v[2];
            if (f == 0) all = c == 0;
            else if (c % f == 0) add(c / f);
        }
    }
    }
    if (n == 2 && out[0] > out[1]) std::swap(out[0], out[1]);
    if (n == 2 && out[0] == out[1]) n = 1;
    a = n > 0 ? out[0] : 0;
    b = n > 1 ? out[1] : 0;
    return n;
}

// Takes a slot, not a variable number, and maps it through freeVariable. The mask has 64 bits, so
// variable numbers must stay below 64.
void BUILTIN_CELL::bind(TERM* substitution, uint64_t& boundHere, int s, int64_t v) const
{
    int var = freeVariable[s];
    substitution[var] = TERM::integer(v);
    boundHere |= 1ull << var;
}

bool BUILTIN_CELL::arithmeticNext(TERM* substitution, uint64_t& boundHere)
{
    const int64_t max = MaxInteger;
    if (freeCount == 0) {
        if (answered) return false;
        answered = true;
        return holds(value);
    }
    // The literal is solved once, on the first call; later calls hand out the stored solutions, or
    // count x from 0 to #maxint when every value fits.
    if (freeCount == 1) {
        if (!started) {
            started = true;
            int64_t none[1] = {0};
            solCount = solve(0, none, sol[0], sol[1], solAll);
            x = 0;
            solNext = 0;
        }
        if (solAll) {
            if (x > max) return false;
            bind(substitution, boundHere, 0, x++);
            return true;
        }
        if (solNext >= solCount) return false;
        bind(substitution, boundHere, 0, sol[solNext++]);
        return true;
    }
    if (freeCount == 2) {
        // The first slot runs over [0, limit]; the limit stops the run where
        // the second slot's value can only move further out of range.
        if (!started) {
            started = true;
            x = 0;
            y = 0;
            stop = false;
            int64_t limit = max;
            bool v1[3], v2[3];
            for (int i = 0; i < 3; ++i) {
                // The arity test matters for #int and #succ: prepare leaves slot entries beyond
                // the arity as an earlier literal set them.
                v1[i] = i < static_cast<int>(arity) && slot[i] == 0;
                v2[i] = i < static_cast<int>(arity) && slot[i] == 1;
            }
            // The successor of #maxint is out of range, so the first variable stops one short of
            // it.
            if (predicate == BI_SUCC && v1[0] && v2[1]) {
                limit = max - 1;
            } else if (predicate == BI_PLUS && v2[2] && !v2[0] && !v2[1]) {
                // m is how often the first variable is added. With #maxint 10, X + 3 = Y gives (10
                // - 3) / 1 = 7, and X + X = Y gives 10 / 2 = 5. The cap at max covers a negative
                // addend, which would push the limit past #maxint.
                int m = int(v1[0]) + int(v1[1]);
                i128 other = v1[0] && v1[1] ? 0 : (v1[0] ? value[1] : value[0]);
                i128 bound = (static_cast<i128>(max) - other);
                limit = bound < 0 ? -1 : static_cast<int64_t>(std::min<i128>(bound / m, max));
            } else if (predicate == BI_PLUS && !v1[2] && !v2[2] && v2[0] != v2[1] && v1[0] != v1[1]) {
                // In X + Y = c the first variable cannot exceed c, or Y would be negative. A
                // negative c makes the limit negative and ends the run at once.
                limit = std::min<int64_t>(value[2], max);
            } else if (predicate == BI_TIMES && v2[2] && !v2[0] && !v2[1]) {
                // X * X = Y runs up to the root of #maxint, X * f = Y up to #maxint / f. With a
                // negative f only X = 0 keeps the product in range; with f = 0 the full range
                // stays, as each X gives Y = 0.
                if (v1[0] && v1[1]) limit = isqrt(max);
                else if (int64_t f = v1[0] ? value[1] : value[0]; f >= 1) limit = max / f;
                else if (f < 0) limit = 0;
            } else if (predicate == BI_TIMES && !v1[2] && !v2[2]) {
                // For X * Y = 0 the limit stays at #maxint: X = 0 pairs with every Y, and each
                // other X with Y = 0.
                if (value[2] < 0) limit = -1;
                else if (value[2] > 0) limit = std::min<int64_t>(value[2], max);
            }
            y = limit;  // the last value of the first slot
            solNext = solCount = 0;
            solAll = false;
            if (limit < 0) stop = true;
            else {
                int64_t known[1] = {x};
                solCount = solve(1, known, sol[0], sol[1], solAll);
                z = 0;
            }
        }
        while (!stop) {
            // For the current x, either z runs over all values of the second variable or the
            // solved ones are handed out. Once these run out, x moves on and the second slot is
            // solved again.
            if (solAll) {
                if (z <= max) {
                    bind(substitution, boundHere, 0, x);
                    bind(substitution, boundHere, 1, z++);
                    return true;
                }
            } else if (solNext < solCount) {
                bind(substitution, boundHere, 0, x);
                bind(substitution, boundHere, 1, sol[solNext++]);
                return true;
            }
            if (x >= y) {
                stop = true;
                break;
            }
            ++x;
            int64_t known[1] = {x};
            solNext = 0;
            solCount = solve(1, known, sol[0], sol[1], solAll);
            z = 0;
        }
        return false;
    }
    // Three distinct variables (+ and *): the second runs outside, the
    // first inside, the third is computed.
    if (!started) {
        started = true;
        x = 0;
        y = 0;
    }
    // x and y keep their place between calls. With #maxint 2, addition yields (0,0), (1,0), (2,0),
    // (0,1), (1,1), (0,2) as pairs of x and y.
    while (y <= max) {
        int64_t innerLimit = max;
        if (predicate == BI_PLUS) innerLimit = max - y;
        else if (y > 0) innerLimit = max / y;
        if (x <= innerLimit) {
            int64_t z3 = predicate == BI_PLUS ? x + y : x * y;
            bind(substitution, boundHere, 0, x);
            bind(substitution, boundHere, 1, y);
            bind(substitution, boundHere, 2, z3);
            ++x;
            return true;
        }
        x = 0;
        ++y;
    }
    return false;
}
