// Aggregate atoms (#count, #sum, #times, #min, #max): guards, the aggregated
// variables and conjunction, the ground set once instantiated, and the
// running bounds [lo, hi] that grounding and propagation narrow.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/atom.h"
#include "core/gatom.h"
#include "core/literal.h"

// Bounds of aggregate values are 64-bit and saturate at these limits, so a
// large #sum or #times can never wrap into a wrong range.
using AGGVALUE = int64_t;
constexpr AGGVALUE AGG_MAXINT = INT_MAX;   // "no upper guard"
constexpr AGGVALUE AGG_MIN_VALUE = INT64_MIN / 4;
constexpr AGGVALUE AGG_MAX_VALUE = INT64_MAX / 4;
AGGVALUE saturatingAdd(AGGVALUE a, AGGVALUE b);
AGGVALUE saturatingMul(AGGVALUE a, AGGVALUE b);

using AGGREGATESET = std::set<std::pair<TERM, GATOM>>;

class AGGREGATEFUNCTION {
public:
    enum KIND { ANY = 0, AVG = 1, COUNT = 2, MAX = 3, MIN = 4, SUM = 5, TIMES = 6 };
    static const char* const Names[7];

    TERMS localVariables;                   // the terms before ':'
    std::vector<TLITERAL<ATOM>> conjunction; // positive literals first
    size_t firstNegative = 0;
    static constexpr unsigned NO_SET = ~0u;
    unsigned setIndex = NO_SET;              // valid once the set was moved to the table
    std::unique_ptr<AGGREGATESET> set;       // ground set, or null
    AGGVALUE lo = 0, hi = 0;
    int type = COUNT;
    // The bounds as grounding left them (boundLocations order), recorded
    // when the function enters the table; the search narrows the live ones.
    std::vector<AGGVALUE> groundBounds;

    AGGREGATEFUNCTION() = default;
    AGGREGATEFUNCTION(int type, TERMS locals, std::vector<TLITERAL<ATOM>> conj);
    AGGREGATEFUNCTION(const AGGREGATEFUNCTION& f);
    // Copy whose conjunction is f's first literal under substitution.
    AGGREGATEFUNCTION(const AGGREGATEFUNCTION& f, const TERM* substitution);
    virtual ~AGGREGATEFUNCTION() = default;
    AGGREGATEFUNCTION& operator=(const AGGREGATEFUNCTION&) = delete;

    virtual void initBounds() {}
    virtual void updateBounds(const TERM&) {}             // element added as undefined
    virtual void updateBounds(const TERM&, bool) {}       // element became true / false
    virtual void finishBounds() {}
    virtual bool isUndefinedOnEmptySet() const { return false; }
    virtual AGGVALUE getMaxUndef() const { return 0; }
    virtual AGGVALUE getMaxTrue() const { return 0; }
    virtual AGGVALUE getMinUndef() const { return 0; }
    virtual AGGVALUE getMinTrue() const { return 0; }
    virtual void setMaxUndef(AGGVALUE) {}
    virtual void setMaxTrue(AGGVALUE) {}
    virtual void setMinUndef(AGGVALUE) {}
    virtual void setMinTrue(AGGVALUE) {}
    // Addresses of every bound the search must restore on backtracking.
    virtual void boundLocations(std::vector<AGGVALUE*>& out);

    // Deep copy of the right subclass; null for #any and #avg.
    virtual AGGREGATEFUNCTION* newAggregateFunction() const;
    const char* getName() const { return Names[type]; }
    const AGGREGATESET* getSet() const;   // own set, else the interned one (may be null)
    void recomputeFirstNegative();

    static std::vector<std::unique_ptr<AGGREGATESET>> i2hAggregateSetTable;
};

AGGREGATEFUNCTION* makeAggregateFunction(int type, TERMS locals, std::vector<TLITERAL<ATOM>> conj);

class AGGREGATEATOM {
public:
    std::unique_ptr<AGGREGATEFUNCTION> function;  // null once moved to the table
    unsigned functionIndex = 0;
    TERM lowerGuard;
    bool lowerInclusive = true;
    TERM upperGuard;
    bool upperInclusive = true;
    bool isAssignment = false;

    AGGREGATEATOM() = default;
    AGGREGATEATOM(const AGGREGATEATOM& a);
    // Instantiated copy: guards become inclusive integers.
    AGGREGATEATOM(const AGGREGATEATOM& a, const TERM* substitution);
    AGGREGATEATOM& operator=(const AGGREGATEATOM& a);

    AGGREGATEFUNCTION& getFunction();
    const AGGREGATEFUNCTION& getFunction() const;
    void moveToHashes();

    AGGVALUE lowerValue() const;  // inclusive integer value of the lower guard
    AGGVALUE upperValue() const;
    bool isViolated() const;
    bool isSatisfied() const;
    bool isMonotone() const;
    bool isAntimonotone() const;
    // Ground atoms only (integer guards). The monotone side keeps the guard
    // that growing the set can only come to satisfy, the antimonotone side
    // the other; switchToMonotone turns "value within the antimonotone
    // guard" into its complement "value beyond it", a monotone test.
    void switchToMonotone();
    AGGREGATEATOM getMonotonePart() const;
    AGGREGATEATOM getAntimonotonePart() const;

    static std::vector<std::unique_ptr<AGGREGATEFUNCTION>> i2hAggregateFunctionTable;
    static unsigned aggregateFunctionsCount;
};

// Empties the tables of interned sets and functions, whose sets name ground
// atoms: only together with the ground-atom table, when a new program is
// to be read in the same process.
void ResetAggregateTables();

// Total order on aggregate atoms: function kind, guards, then elements.
int compareAggregates(const AGGREGATEATOM& a, const AGGREGATEATOM& b);
void printAggregate(std::ostream& out, const AGGREGATEATOM& a);
size_t hashAggregate(const AGGREGATEATOM& a);
