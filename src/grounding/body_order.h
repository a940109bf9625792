// The evaluation order of one body for one grounding pass: where each
// literal is matched (semi-naive ranges: the delta literal against the
// atoms new in the last iteration), the order of the join chosen from
// extension sizes, bound arguments and selectivities, and the sequence of
// versions of a recursive rule (one recursive literal at a time on delta).
#pragma once

#include <cstdint>
#include <vector>

#include "core/program.h"

class DBDICTIONARY;

// What the ordering and the join need to know about one body literal.
struct LITERAL_INFO {
    const LITERAL* literal;
    unsigned predicate;
    PREDICATE_NAMES::TYPE kind;
    bool negative, builtin, arithmetic, aggregate;
    uint64_t variables;  // variable numbers occurring in the literal
};

// Variables of a term list as a bit set (variable numbers are below 64).
uint64_t variablesOf(const TERMS& terms);

class OrderedBody {
public:
    OrderedBody(const CONJUNCTION& body, const std::vector<unsigned>& predicateSize,
                const std::vector<unsigned>& deltaSize, const std::vector<char>& completed, bool exitRule,
                unsigned iteration, DBDICTIONARY& dictionary);

    void Reorder();  // next version of a recursive rule

    unsigned size() const { return static_cast<unsigned>(info.size()); }
    const LITERAL_INFO& literalAt(unsigned position) const { return info[order[position]]; }
    unsigned literalIndexAt(unsigned position) const { return order[position]; }
    INTERPRETATIONS_RANGE getRange(unsigned literalIndex) const { return ranges[literalIndex]; }

    std::vector<LITERAL_INFO> info;          // per body index
    std::vector<unsigned> order;             // body index per position
    std::vector<INTERPRETATIONS_RANGE> ranges;
    std::vector<char> isRecursive;
    int deltaLiteral = -1, lastRecursive = -1;
    unsigned positiveCount = 0;
    int maxVariable = -1;
    unsigned deltaEstimate = 0;
    unsigned isolatedCount = 0;
    bool failed = false, noMoreVersions = false;

private:
    unsigned estimate(unsigned literal) const;
    bool isolated(unsigned literal) const;
    void place();
    void reorderBuiltins(bool compensate);
    void AdvancedReordering();
    void computeDomainsAndOccurrences();
    double selectivity(unsigned literal, unsigned column);
    int assignPriority(unsigned literal, uint64_t bound) const;
    bool precede(unsigned b, unsigned c, uint64_t bound);
    double priorityPosStdLiteral(unsigned literal, uint64_t bound);
    void updateSelectivity(unsigned literal);
    void orderAfterPlacement();
    void keepNonBindingAfterBinders();
    unsigned reorderEnd() const { return size() - isolatedCount; }
    void moveLeftPastLarger(unsigned position, unsigned value);

    const std::vector<unsigned>& predicateSize;
    const std::vector<unsigned>& deltaSize;
    const std::vector<char>& completed;
    DBDICTIONARY& dictionary;
    std::vector<unsigned> estimates;      // per body index
    std::vector<unsigned> occurrences;    // per variable, over the whole body
    // Advanced ordering: per variable.
    std::vector<unsigned> positiveOccurrences;
    std::vector<double> domain, current;
};
