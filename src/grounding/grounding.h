// The intelligent grounder: instantiates the non-ground program component
// by component in the dependency graph's order, recursive components by
// semi-naive iteration, and keeps only what matters for the answer sets:
// atoms decided true go to I, satisfied or false rule instances are never
// stored, and literals already decided are left out of ground bodies.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/aggregate.h"
#include "core/program.h"
#include "depgraph/depgraph.h"
#include "grounding/body_order.h"
#include "grounding/builtins.h"
#include "grounding/dictionary.h"
#include "grounding/relation.h"

enum TYPECLAUSE { CLAUSE_RULE = 0, CLAUSE_CONSTRAINT = 1, CLAUSE_WEAK_CONSTRAINT = 2 };

// The clause whose body is being joined.
struct CLAUSE_REF {
    TYPECLAUSE kind;
    const RULE* rule;
    const CONSTRAINT* constraint;
    const WEAKCONSTRAINT* weak;
};

class GROUNDING {
public:
    // The substitution has room for every variable number a statement may use.
    static constexpr unsigned SUBSTITUTION_SIZE = 64;

    GROUNDING(NONGROUND_DEPGRAPH* depgraph, bool instantiateOnly);

    void init();
    // Grounds everything; false when grounding stopped: then error tells an
    // error (true) from a program without answer sets (false).
    bool Ground(bool& error);

    TERM substitution[SUBSTITUTION_SIZE];
    std::vector<char> onlyTrueAtoms, completed;
    std::vector<unsigned> predicateSize, deltaSize, newDeltaSize;
    int status = 0;  // 0 fine, 1 inconsistent, 2 error reported

    // A rule instance whose body still has aggregate literals over the
    // component being grounded; completed when the component is done.
    struct RecursiveAggrRule {
        GRULE rule;                           // head and the body found so far
        std::vector<LITERAL> delayed;         // the aggregate literals left open
        std::vector<TERM> substitution;       // the bindings of the instance
    };
    std::vector<RecursiveAggrRule> recursiveAggrRules;

private:
    // What evaluating an aggregate literal of the clause being joined gave.
    enum AGGREGATE_OUTCOME : uint8_t { AGG_OPEN, AGG_DECIDED, AGG_DELAYED };
    struct AGGREGATE_STATE {
        std::unique_ptr<AGGREGATEFUNCTION> function;  // bounds and set under the current substitution
        AGGREGATE_OUTCOME outcome = AGG_OPEN;
    };

    // Per position of the join.
    struct MATCH_OP {
        uint8_t kind;  // 0 compare with value, 1 bind variable, 2 compare with variable
        uint8_t position;
        uint16_t variable;
        TERM value;
    };
    struct CELL {
        uint8_t mode;  // see join.cpp
        bool fresh;
        bool answered;
        uint8_t pass, passCount;
        ROW_CLASS passes[4];
        uint64_t boundHere;
        RELATION* relation;
        TUPLEINDEX* index;        // over all rows (passes through I)
        uint32_t bucket;
        TUPLEINDEX* deltaIndex;   // over delta's rows (passes through delta)
        uint32_t deltaBucket;
        const std::vector<uint32_t>* list;
        uint32_t at, end;
        uint32_t opBegin, opEnd;
        BUILTIN_CELL builtin;
    };

    void checkProgram();
    void InstantiateRule(const RULE& rule, bool exitRule, bool& newAtoms, unsigned iteration, int component);
    void InstantiateConstraint(const CONSTRAINT& constraint, unsigned iteration);
    void InstantiateWeakConstraint(const WEAKCONSTRAINT& weak, unsigned iteration);
    void InstantiateBody(OrderedBody& body, const CLAUSE_REF& clause, bool exitRule, bool& newAtoms, bool withDelta,
                         int component, uint64_t headVariables);
    bool runVersion(OrderedBody& body, const CLAUSE_REF& clause, bool& newAtoms, bool withDelta, int component,
                    uint64_t headVariables);

    // The join's steps.
    void enter(OrderedBody& body, unsigned position, bool withDelta);
    bool tryMatch(OrderedBody& body, unsigned position, bool withDelta);
    bool nextCandidate(CELL& cell, uint32_t& row);
    bool matchRow(CELL& cell, const TERM* row);
    void restore(unsigned position);
    bool matchBoundLiteral(const LITERAL_INFO& literal, INTERPRETATIONS_RANGE range, bool withDelta, uint32_t& row);
    bool negativeLiteralIsFalse(const LITERAL_INFO& literal, bool withDelta, uint32_t& row);

    // Clause builders, called once per complete substitution.
    void build(const CLAUSE_REF& clause, bool& newAtoms, bool withDelta, int component);
    void AddToGroundIDB(const RULE& rule, bool& newAtoms, int component);
    void AddToGroundCONSTRAINTS(const CONSTRAINT& constraint);
    void AddToGroundWEAKCONSTRAINTS(const WEAKCONSTRAINT& weak);
    // Reports a weight or level of this weak constraint that is no fit
    // number, once per weak constraint; the instance is dropped.
    void weightError(const char* message, const WEAKCONSTRAINT& weak);
    const WEAKCONSTRAINT* weightErrorIn = nullptr;
    unsigned weightErrors = 0;
    // The ground body: the literals whose truth is not known yet. rows[i]
    // is the row the join matched for body literal i, if known.
    void fillGConjunction(GCONJUNCTION& out, const CONJUNCTION& body, bool withDelta, int component,
                          std::vector<LITERAL>* delayed);
    const TERM* instantiate(const ATOM& atom);  // arguments under the substitution (scratch)
    GATOM groundAtom(RELATION& relation, uint32_t row);

    // Aggregates (aggregate_instantiation.cpp).
    bool isRecursiveAggregate(const AGGREGATEATOM& aggregate, int component) const;
    // Evaluates the aggregate literal at body index i under the
    // substitution; false when the literal cannot hold. An assignment
    // binds its variable, recorded in boundHere.
    bool evaluateAggregate(unsigned i, const LITERAL& literal, int component, uint64_t& boundHere);
    void MatchAggregate(const AGGREGATEATOM& aggregate, AGGREGATEFUNCTION& function);
    bool checkViolatedAggregate(const LITERAL& literal, AGGREGATEFUNCTION& function, AGGREGATE_OUTCOME& outcome,
                                uint64_t& boundHere);
    // The ground aggregate atom of a literal under the substitution, with
    // the evaluated function; interned with its set and function.
    GATOM groundAggregate(const AGGREGATEATOM& aggregate, const AGGREGATEFUNCTION& function);
    void instantiateRecursiveAggregates();
    bool guardValue(const TERM& guard, AGGVALUE& value) const;

    void UpdateI();
    void SimplifyGroundIDB();
    bool ignoreConstraint(const CONSTRAINT& constraint);
    bool findSingleDefinition(unsigned component, unsigned predicate, const RULE*& rule);
    bool failedInstantiation(const RULE& rule, bool& error);
    bool failedInstantiation(const CONSTRAINT& constraint, bool& error);
    bool failedInstantiation(const WEAKCONSTRAINT& weak, bool& error);
    bool stopped(bool& error);
    bool isTrueAtom(const GATOM& atom);
    void cleanMemory();

    NONGROUND_DEPGRAPH* depgraph;
    bool instantiateOnly;
    GROUND_STORE store;
    DBDICTIONARY dictionary;
    std::vector<CELL> cells;
    std::vector<MATCH_OP> ops;
    std::vector<TERM> scratch;
    std::vector<std::pair<RELATION*, uint32_t>> headRows;
    std::vector<uint32_t> matchedRows;  // per body literal of the clause being joined
    std::vector<AGGREGATE_STATE> aggregateStates;  // per body literal of the clause being joined
    std::vector<LITERAL> delayedAggregates;         // of the instance being built
    std::vector<TERM> aggregateKey;                 // scratch for the auxiliary atom's bound arguments
    bool trueAtomsDerived = false;
    int currentComponent = -1;  // of the clause being joined

    // Backjumping structures of the version being joined.
    struct BACKJUMPING {
        std::vector<int> binder;            // per variable
        std::vector<int> closestBinder;     // per position
        std::vector<int> closestBinderOV;   // per position
        std::vector<uint64_t> boundAt;      // per position: the variables it binds first
        uint64_t outputVariables = 0;
        int greatestBinderOV = -1;
        uint64_t conflictSet = 0;
        void computeStructures(const OrderedBody& body, const std::vector<char>& onlyTrueAtoms,
                               const std::vector<char>& completed, TYPECLAUSE kind, uint64_t headVariables);
        void addToConflictSet(uint64_t variables) { conflictSet |= variables; }
        void deleteFromConflictSet(unsigned position);
        int computeClosestBinderCS(unsigned position) const;
    } backjumping;
};

// The grounding program's own checks before instantiation: no clause may
// be unsafe or use more variables than the substitution holds. Reports and
// exits on failure.
void CheckGroundable(const RULES& rules, const CONSTRAINTS& constraints, const WEAKCONSTRAINTS& weak);
