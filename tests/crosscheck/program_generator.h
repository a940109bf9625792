// Random programs for cross-checking answer sets against an independent
// solver. One abstract program (typed predicates, rules over variables,
// built-ins under #maxint) is drawn from a seed and written in both
// syntaxes: ours (v, #int, +(A,B,C), ==) and the peer's (;, X=0..N,
// C=A+B, =). Program classes decide which features a seed may use.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

enum PROGRAM_CLASS : unsigned {
    PC_JOINS = 1,             // stratified joins over facts
    PC_RECURSION = 2,         // positive recursion within a stratum
    PC_NEGATION = 4,          // negation over lower strata
    PC_BUILTINS = 8,          // comparisons and arithmetic under #maxint
    PC_STRONG_NEGATION = 16,  // -p facts and rules
    PC_UNSTRATIFIED = 32,     // negation through recursion (search needed)
    PC_DISJUNCTION = 64,      // disjunctive heads (search needed)
    PC_CONSTRAINTS = 128,     // integrity constraints (search needed)
    PC_STRATIFIED = PC_JOINS | PC_RECURSION | PC_NEGATION | PC_BUILTINS | PC_STRONG_NEGATION,
    PC_ALL = PC_STRATIFIED | PC_UNSTRATIFIED | PC_DISJUNCTION | PC_CONSTRAINTS
};

// Names "joins,recursion,..." or "stratified"/"all" to a class set; 0 if unknown.
unsigned parseProgramClasses(const std::string& names);

struct GENERATED_PROGRAM {
    std::string ours;    // our syntax
    std::string peer;    // the peer solver's syntax
    unsigned classes;    // classes the program actually uses
    bool optimize = false;  // has weak constraints: the optimal answer sets are compared
};

class PROGRAM_GENERATOR {
public:
    // scale multiplies the number of facts and the size of the domains.
    PROGRAM_GENERATOR(uint64_t seed, unsigned allowedClasses, int scale = 1);
    GENERATED_PROGRAM generate();

private:
    enum SORT : char { INT = 'i', SYM = 's' };
    struct PREDICATE {
        std::string name;
        std::vector<SORT> sorts;
        int stratum;        // 0 for facts
        bool negated;       // the strongly negated "-name"
    };
    struct TERM_REF {
        bool variable;
        int index;          // variable number, or the constant's value / symbol number
        SORT sort;
    };
    struct LITERAL_REF {
        enum KIND { ATOM, COMPARE, ARITH } kind;
        int predicate;      // ATOM
        bool negative;
        std::string op;     // COMPARE: < <= > >= != ==; ARITH: + * #succ #int
        std::vector<TERM_REF> args;
    };
    struct RULE_REF {
        std::vector<LITERAL_REF> head;  // ATOM literals; empty for a constraint
        std::vector<LITERAL_REF> body;
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool allowed(unsigned c) const { return (classes & c) != 0; }

    void makePredicates();
    void makeFacts();
    void makeRules(int predicate);
    void makeConstraint();
    TERM_REF constantOf(SORT sort);
    TERM_REF boundOrConstant(SORT sort, const std::vector<TERM_REF>& bound);
    bool addArithmetic(RULE_REF& rule, std::vector<TERM_REF>& bound, int& variables);
    void addComparison(RULE_REF& rule, const std::vector<TERM_REF>& bound);

    std::string term(const TERM_REF& t) const;
    std::string atom(const LITERAL_REF& l) const;
    std::string literalOurs(const LITERAL_REF& l) const;
    std::string literalPeer(const LITERAL_REF& l) const;
    void emit(const RULE_REF& rule, std::string& ours, std::string& peer) const;

    std::mt19937_64 rng;
    unsigned classes;
    int scale;
    unsigned used = 0;
    int maxint = 0;
    int symbols = 0;
    int strata = 0;
    std::vector<PREDICATE> predicates;
    std::vector<RULE_REF> rules;
    std::vector<std::string> facts;  // same text in both syntaxes
};
