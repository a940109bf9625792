// Aggregate literals in the stability check. A true aggregate atom supports
// the rules it occurs in only while it still holds with the atoms of the
// unfounded set sought made false: for `c :- #count{X : q(X)} >= 1.
// q(1) :- c.` with c and q(1) true, {c, q(1)} is unfounded. This file holds
// one check's view of its aggregate literals and their elements.
#pragma once

#include <cstdint>
#include <vector>

#include "check/check_graph.h"
#include "core/aggregate.h"
#include "core/ginterpret.h"
#include "core/program.h"

// How removing elements (making atoms of a set S false) acts on a literal.
// "Blocks" means: false in every extension of I with S false, so the rules
// holding the literal cannot support anything from outside S.
enum CHECK_AGG_KIND : uint8_t {
    AGG_CONSTANT,   // removing elements of U never makes it block
    AGG_THRESHOLD,  // blocks once the removed elements weigh `need` (#count, #sum over weights >= 0)
    AGG_RANGE,      // blocks once every element within the guards is removed (#min, #max)
    AGG_MONOTONE,   // blocks more the more is removed, without a direct encoding (#times without zeros)
    AGG_GENERAL     // anything else: decided set by set
};

struct CHECK_AGG_LITERAL {
    uint32_t atom = 0;
    bool negative = false;
    uint8_t kind = AGG_CONSTANT;
    bool alwaysBlocks = false;  // blocks already with nothing removed
    int type = 0;
    AGGVALUE lower = 0, upper = 0;  // inclusive guards
    AGGVALUE certain = 0;           // what the elements outside the set give (#min/#max: their extreme)
    uint32_t begin = 0, end = 0;    // its elements not false in I
    AGGVALUE need = 0;              // threshold literals: the weight that makes them block
    // Reduction state: the bound, product or count it watches as elements
    // leave U, and whether it still blocks.
    AGGVALUE watched = 0;
    bool pending = false;
    int var = -1;  // its variable in the satisfiability instance, -1 for none
};

class CHECK_AGGREGATES {
public:
    // Collects the aggregate literals of program (a GRULES or CHECK_PROGRAM)
    // that are not false in I. True when one of them has an element in U:
    // only then does any of them depend on the unfounded set sought.
    template <class P>
    bool collect(const P& program, const GINTERPRET& I, const GATOMSET& U);
    // Forgets the per-atom marks of the last collect.
    void release();

    std::vector<CHECK_AGG_LITERAL> literals;
    std::vector<uint32_t> elementAtom;
    std::vector<AGGVALUE> elementValue;
    std::vector<uint8_t> elementTrue;  // true or must-be-true in I (else undefined)
    bool hasGeneral = false;           // some literal is of kind AGG_GENERAL
    bool hasGeneralNegative = false;

    // The literal of a body literal over an aggregate atom, or -1 when it is
    // false in I (the rule then supports nothing).
    int literalOf(const GLITERAL& l) const;

    // Whether lit blocks with the atoms of S false; inS(atom) tells the
    // members of S (true elements only are asked).
    template <class IN_S>
    bool blocks(const CHECK_AGG_LITERAL& lit, IN_S&& inS) const;
    // The same with S given as flags per atom (1 = member), or as U.
    bool blocksWith(const CHECK_AGG_LITERAL& lit, const std::vector<uint8_t>& inS) const;
    bool blocksWith(const CHECK_AGG_LITERAL& lit, const GATOMSET& inS) const;

    // For the reduction: whether lit blocks with all of U removed, and the
    // bound, product or count it watches meanwhile.
    void startWatching(CHECK_AGG_LITERAL& lit, const GATOMSET& U) const;
    // Element e of lit has just left U (U already updated). True when lit
    // stopped blocking.
    bool elementLeft(CHECK_AGG_LITERAL& lit, uint32_t e, const GATOMSET& U) const;

private:
    int addLiteral(const GLITERAL& l, const GINTERPRET& I, const GATOMSET& U);
    void classify(CHECK_AGG_LITERAL& lit, const GATOMSET& U);

    std::vector<uint32_t> touched;  // atoms whose slot below is set
};

// One check's aggregate literals, reused from check to check.
CHECK_AGGREGATES& checkAggregates();

// False while no aggregate atom exists at all: the checks then need no look
// at aggregates.
bool aggregatesExist();

// Whether atom a is an aggregate atom (cached per atom).
bool isAggregateAtom(unsigned a);

// The reduction with aggregate literals: an aggregate literal counts like a
// positive body atom in U while removing U would make it block. On return,
// exact tells whether what remains of U is the greatest unfounded subset
// (false when a literal that is not monotone held rules back).
template <class P>
void reduceWithAggregates(const P& program, const GINTERPRET& I, CHECK_AGGREGATES& aggs, GATOMSET& U,
                          unsigned& sizeOfU, bool& exact);

// The inner check with aggregate literals: true when no unfounded subset
// of U with an atom of unproven support exists. Writes a found set to the
// outputs of the current call.
template <class P>
bool innerCheckWithAggregates(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                              CHECK_AGGREGATES& aggs, const GATOMSET& U, unsigned sizeOfU);
