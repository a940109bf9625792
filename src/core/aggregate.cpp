// Aggregate functions and atoms: deep copies, instantiation under a
// substitution, the bound updates per function kind, and the tables that
// ground aggregate atoms share their sets and functions through.
#include "core/aggregate.h"

#include "base/messages.h"
#include "core/origins.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <tuple>

// Indexed by KIND, so the order must follow the enum; error messages, printing and the predicate
// registered for an aggregate atom take their names from here.
const char* const AGGREGATEFUNCTION::Names[7] = {"#any", "#avg", "#count", "#max", "#min", "#sum", "#times"};
// Both tables own their entries through pointers, so an entry keeps its address while the vector
// grows, and functions and atoms can refer to it by index.
std::vector<std::unique_ptr<AGGREGATESET>> AGGREGATEFUNCTION::i2hAggregateSetTable;
std::vector<std::unique_ptr<AGGREGATEFUNCTION>> AGGREGATEATOM::i2hAggregateFunctionTable;
unsigned AGGREGATEATOM::aggregateFunctionsCount = 0;

// Operands have to lie within the two limits already, and so does the result, which lets calls be
// chained: AGG_MAX_VALUE plus 5 stays AGG_MAX_VALUE.
AGGVALUE saturatingAdd(AGGVALUE a, AGGVALUE b)
{
    AGGVALUE r = a + b;  // both within +-INT64_MAX/4, so no overflow here
    if (r > AGG_MAX_VALUE) return AGG_MAX_VALUE;
    if (r < AGG_MIN_VALUE) return AGG_MIN_VALUE;
    return r;
}

AGGVALUE saturatingMul(AGGVALUE a, AGGVALUE b)
{
    // Two operands near 2^61 give a product of about 122 bits, so it is formed in 128 bits and
    // clamped before it is narrowed.
    __int128 r = static_cast<__int128>(a) * b;
    if (r > AGG_MAX_VALUE) return AGG_MAX_VALUE;
    if (r < AGG_MIN_VALUE) return AGG_MIN_VALUE;
    return static_cast<AGGVALUE>(r);
}

// The type serves just to name the function in the message; the location comes from
// StatementInWork, so that must be the statement being instantiated.
static AGGVALUE elementValue(const TERM& t, int type)
{
    if (!t.isInt()) {
        TerminateWithError(OriginLocation(StatementInWork) + "Error: free variables inside the " + AGGREGATEFUNCTION::Names[type] +
                           " aggregate must only be instantiated with integer values.");
    }
    return t.getInt();
}

namespace {

// An element is first added as undefined and later decided, so hi - lo is the number of undecided
// elements. Three added elements give [0, 3]; one becoming true gives [1, 3], another becoming
// false [1, 2].
class COUNTFUNCTION : public AGGREGATEFUNCTION {
public:
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    void initBounds() override { lo = hi = 0; }
    // #count counts elements whatever their values.
    void updateBounds(const TERM&) override { hi = saturatingAdd(hi, 1); }
    void updateBounds(const TERM&, bool isTrue) override
    {
        if (isTrue) lo = saturatingAdd(lo, 1);
        else hi = saturatingAdd(hi, -1);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new COUNTFUNCTION(*this); }
};

// lo adds the true values and the negative undefined ones, hi the true
// values and the positive undefined ones: consider #sum{V : p(V)} with p(-2)
// undefined and p(3) true: the sum lies in [1, 3].
class SUMFUNCTION : public AGGREGATEFUNCTION {
public:
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    void initBounds() override { lo = hi = 0; }
    // An undefined element widens the range on one side only: adding -2 and 3 to an empty sum
    // gives [-2, 3]. A zero takes the else branch and changes nothing.
    void updateBounds(const TERM& t) override
    {
        AGGVALUE v = elementValue(t, type);
        if (v > 0) hi = saturatingAdd(hi, v);
        else lo = saturatingAdd(lo, v);
    }
    // Deciding an element moves the bound that its undefined state had left alone, or takes back
    // what that state had added. From [-2, 3], 3 becoming true gives [1, 3]; then -2 becoming true
    // gives [1, 1], while becoming false gives [3, 3].
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (isTrue) {
            if (v > 0) lo = saturatingAdd(lo, v);
            else hi = saturatingAdd(hi, v);
        } else {
            if (v > 0) hi = saturatingAdd(hi, -v);
            else lo = saturatingAdd(lo, -v);
        }
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new SUMFUNCTION(*this); }
};

// The product of the true values, and what the undefined ones may add: a
// zero among them lets the product drop to 0, the others can only raise it.
// The product of the undefined values saturates; once saturated it is only
// an upper bound until no undefined element is left.
class TIMESFUNCTION : public AGGREGATEFUNCTION {
public:
    // The bounds are derived from these four values by recompute(). Zeros are counted apart
    // because a zero factor could not be divided out of productUndefined again.
    AGGVALUE productTrue = 1;
    AGGVALUE productUndefined = 1;
    AGGVALUE zerosUndefined = 0;
    AGGVALUE othersUndefined = 0;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    TIMESFUNCTION(const TIMESFUNCTION& f) = default;
    void initBounds() override
    {
        productTrue = productUndefined = 1;
        zerosUndefined = othersUndefined = 0;
        recompute();
    }
    // Must follow every change of the four values. With 0, 2 and 3 undefined the range is [0, 6];
    // 2 becoming true keeps it at [0, 6], 0 becoming false makes it [2, 6], and 3 becoming false
    // leaves [2, 2].
    void recompute()
    {
        // A true zero settles the product, whatever is still undefined.
        if (productTrue == 0) {
            lo = hi = 0;
            return;
        }
        lo = zerosUndefined ? 0 : productTrue;
        hi = saturatingMul(productTrue, productUndefined);
    }
    static AGGVALUE value(const TERM& t)
    {
        AGGVALUE v = elementValue(t, TIMES);
        // Negative factors are refused because the bounds rely on a further factor either raising
        // the product or making it 0; a change of sign would break that.
        if (v < 0) {
            TerminateWithError(OriginLocation(StatementInWork) +
                               "Error: free variables inside the #times aggregate must only be instantiated with "
                               "non-negative integer values.");
        }
        return v;
    }
    void updateBounds(const TERM& t) override
    {
        AGGVALUE v = value(t);
        if (v == 0) {
            ++zerosUndefined;
        } else {
            ++othersUndefined;
            productUndefined = saturatingMul(productUndefined, v);
        }
        recompute();
    }
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = value(t);
        if (isTrue) productTrue = saturatingMul(productTrue, v);
        // The element leaves the undefined ones whether it became true or false; only a true one
        // has also entered productTrue above.
        if (v == 0) {
            if (zerosUndefined > 0) --zerosUndefined;
        } else if (othersUndefined > 0) {
            --othersUndefined;
            // With no undefined factor left the product is the empty one, 1, which is exact even
            // after saturation. Otherwise v was multiplied in earlier and divides evenly, as long
            // as the product never reached the limit.
            if (othersUndefined == 0) productUndefined = 1;
            else if (productUndefined < AGG_MAX_VALUE) productUndefined /= v;
        }
        recompute();
    }
    // The running values have to be restored together with lo and hi: the next recompute() derives
    // the bounds from them and would otherwise bring back the state of the abandoned branch.
    void boundLocations(std::vector<AGGVALUE*>& out) override
    {
        AGGREGATEFUNCTION::boundLocations(out);
        out.push_back(&productTrue);
        out.push_back(&productUndefined);
        out.push_back(&zerosUndefined);
        out.push_back(&othersUndefined);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new TIMESFUNCTION(*this); }
};

// "No element" is +infinity for #min and -infinity for #max, beyond every
// guard: an aggregate over no true element is false whatever its guards.
class MINFUNCTION : public AGGREGATEFUNCTION {
public:
    AGGVALUE minUndef = AGG_MAX_VALUE, minTrue = AGG_MAX_VALUE;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    MINFUNCTION(const MINFUNCTION& f) = default;
    void initBounds() override
    {
        minUndef = minTrue = AGG_MAX_VALUE;
        recompute();
    }
    // The minimum can still fall to the smallest undefined value but cannot rise above the
    // smallest true one. With 2 and 5 undefined, lo is 2 and hi AGG_MAX_VALUE; once 5 is true the
    // range is [2, 5].
    void recompute()
    {
        hi = minTrue;
        lo = std::min(minUndef, minTrue);
    }
    void updateBounds(const TERM& t) override
    {
        minUndef = std::min(minUndef, elementValue(t, type));
        recompute();
    }
    // The caller recomputes minUndef from the set when the element held it.
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (isTrue) minTrue = std::min(minTrue, v);
        recompute();
    }
    // lo reaches this value only when both minima are at their "no element" value, so neither a
    // true nor an undefined element is left.
    bool isUndefinedOnEmptySet() const override { return lo == AGG_MAX_VALUE; }
    AGGVALUE getMinUndef() const override { return minUndef; }
    AGGVALUE getMinTrue() const override { return minTrue; }
    // The setters go through recompute() so that lo and hi never lag behind the two minima.
    void setMinUndef(AGGVALUE v) override
    {
        minUndef = v;
        recompute();
    }
    void setMinTrue(AGGVALUE v) override
    {
        minTrue = v;
        recompute();
    }
    void boundLocations(std::vector<AGGVALUE*>& out) override
    {
        AGGREGATEFUNCTION::boundLocations(out);
        out.push_back(&minUndef);
        out.push_back(&minTrue);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new MINFUNCTION(*this); }
};

// Mirror image of MINFUNCTION: the largest true value is the lower bound, and an undefined element
// can only raise the maximum. With 2 true and 5 undefined the range is [2, 5].
class MAXFUNCTION : public AGGREGATEFUNCTION {
public:
    AGGVALUE maxUndef = AGG_MIN_VALUE, maxTrue = AGG_MIN_VALUE;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    MAXFUNCTION(const MAXFUNCTION& f) = default;
    void initBounds() override
    {
        maxUndef = maxTrue = AGG_MIN_VALUE;
        recompute();
    }
    void recompute()
    {
        lo = maxTrue;
        hi = std::max(maxUndef, maxTrue);
    }
    void updateBounds(const TERM& t) override
    {
        maxUndef = std::max(maxUndef, elementValue(t, type));
        recompute();
    }
    // maxUndef is left as it is, even when t was the element that held it; lowering it takes a
    // separate setMaxUndef with the largest value still undefined.
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (isTrue) maxTrue = std::max(maxTrue, v);
        recompute();
    }
    bool isUndefinedOnEmptySet() const override { return hi == AGG_MIN_VALUE; }
    AGGVALUE getMaxUndef() const override { return maxUndef; }
    AGGVALUE getMaxTrue() const override { return maxTrue; }
    void setMaxUndef(AGGVALUE v) override
    {
        maxUndef = v;
        recompute();
    }
    void setMaxTrue(AGGVALUE v) override
    {
        maxTrue = v;
        recompute();
    }
    void boundLocations(std::vector<AGGVALUE*>& out) override
    {
        AGGREGATEFUNCTION::boundLocations(out);
        out.push_back(&maxUndef);
        out.push_back(&maxTrue);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new MAXFUNCTION(*this); }
};

}  // namespace

AGGREGATEFUNCTION::AGGREGATEFUNCTION(int t, TERMS locals, std::vector<TLITERAL<ATOM>> conj)
    : localVariables(std::move(locals)), conjunction(std::move(conj)), type(t)
{
    recomputeFirstNegative();
}

// The set is cloned, not shared, so changing the copy's set leaves f alone. groundBounds is not
// copied and starts empty, which moveToHashes relies on when it appends to it.
AGGREGATEFUNCTION::AGGREGATEFUNCTION(const AGGREGATEFUNCTION& f)
    : localVariables(f.localVariables), conjunction(f.conjunction), setIndex(f.setIndex),
      set(f.set ? new AGGREGATESET(*f.set) : nullptr), lo(f.lo), hi(f.hi), type(f.type)
{
    recomputeFirstNegative();
}

AGGREGATEFUNCTION::AGGREGATEFUNCTION(const AGGREGATEFUNCTION& f, const TERM* substitution)
    : localVariables(f.localVariables), setIndex(f.setIndex),
      set(f.set ? new AGGREGATESET(*f.set) : nullptr), lo(f.lo), hi(f.hi), type(f.type)
{
    if (!f.conjunction.empty()) conjunction.emplace_back(ATOM(f.conjunction.front().atom, substitution), false);
    recomputeFirstNegative();
}

// Relies on the positive literals standing first: the index then splits the conjunction in two,
// and equals its size when there is no negative literal. It has to be called again whenever the
// conjunction is replaced.
void AGGREGATEFUNCTION::recomputeFirstNegative()
{
    firstNegative = 0;
    while (firstNegative < conjunction.size() && !conjunction[firstNegative].negative) ++firstNegative;
}

// Subclasses call this first and append their own values, so lo and hi are at positions 0 and 1,
// the same order in which groundBounds is filled.
void AGGREGATEFUNCTION::boundLocations(std::vector<AGGVALUE*>& out)
{
    out.push_back(&lo);
    out.push_back(&hi);
}

AGGREGATEFUNCTION* AGGREGATEFUNCTION::newAggregateFunction() const { return nullptr; }

const AGGREGATESET* AGGREGATEFUNCTION::getSet() const
{
    if (set) return set.get();
    // A function that never had a set interned has none, whatever entry 0 is.
    if (setIndex != NO_SET && setIndex < i2hAggregateSetTable.size()) return i2hAggregateSetTable[setIndex].get();
    return nullptr;
}

// The caller owns the result. #any and #avg get the base class, whose updates do nothing, so their
// bounds stay at [0, 0].
AGGREGATEFUNCTION* makeAggregateFunction(int type, TERMS locals, std::vector<TLITERAL<ATOM>> conj)
{
    AGGREGATEFUNCTION* f;
    switch (type) {
    case AGGREGATEFUNCTION::COUNT: f = new COUNTFUNCTION(type, std::move(locals), std::move(conj)); break;
    case AGGREGATEFUNCTION::SUM: f = new SUMFUNCTION(type, std::move(locals), std::move(conj)); break;
    case AGGREGATEFUNCTION::TIMES: f = new TIMESFUNCTION(type, std::move(locals), std::move(conj)); break;
    case AGGREGATEFUNCTION::MIN: f = new MINFUNCTION(type, std::move(locals), std::move(conj)); break;
    case AGGREGATEFUNCTION::MAX: f = new MAXFUNCTION(type, std::move(locals), std::move(conj)); break;
    default: f = new AGGREGATEFUNCTION(type, std::move(locals), std::move(conj)); break;
    }
    // Called here and not in the base constructor, where the virtual call would not reach the
    // subclass.
    f->initBounds();
    return f;
}

// The copy has to go through the virtual method, since copying by the base class would drop the
// subclass and its running values. The fallback serves #any and #avg, for which that method
// returns null.
static AGGREGATEFUNCTION* cloneFunction(const AGGREGATEFUNCTION& f)
{
    AGGREGATEFUNCTION* c = f.newAggregateFunction();
    return c ? c : new AGGREGATEFUNCTION(f);
}

// An atom whose function was moved to the table copies just the index, so the copy reads the same
// shared function and its live bounds.
AGGREGATEATOM::AGGREGATEATOM(const AGGREGATEATOM& a)
    : function(a.function ? cloneFunction(*a.function) : nullptr), functionIndex(a.functionIndex),
      lowerGuard(a.lowerGuard), lowerInclusive(a.lowerInclusive), upperGuard(a.upperGuard),
      upperInclusive(a.upperInclusive), isAssignment(a.isAssignment)
{
}

AGGREGATEATOM& AGGREGATEATOM::operator=(const AGGREGATEATOM& a)
{
    if (this != &a) {
        function.reset(a.function ? cloneFunction(*a.function) : nullptr);
        functionIndex = a.functionIndex;
        lowerGuard = a.lowerGuard;
        lowerInclusive = a.lowerInclusive;
        upperGuard = a.upperGuard;
        upperInclusive = a.upperInclusive;
        isAssignment = a.isAssignment;
    }
    return *this;
}

// A variable is replaced only if the substitution binds it; a guard that is still no integer
// afterwards counts as 0.
static AGGVALUE guardValue(const TERM& guard, const TERM* substitution)
{
    TERM g = guard;
    if (g.isVar() && substitution && !substitution[g.index].isNull()) g = substitution[g.index];
    return g.isInt() ? g.getInt() : 0;
}

AGGREGATEATOM::AGGREGATEATOM(const AGGREGATEATOM& a, const TERM* substitution)
    : functionIndex(a.functionIndex), lowerInclusive(true), upperInclusive(true), isAssignment(a.isAssignment)
{
    AGGVALUE l = guardValue(a.lowerGuard, substitution);
    AGGVALUE u = guardValue(a.upperGuard, substitution);
    // Exclusive guards are shifted by one because the new atom has both flags set to inclusive: 2
    // < #count{...} < 5 becomes 3 <= #count{...} <= 4.
    if (!a.lowerInclusive) l = l + 1;
    if (!a.upperInclusive) u = u - 1;
    lowerGuard = TERM::integer(l);
    upperGuard = TERM::integer(u);
    const AGGREGATEFUNCTION& f = a.getFunction();
    // Two copies are needed: the clone has the right subclass, set and bounds but the old
    // conjunction, while tmp has the instantiated conjunction but is only of the base class.
    AGGREGATEFUNCTION* copy = cloneFunction(f);
    // The substitution constructor keeps only the first conjunct.
    AGGREGATEFUNCTION tmp(f, substitution);
    copy->conjunction = std::move(tmp.conjunction);
    copy->recomputeFirstNegative();
    function.reset(copy);
}

// The atom's own function takes precedence; functionIndex counts only once that pointer is null,
// and must then be a valid index into the table.
AGGREGATEFUNCTION& AGGREGATEATOM::getFunction()
{
    return function ? *function : *i2hAggregateFunctionTable[functionIndex];
}

const AGGREGATEFUNCTION& AGGREGATEATOM::getFunction() const
{
    return function ? *function : *i2hAggregateFunctionTable[functionIndex];
}

namespace {

// Equal sets share one entry; functions are equal when kind, set and
// bounds agree.
std::map<AGGREGATESET, unsigned> setIndex;
// The bounds in the key are those at the time of entry. They stay in the map when the search
// narrows the live ones, so a later atom with the same set and ground bounds still finds the
// entry.
std::map<std::tuple<int, unsigned, AGGVALUE, AGGVALUE>, unsigned> functionIndexOf;

}  // namespace

// Maps and tables must be emptied together: an index left in a map would point past the end of its
// emptied table. Atoms that hold a functionIndex from before are unusable afterwards.
void ResetAggregateTables()
{
    setIndex.clear();
    functionIndexOf.clear();
    AGGREGATEFUNCTION::i2hAggregateSetTable.clear();
    AGGREGATEATOM::i2hAggregateFunctionTable.clear();
    AGGREGATEATOM::aggregateFunctionsCount = 0;
}

// Does nothing for an atom that was moved before. The set goes first, because its index is part of
// the function's key.
void AGGREGATEATOM::moveToHashes()
{
    if (!function) return;
    if (function->set) {
        auto& sets = AGGREGATEFUNCTION::i2hAggregateSetTable;
        // The size before the insertion is the index the new entry will get. The map keeps its own
        // copy of the set, so the original can be moved into the table; for a known set it is
        // dropped instead.
        auto [it, inserted] = setIndex.try_emplace(*function->set, static_cast<unsigned>(sets.size()));
        if (inserted) sets.push_back(std::move(function->set));
        function->set.reset();
        function->setIndex = it->second;
    }
    auto& table = i2hAggregateFunctionTable;
    auto key = std::make_tuple(function->type, function->setIndex, function->lo, function->hi);
    auto [it, inserted] = functionIndexOf.try_emplace(key, static_cast<unsigned>(table.size()));
    if (inserted) {
        // Recorded just for a new entry; a duplicate function is deleted below and its atom takes
        // the index of the existing one. Local variables and conjunction are not compared, so the
        // entry keeps those of the first atom.
        std::vector<AGGVALUE*> bounds;
        function->boundLocations(bounds);
        for (AGGVALUE* b : bounds) function->groundBounds.push_back(*b);
        table.emplace_back(function.release());
        ++aggregateFunctionsCount;
    }
    function.reset();
    functionIndex = it->second;
}

// Turns an exclusive guard into the inclusive one next to it, as values are integers: "3 <" gives
// 4. A guard that is no integer reads as 0.
AGGVALUE AGGREGATEATOM::lowerValue() const
{
    AGGVALUE l = lowerGuard.isInt() ? lowerGuard.getInt() : 0;
    return lowerInclusive ? l : l + 1;
}

AGGVALUE AGGREGATEATOM::upperValue() const
{
    AGGVALUE u = upperGuard.isInt() ? upperGuard.getInt() : 0;
    return upperInclusive ? u : u - 1;
}

// True when no value in [lo, hi] can meet the guards. The first test catches guards that exclude
// everything, such as 3 < x < 4 with l = 4 and u = 3; the others catch a range wholly below or
// above them.
bool AGGREGATEATOM::isViolated() const
{
    const AGGREGATEFUNCTION& f = getFunction();
    AGGVALUE l = lowerValue(), u = upperValue();
    return u < l || f.hi < l || u < f.lo;
}

// The whole range must lie within the guards, so the outcome no longer depends on undefined
// elements: [3, 4] satisfies 2 < x <= 4, but [2, 4] does not and is not violated either. Both
// guards must be integers.
bool AGGREGATEATOM::isSatisfied() const
{
    const AGGREGATEFUNCTION& f = getFunction();
    AGGVALUE l = lowerGuard.getInt(), u = upperGuard.getInt();
    bool lowOk = l < f.lo || (l == f.lo && lowerInclusive);
    bool highOk = f.hi < u || (f.hi == u && upperInclusive);
    return lowOk && highOk;
}

// Kinds for which an open upper guard means monotone. #min takes the guards the other way round,
// since its value falls as elements are added; #any and #avg belong to neither group.
static bool countLike(int type)
{
    return type == AGGREGATEFUNCTION::COUNT || type == AGGREGATEFUNCTION::MAX || type == AGGREGATEFUNCTION::SUM ||
           type == AGGREGATEFUNCTION::TIMES;
}

// A guard counts as open at AGG_MAXINT above and at 0 below; one that is still a variable is not
// open.
bool AGGREGATEATOM::isMonotone() const
{
    int t = getFunction().type;
    if (countLike(t)) return upperGuard.isInt() && upperGuard.getInt() == AGG_MAXINT;
    if (t == AGGREGATEFUNCTION::MIN) return lowerGuard.isInt() && lowerGuard.getInt() == 0;
    return false;
}

bool AGGREGATEATOM::isAntimonotone() const
{
    int t = getFunction().type;
    if (countLike(t)) return lowerGuard.isInt() && lowerGuard.getInt() == 0;
    if (t == AGGREGATEFUNCTION::MIN) return upperGuard.isInt() && upperGuard.getInt() == AGG_MAXINT;
    return false;
}

void AGGREGATEATOM::switchToMonotone()
{
    // Both values are read before the guards are overwritten, and are already inclusive, hence the
    // flags set at the end. #count{...} <= 2 becomes 3 <= #count{...}, and 4 <= #min{...} becomes
    // #min{...} <= 3.
    AGGVALUE l = lowerValue(), u = upperValue();
    if (getFunction().type == AGGREGATEFUNCTION::MIN) {
        lowerGuard = TERM::integer(0);
        upperGuard = TERM::integer(l - 1);
    } else {
        lowerGuard = TERM::integer(u + 1);
        upperGuard = TERM::integer(AGG_MAXINT);
    }
    lowerInclusive = upperInclusive = true;
}

// Opens the antimonotone guard and keeps the other: 2 <= #count{...} <= 5 gives 2 <= #count{...},
// and getAntimonotonePart gives #count{...} <= 5. Together the two parts say what the atom said.
AGGREGATEATOM AGGREGATEATOM::getMonotonePart() const
{
    AGGREGATEATOM part(*this);
    if (getFunction().type == AGGREGATEFUNCTION::MIN) part.lowerGuard = TERM::integer(0);
    else part.upperGuard = TERM::integer(AGG_MAXINT);
    return part;
}

AGGREGATEATOM AGGREGATEATOM::getAntimonotonePart() const
{
    AGGREGATEATOM part(*this);
    if (getFunction().type == AGGREGATEFUNCTION::MIN) part.upperGuard = TERM::integer(AGG_MAXINT);
    else part.lowerGuard = TERM::integer(0);
    return part;
}

// Bounds are compared, not subtracted: a 64-bit difference cut down to int could come out as 0 or
// with the wrong sign.
static int cmp64(AGGVALUE a, AGGVALUE b) { return a < b ? -1 : (a > b ? 1 : 0); }

int compareAggregates(const AGGREGATEATOM& a, const AGGREGATEATOM& b)
{
    const AGGREGATEFUNCTION& f = a.getFunction();
    const AGGREGATEFUNCTION& g = b.getFunction();
    if (int c = f.type - g.type) return c;
    if (int c = compare(a.lowerGuard, b.lowerGuard)) return c;
    if (int c = int(a.lowerInclusive) - int(b.lowerInclusive)) return c;
    if (int c = compare(a.upperGuard, b.upperGuard)) return c;
    if (int c = int(a.upperInclusive) - int(b.upperInclusive)) return c;
    if (int c = int(a.isAssignment) - int(b.isAssignment)) return c;
    if (f.localVariables.size() != g.localVariables.size())
        return f.localVariables.size() < g.localVariables.size() ? -1 : 1;
    for (size_t i = 0; i < f.localVariables.size(); ++i)
        if (int c = compare(f.localVariables[i], g.localVariables[i])) return c;
    if (f.conjunction.size() != g.conjunction.size()) return f.conjunction.size() < g.conjunction.size() ? -1 : 1;
    for (size_t i = 0; i < f.conjunction.size(); ++i) {
        if (int c = int(f.conjunction[i].negative) - int(g.conjunction[i].negative)) return c;
        if (int c = compareAtoms(f.conjunction[i].atom, g.conjunction[i].atom)) return c;
    }
    const AGGREGATESET* s = f.getSet();
    const AGGREGATESET* t = g.getSet();
    size_t ns = s ? s->size() : 0, nt = t ? t->size() : 0;
    if (ns != nt) return ns < nt ? -1 : 1;
    // The sizes are equal here, so a nonzero ns means that both pointers are set and that j cannot
    // run past its end.
    if (ns) {
        for (auto i = s->begin(), j = t->begin(); i != s->end(); ++i, ++j) {
            if (int c = compare(i->first, j->first)) return c;
            if (i->second != j->second) return i->second < j->second ? -1 : 1;
        }
    }
    if (int c = cmp64(f.lo, g.lo)) return c;
    return cmp64(f.hi, g.hi);
}

// Inclusive flags, variables, conjunction, bounds and the elements themselves are left out, so
// atoms that differ only there collide and have to be told apart by comparison.
size_t hashAggregate(const AGGREGATEATOM& a)
{
    const AGGREGATEFUNCTION& f = a.getFunction();
    size_t h = static_cast<size_t>(f.type);
    h = h * 31 + TERM_hasher()(a.lowerGuard);
    h = h * 31 + TERM_hasher()(a.upperGuard);
    if (const AGGREGATESET* s = f.getSet()) h = h * 31 + s->size();
    return h;
}

static void printGuard(std::ostream& out, const TERM& g)
{
    if (g.isVar() || g.isInt()) out << g;
}

// With a nonempty ground set the <value,atom> pairs are printed; otherwise the variables and the
// first literal of the conjunction, without the further ones.
void printAggregate(std::ostream& out, const AGGREGATEATOM& a)
{
    const AGGREGATEFUNCTION& f = a.getFunction();
    printGuard(out, a.lowerGuard);
    out << (a.lowerInclusive ? " <= " : " < ");
    out << f.getName();
    const AGGREGATESET* s = f.getSet();
    out << '{';
    if (s && !s->empty()) {
        bool first = true;
        for (const auto& [value, atom] : *s) {
            if (!first) out << ',';
            first = false;
            out << '<' << value << ',' << atom << '>';
        }
    } else {
        for (size_t i = 0; i < f.localVariables.size(); ++i) {
            if (i) out << ',';
            out << f.localVariables[i];
        }
        out << " : ";
        if (!f.conjunction.empty()) out << f.conjunction.front().atom;
    }
    out << '}';
    out << (a.upperInclusive ? " <= " : " < ");
    printGuard(out, a.upperGuard);
}
