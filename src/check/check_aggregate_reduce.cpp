// The reduction of U with aggregate literals, by counting as for plain
// programs: a rule supports its only true head atom from outside U once no
// positive body atom is in U and none of its aggregate literals would block
// with U false. Consider `c :- #count{X : q(X)} >= 1. q(1) :- c. q(1).`
// with c, q(1) true: the fact frees q(1), the count then holds without U,
// which frees c. An aggregate that is not monotone holds its rules back
// while any of its elements is in U, so what remains may then be larger
// than the greatest unfounded set.
#include <cstdint>
#include <utility>

#include "check/check_aggregates.h"
#include "check/check_steps.h"

namespace {

std::vector<uint32_t> LocalOf;  // atom -> 1 + local number, 0 when not met
std::vector<uint32_t> LocalAtoms;
std::vector<uint32_t> Pending, Sole, Queue, ElementLiteral;
std::vector<std::pair<uint32_t, uint32_t>> AtomRules, LiteralRules, AtomElements;

// Lists of values per key, back to back: start[k] .. start[k+1].
struct LISTS {
    std::vector<uint32_t> start, items;

    void build(size_t keys, const std::vector<std::pair<uint32_t, uint32_t>>& pairs)
    {
        start.assign(keys + 1, 0);
        for (const auto& p : pairs) ++start[p.first + 1];
        for (size_t k = 0; k < keys; ++k) start[k + 1] += start[k];
        items.resize(pairs.size());
        std::vector<uint32_t>& fill = scratch;
        fill.assign(start.begin(), start.end() - 1);
        for (const auto& p : pairs) items[fill[p.first]++] = p.second;
    }
    std::vector<uint32_t> scratch;
};

LISTS RulesOfAtom, RulesOfLiteral, ElementsOfAtom;

uint32_t localNumber(uint32_t a)
{
    if (LocalOf[a] == 0) {
        LocalAtoms.push_back(a);
        LocalOf[a] = static_cast<uint32_t>(LocalAtoms.size());
    }
    return LocalOf[a] - 1;
}

bool hasBlockingAggregate(const GRULE& rule, const CHECK_AGGREGATES& aggs)
{
    for (const GLITERAL& l : rule.body)
        if (isAggregateAtom(l.atom.getIndex()) && aggs.literals[aggs.literalOf(l)].alwaysBlocks) return true;
    return false;
}

}  // namespace

template <class P>
void reduceWithAggregates(const P& program, const GINTERPRET& I, CHECK_AGGREGATES& aggs, GATOMSET& U,
                          unsigned& sizeOfU, bool& exact)
{
    size_t rules = program.size();
    if (LocalOf.size() < GINTERPRET::SIZE) LocalOf.resize(GINTERPRET::SIZE, 0);
    for (CHECK_AGG_LITERAL& lit : aggs.literals) aggs.startWatching(lit, U);
    Pending.assign(rules, 0);
    Sole.assign(rules, NO_ATOM);
    LocalAtoms.clear();
    AtomRules.clear();
    LiteralRules.clear();
    AtomElements.clear();

    size_t r = 0;
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        uint32_t index = static_cast<uint32_t>(r++);
        if (!bodyNotFalse(rule, I)) continue;
        uint32_t sole = soleTrueHead(rule, I);
        if (sole == NO_ATOM || !U.contains(sole) || hasBlockingAggregate(rule, aggs)) continue;
        Sole[index] = sole;
        for (const GLITERAL& l : rule.body) {
            uint32_t a = l.atom.getIndex();
            if (isAggregateAtom(a)) {
                int k = aggs.literalOf(l);
                if (!aggs.literals[k].pending) continue;
                ++Pending[index];
                LiteralRules.emplace_back(static_cast<uint32_t>(k), index);
            } else if (!l.negative && U.contains(a)) {
                ++Pending[index];
                AtomRules.emplace_back(localNumber(a), index);
            }
        }
    }
    ElementLiteral.assign(aggs.elementAtom.size(), 0);
    for (size_t k = 0; k < aggs.literals.size(); ++k) {
        const CHECK_AGG_LITERAL& lit = aggs.literals[k];
        if (!lit.pending) continue;
        for (uint32_t e = lit.begin; e < lit.end; ++e) {
            ElementLiteral[e] = static_cast<uint32_t>(k);
            if (aggs.elementTrue[e] && U.contains(aggs.elementAtom[e]))
                AtomElements.emplace_back(localNumber(aggs.elementAtom[e]), e);
        }
    }
    RulesOfAtom.build(LocalAtoms.size(), AtomRules);
    RulesOfLiteral.build(aggs.literals.size(), LiteralRules);
    ElementsOfAtom.build(LocalAtoms.size(), AtomElements);

    Queue.clear();
    for (size_t i = 0; i < rules; ++i)
        if (Sole[i] != NO_ATOM && Pending[i] == 0) Queue.push_back(static_cast<uint32_t>(i));
    auto release = [&](const LISTS& lists, uint32_t key) {
        for (uint32_t k = lists.start[key]; k < lists.start[key + 1]; ++k)
            if (--Pending[lists.items[k]] == 0) Queue.push_back(lists.items[k]);
    };
    for (size_t q = 0; q < Queue.size(); ++q) {
        uint32_t h = Sole[Queue[q]];
        if (!U.contains(h)) continue;
        U.remove(h);
        --sizeOfU;
        uint32_t local = LocalOf[h];
        if (local == 0) continue;
        release(RulesOfAtom, local - 1);
        for (uint32_t k = ElementsOfAtom.start[local - 1]; k < ElementsOfAtom.start[local]; ++k) {
            uint32_t e = ElementsOfAtom.items[k];
            uint32_t literal = ElementLiteral[e];
            if (aggs.elementLeft(aggs.literals[literal], e, U)) release(RulesOfLiteral, literal);
        }
    }

    exact = true;
    for (const CHECK_AGG_LITERAL& lit : aggs.literals)
        if (lit.kind == AGG_GENERAL && lit.pending) exact = false;
    for (uint32_t a : LocalAtoms) LocalOf[a] = 0;
}

template void reduceWithAggregates(const GRULES&, const GINTERPRET&, CHECK_AGGREGATES&, GATOMSET&, unsigned&, bool&);
template void reduceWithAggregates(const CHECK_PROGRAM&, const GINTERPRET&, CHECK_AGGREGATES&, GATOMSET&, unsigned&,
                                   bool&);
