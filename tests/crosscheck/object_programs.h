// Random programs in the object notation for cross-checking the inheritance
// rewriting: a few objects with earlier parents, predicates of arity 0 or 1
// over two constants, some used both as p and as -p, facts and rules in
// objects, global facts and rules, a strict rule, a constraint, a weak
// constraint, an aggregate. The peer's program is a translation of its own
// into plain rules, written independently of the implementation:
//   prec(o, a) for every ancestor a of o;
//   an object argument on the heads of predicates used in both polarities,
//   "_" on their positive body literals, proj_p for their negated ones (and
//   for every literal of a weak constraint or an aggregate);
//   a rule or fact of o each of whose heads unifies with the complement of
//   a head in some descendant gets "not ovr_rN(o, head arguments)", where
//   ovr_rN holds when all its heads are overridden and
//   ovr_p(O, T) :- -p(D, T), prec(D, O).;
//   ":- p(O1, T), -p(O2, T)." per predicate, and #show without the object.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

struct OBJECT_PROGRAM {
    std::string ours;
    std::string peer;
    bool weak = false;       // has weak constraints (all of level 1): compare optima
    bool overrides = false;  // some rule or fact may be overridden
};

class OBJECT_PROGRAM_GENERATOR {
public:
    explicit OBJECT_PROGRAM_GENERATOR(uint64_t seed);
    OBJECT_PROGRAM generate();

private:
    static constexpr int NO_ARG = -1, VAR_X = 2;  // arguments: constants a (0), b (1), X
    struct ATOM_REF {
        int predicate;
        bool negated;  // -p
        int arg;       // NO_ARG, 0, 1 or VAR_X
    };
    struct LITERAL_REF {
        ATOM_REF atom;
        bool naf = false;        // "not"
        bool aggregate = false;  // #count{Y : atom(Y)} >= 1 (the atom's argument is Y)
    };
    enum KIND { FACT, RULE, CONSTRAINT, WEAK };
    struct STATEMENT {
        KIND kind;
        int object;    // 0: global; 1.. the objects
        bool strict;   // written with "!" inside object, belongs to the global program
        std::vector<ATOM_REF> head;
        std::vector<LITERAL_REF> body;
        int weight = 1;
    };

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    ATOM_REF randomAtom(bool variableAllowed, int object);
    STATEMENT randomRule(int object);
    STATEMENT randomBodyOnly(KIND kind, int object);
    std::vector<LITERAL_REF> randomBody(int object, const std::vector<ATOM_REF>& head);
    void makeSafe(STATEMENT& s);

    // Our syntax.
    std::string atomOurs(const ATOM_REF& a, const char* variable = "X") const;
    std::string literalOurs(const LITERAL_REF& l) const;
    std::string statementOurs(const STATEMENT& s) const;
    // The peer's translation.
    bool both(int predicate) const { return usedPositive[predicate] && usedNegated[predicate]; }
    std::string name(const ATOM_REF& a) const;
    std::string argsPeer(const ATOM_REF& a, const std::string& object, const char* variable = "X") const;
    std::string headPeer(const ATOM_REF& a, const std::string& object) const;
    std::string literalPeer(const LITERAL_REF& l, bool weak) const;
    std::string objectName(int object) const { return object == 0 ? "d0" : "o" + std::to_string(object); }
    bool isAncestor(int ancestor, int object) const;
    bool overridable(const STATEMENT& s) const;
    std::string statementPeer(const STATEMENT& s, int& ruleNumber, int weakNumber) const;
    std::string peerProgram();
    bool overrides = false;

    std::mt19937_64 rng;
    int predicates = 0;
    std::vector<int> arity;
    std::vector<char> negatable;
    std::vector<char> usedPositive, usedNegated;
    int objects = 0;
    std::vector<std::vector<int>> parents;  // per object (1..), earlier objects
    std::vector<STATEMENT> statements;
};
