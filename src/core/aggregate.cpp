// Aggregate functions and atoms: deep copies, instantiation under a
// substitution, the bound updates per function kind, and the tables that
// ground aggregate atoms share their sets and functions through.
#include "core/aggregate.h"

#include <iostream>
#include <map>
#include <tuple>

const char* const AGGREGATEFUNCTION::Names[7] = {"#any", "#avg", "#count", "#max", "#min", "#sum", "#times"};
std::vector<std::unique_ptr<AGGREGATESET>> AGGREGATEFUNCTION::i2hAggregateSetTable;
std::vector<std::unique_ptr<AGGREGATEFUNCTION>> AGGREGATEATOM::i2hAggregateFunctionTable;
unsigned AGGREGATEATOM::aggregateFunctionsCount = 0;

AGGVALUE saturatingAdd(AGGVALUE a, AGGVALUE b)
{
    AGGVALUE r = a + b;  // both within +-INT64_MAX/4, so no overflow here
    if (r > AGG_MAX_VALUE) return AGG_MAX_VALUE;
    if (r < AGG_MIN_VALUE) return AGG_MIN_VALUE;
    return r;
}

AGGVALUE saturatingMul(AGGVALUE a, AGGVALUE b)
{
    __int128 r = static_cast<__int128>(a) * b;
    if (r > AGG_MAX_VALUE) return AGG_MAX_VALUE;
    if (r < AGG_MIN_VALUE) return AGG_MIN_VALUE;
    return static_cast<AGGVALUE>(r);
}

static AGGVALUE elementValue(const TERM& t, int type)
{
    if (!t.isInt()) {
        std::cerr << "Error: free variables inside the " << AGGREGATEFUNCTION::Names[type]
                  << " aggregate must only be instantiated with integer values." << std::endl;
        exit(1);
    }
    return t.getInt();
}

namespace {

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

class SUMFUNCTION : public AGGREGATEFUNCTION {
public:
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    void initBounds() override { lo = hi = 0; }
    void updateBounds(const TERM& v) override { hi = saturatingAdd(hi, elementValue(v, type)); }
    void updateBounds(const TERM& v, bool isTrue) override
    {
        AGGVALUE x = elementValue(v, type);
        if (isTrue) lo = saturatingAdd(lo, x);
        else hi = saturatingAdd(hi, -x);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new SUMFUNCTION(*this); }
};

class TIMESFUNCTION : public AGGREGATEFUNCTION {
public:
    AGGVALUE productTrue = 1;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    TIMESFUNCTION(const TIMESFUNCTION& f) = default;
    void initBounds() override { lo = 0; hi = 1; productTrue = 1; }
    void updateBounds(const TERM& t) override
    {
        AGGVALUE v = elementValue(t, type);
        if (lo == 0 && hi == 0 && productTrue == 0) return;
        if (v > 0) hi = saturatingMul(hi, v);
    }
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (lo == 0 && hi == 0 && productTrue == 0) return;
        if (isTrue) {
            if (lo != 0) lo = saturatingMul(lo, v);
            else if (hi != 0 || productTrue != 0) productTrue = saturatingMul(productTrue, v);
            if (productTrue == 0) hi = 0;
        } else {
            if (v != 0) hi = hi / v;
            else lo = productTrue;
        }
    }
    void finishBounds() override
    {
        const AGGREGATESET* s = getSet();
        if (!s || s->empty() || elementValue(s->begin()->first, type) != 0) lo = productTrue;
        if (productTrue == 0) hi = 0;
    }
    void boundLocations(std::vector<AGGVALUE*>& out) override
    {
        AGGREGATEFUNCTION::boundLocations(out);
        out.push_back(&productTrue);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new TIMESFUNCTION(*this); }
};

constexpr AGGVALUE MIN_INT = INT_MIN, MAX_INT = INT_MAX;

class MINFUNCTION : public AGGREGATEFUNCTION {
public:
    AGGVALUE minUndef = MIN_INT, minTrue = MAX_INT;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    MINFUNCTION(const MINFUNCTION& f) = default;
    void initBounds() override { lo = hi = minUndef = MIN_INT; minTrue = MAX_INT; }
    void recompute()
    {
        hi = minTrue;
        lo = (minUndef == MIN_INT || minTrue < minUndef) ? minTrue : minUndef;
    }
    void updateBounds(const TERM& t) override
    {
        AGGVALUE v = elementValue(t, type);
        if (minUndef == MIN_INT || v < minUndef) minUndef = v;
        hi = minTrue;
        lo = std::min(minUndef, minTrue);
    }
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (isTrue && (minTrue == MAX_INT || v < minTrue)) minTrue = v;
        hi = minTrue;
        lo = minTrue < minUndef ? minTrue : minUndef;
    }
    bool isUndefinedOnEmptySet() const override
    {
        const AGGREGATESET* s = getSet();
        return (!s || s->empty()) && lo == MIN_INT && hi == MIN_INT;
    }
    AGGVALUE getMinUndef() const override { return minUndef; }
    AGGVALUE getMinTrue() const override { return minTrue; }
    void setMinUndef(AGGVALUE v) override { minUndef = v; }
    void setMinTrue(AGGVALUE v) override { minTrue = v; }
    void boundLocations(std::vector<AGGVALUE*>& out) override
    {
        AGGREGATEFUNCTION::boundLocations(out);
        out.push_back(&minUndef);
        out.push_back(&minTrue);
    }
    AGGREGATEFUNCTION* newAggregateFunction() const override { return new MINFUNCTION(*this); }
};

class MAXFUNCTION : public AGGREGATEFUNCTION {
public:
    AGGVALUE maxUndef = MIN_INT, maxTrue = MIN_INT;
    using AGGREGATEFUNCTION::AGGREGATEFUNCTION;
    MAXFUNCTION(const MAXFUNCTION& f) = default;
    void initBounds() override { lo = hi = maxUndef = maxTrue = MIN_INT; }
    void updateBounds(const TERM& t) override
    {
        maxUndef = std::max(maxUndef, elementValue(t, type));
        lo = maxTrue;
        hi = std::max(maxUndef, maxTrue);
    }
    void updateBounds(const TERM& t, bool isTrue) override
    {
        AGGVALUE v = elementValue(t, type);
        if (isTrue) maxTrue = std::max(maxTrue, v);
        lo = maxTrue;
        hi = std::max(maxUndef, maxTrue);
    }
    bool isUndefinedOnEmptySet() const override
    {
        const AGGREGATESET* s = getSet();
        return (!s || s->empty()) && lo == MIN_INT && hi == MIN_INT;
    }
    AGGVALUE getMaxUndef() const override { return maxUndef; }
    AGGVALUE getMaxTrue() const override { return maxTrue; }
    void setMaxUndef(AGGVALUE v) override { maxUndef = v; }
    void setMaxTrue(AGGVALUE v) override { maxTrue = v; }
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

void AGGREGATEFUNCTION::recomputeFirstNegative()
{
    firstNegative = 0;
    while (firstNegative < conjunction.size() && !conjunction[firstNegative].negative) ++firstNegative;
}

void AGGREGATEFUNCTION::boundLocations(std::vector<AGGVALUE*>& out)
{
    out.push_back(&lo);
    out.push_back(&hi);
}

AGGREGATEFUNCTION* AGGREGATEFUNCTION::newAggregateFunction() const { return nullptr; }

const AGGREGATESET* AGGREGATEFUNCTION::getSet() const
{
    if (set) return set.get();
    if (setIndex < i2hAggregateSetTable.size()) return i2hAggregateSetTable[setIndex].get();
    return nullptr;
}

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
    f->initBounds();
    return f;
}

static AGGREGATEFUNCTION* cloneFunction(const AGGREGATEFUNCTION& f)
{
    AGGREGATEFUNCTION* c = f.newAggregateFunction();
    return c ? c : new AGGREGATEFUNCTION(f);
}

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
    if (!a.lowerInclusive) l = l + 1;
    if (!a.upperInclusive) u = u - 1;
    lowerGuard = TERM::integer(l);
    upperGuard = TERM::integer(u);
    const AGGREGATEFUNCTION& f = a.getFunction();
    AGGREGATEFUNCTION* copy = cloneFunction(f);
    // The substitution constructor keeps only the first conjunct.
    AGGREGATEFUNCTION tmp(f, substitution);
    copy->conjunction = std::move(tmp.conjunction);
    copy->recomputeFirstNegative();
    function.reset(copy);
}

AGGREGATEFUNCTION& AGGREGATEATOM::getFunction()
{
    return function ? *function : *i2hAggregateFunctionTable[functionIndex];
}

const AGGREGATEFUNCTION& AGGREGATEATOM::getFunction() const
{
    return function ? *function : *i2hAggregateFunctionTable[functionIndex];
}

void AGGREGATEATOM::moveToHashes()
{
    // Equal sets share one entry; functions are equal when kind, set and
    // bounds agree.
    static std::map<AGGREGATESET, unsigned> setIndex;
    static std::map<std::tuple<int, unsigned, AGGVALUE, AGGVALUE>, unsigned> functionIndexOf;
    if (!function) return;
    if (function->set) {
        auto& sets = AGGREGATEFUNCTION::i2hAggregateSetTable;
        auto [it, inserted] = setIndex.try_emplace(*function->set, static_cast<unsigned>(sets.size()));
        if (inserted) sets.push_back(std::move(function->set));
        function->set.reset();
        function->setIndex = it->second;
    }
    auto& table = i2hAggregateFunctionTable;
    auto key = std::make_tuple(function->type, function->setIndex, function->lo, function->hi);
    auto [it, inserted] = functionIndexOf.try_emplace(key, static_cast<unsigned>(table.size()));
    if (inserted) {
        table.emplace_back(function.release());
        ++aggregateFunctionsCount;
    }
    function.reset();
    functionIndex = it->second;
}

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

bool AGGREGATEATOM::isViolated() const
{
    const AGGREGATEFUNCTION& f = getFunction();
    AGGVALUE l = lowerValue(), u = upperValue();
    return u < l || f.hi < l || u < f.lo;
}

bool AGGREGATEATOM::isSatisfied() const
{
    const AGGREGATEFUNCTION& f = getFunction();
    AGGVALUE l = lowerGuard.getInt(), u = upperGuard.getInt();
    bool lowOk = l < f.lo || (l == f.lo && lowerInclusive);
    bool highOk = f.hi < u || (f.hi == u && upperInclusive);
    return lowOk && highOk;
}

static bool countLike(int type)
{
    return type == AGGREGATEFUNCTION::COUNT || type == AGGREGATEFUNCTION::MAX || type == AGGREGATEFUNCTION::SUM ||
           type == AGGREGATEFUNCTION::TIMES;
}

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
    if (ns) {
        for (auto i = s->begin(), j = t->begin(); i != s->end(); ++i, ++j) {
            if (int c = compare(i->first, j->first)) return c;
            if (i->second != j->second) return i->second < j->second ? -1 : 1;
        }
    }
    if (int c = cmp64(f.lo, g.lo)) return c;
    return cmp64(f.hi, g.hi);
}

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
