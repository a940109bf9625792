// The minimality check with aggregate literals. Every literal that may
// block gets a variable "blocks": a transformed rule whose true head atoms
// are all in the set X sought needs a positive body atom in X or a literal
// that blocks. "Blocks" is tied to X by clauses: a #count or #sum threshold
// by a sequential counter, a #min or #max by "every element within the
// guards is in X". Literals without such an encoding start from "some
// element is in X"; each candidate X is checked exactly, and where a
// literal was taken to block without doing so, a clause excluding that
// choice is added and the solver runs again.
#include <algorithm>
#include <numeric>

#include "base/messages.h"
#include "check/check_aggregates.h"
#include "check/check_steps.h"
#include "check/satz.h"

namespace {

// Counter encodings larger than this many variables are left to the
// exact check of each candidate set.
constexpr int64_t MAX_COUNTER_VARIABLES = 20000;

std::vector<int> VarOf;          // atom -> 1 + variable, 0 outside U
std::vector<uint8_t> InX;        // atom -> member of the candidate set
std::vector<uint32_t> UAtoms;    // the atoms of U, ascending
std::vector<int> Clauses;        // the instance, literals ended by 0
std::vector<uint8_t> Model;
std::vector<const GRULE*> RelevantRules;

struct INSTANCE {
    int variables = 0;
    int fresh() { return variables++; }
};

int positive(int v) { return v + 1; }
int negative(int v) { return -(v + 1); }
void endClause() { Clauses.push_back(0); }

// Irrelevant rules cannot support an atom of any subset X of U: a body
// literal false in I, a positive body atom in the head, a true head atom
// outside U, no true head atom, or an aggregate literal that blocks anyway.
bool isRelevant(const GRULE& rule, const GINTERPRET& I, const GATOMSET& U, const CHECK_AGGREGATES& aggs)
{
    for (auto l = rule.body.pos_begin(); l != rule.body.pos_end(); ++l) {
        if (I.values[l->atom.getIndex()] == TV_FALSE) return false;
        if (std::find(rule.head.begin(), rule.head.end(), l->atom) != rule.head.end()) return false;
    }
    for (auto l = rule.body.neg_begin(); l != rule.body.neg_end(); ++l)
        if (isTrueOrMBT(I.values[l->atom.getIndex()])) return false;
    bool anyTrueHead = false;
    for (const GATOM& h : rule.head) {
        if (!isTrueOrMBT(I.values[h.getIndex()])) continue;
        if (!U.contains(h.getIndex())) return false;
        anyTrueHead = true;
    }
    if (!anyTrueHead) return false;
    for (const GLITERAL& l : rule.body)
        if (isAggregateAtom(l.atom.getIndex()) && aggs.literals[aggs.literalOf(l)].alwaysBlocks) return false;
    return true;
}

// The elements of lit that X may hold: true, and in U.
template <class F>
void forRemovable(const CHECK_AGG_LITERAL& lit, const CHECK_AGGREGATES& aggs, const GATOMSET& U, F&& f)
{
    for (uint32_t e = lit.begin; e < lit.end; ++e)
        if (aggs.elementTrue[e] && U.contains(aggs.elementAtom[e])) f(e);
}

// blocks -> the removed weight reaches need, by a sequential counter over
// the items: s(i, j) "the first i items taken weigh at least j" implies
// s(i-1, j), or item i taken and s(i-1, j - w_i). Only the states that can
// still reach need and are reachable get a variable. False when the
// counter would be too large.
bool encodeThreshold(int blocks, AGGVALUE need, std::vector<std::pair<int, AGGVALUE>> items, INSTANCE& instance)
{
    // Weights above need count as need; a common divisor is divided out.
    AGGVALUE total = 0, divisor = 0;
    for (auto& item : items) {
        item.second = std::min(item.second, need);
        divisor = std::gcd(divisor, item.second);
        total += item.second;
    }
    if (total < need) {
        Clauses.push_back(negative(blocks));
        endClause();
        return true;
    }
    // An item without which need cannot be reached is required outright.
    size_t required = 0;
    for (const auto& [var, w] : items)
        if (total - w < need) {
            Clauses.insert(Clauses.end(), {negative(blocks), positive(var), 0});
            ++required;
        }
    if (required == items.size()) return true;
    for (auto& item : items) item.second /= divisor;
    need = (need + divisor - 1) / divisor;
    total /= divisor;
    if (need == 1) {
        Clauses.push_back(negative(blocks));
        for (const auto& item : items) Clauses.push_back(positive(item.first));
        endClause();
        return true;
    }

    size_t m = items.size();
    std::vector<AGGVALUE> prefix(m + 1, 0), low(m + 1), high(m + 1);
    for (size_t i = 0; i < m; ++i) prefix[i + 1] = prefix[i] + items[i].second;
    int64_t size = 0;
    for (size_t i = 1; i <= m; ++i) {
        low[i] = std::max<AGGVALUE>(1, need - (total - prefix[i]));
        high[i] = std::min(need, prefix[i]);
        if (high[i] >= low[i]) size += high[i] - low[i] + 1;
    }
    if (size > MAX_COUNTER_VARIABLES) return false;
    std::vector<int> first(m + 1, 0);
    for (size_t i = 1; i <= m; ++i)
        if (high[i] >= low[i]) {
            first[i] = instance.variables;
            instance.variables += static_cast<int>(high[i] - low[i] + 1);
        }
    constexpr int TRUE_STATE = -1, FALSE_STATE = -2;
    auto state = [&](size_t i, AGGVALUE j) -> int {
        if (j <= 0) return TRUE_STATE;
        if (i == 0 || j > prefix[i]) return FALSE_STATE;
        return first[i] + static_cast<int>(j - low[i]);
    };
    for (size_t i = 1; i <= m; ++i) {
        int x = items[i - 1].first;
        AGGVALUE w = items[i - 1].second;
        for (AGGVALUE j = low[i]; j <= high[i]; ++j) {
            int s = state(i, j), without = state(i - 1, j), with = state(i - 1, j - w);
            if (without == TRUE_STATE) continue;
            // s -> without v x
            Clauses.push_back(negative(s));
            if (without != FALSE_STATE) Clauses.push_back(positive(without));
            Clauses.push_back(positive(x));
            endClause();
            // s -> without v with
            if (with == TRUE_STATE) continue;
            Clauses.push_back(negative(s));
            if (without != FALSE_STATE) Clauses.push_back(positive(without));
            if (with != FALSE_STATE) Clauses.push_back(positive(with));
            endClause();
        }
    }
    Clauses.insert(Clauses.end(), {negative(blocks), positive(state(m, need)), 0});
    return true;
}

// The clauses that tie lit's variable to the set; false when lit is left
// to the check of each candidate.
bool encodeLiteral(const CHECK_AGG_LITERAL& lit, const CHECK_AGGREGATES& aggs, const GATOMSET& U, INSTANCE& instance)
{
    if (lit.kind == AGG_THRESHOLD) {
        std::vector<std::pair<int, AGGVALUE>> items;
        bool count = lit.type == AGGREGATEFUNCTION::COUNT;
        forRemovable(lit, aggs, U, [&](uint32_t e) {
            AGGVALUE w = count ? 1 : aggs.elementValue[e];
            if (w > 0) items.emplace_back(VarOf[aggs.elementAtom[e]] - 1, w);
        });
        return encodeThreshold(lit.var, lit.need, std::move(items), instance);
    }
    if (lit.kind == AGG_RANGE) {
        // Every element within the guards must go; one that cannot (the
        // certain part, an undefined element, a true one outside U) keeps
        // the literal from blocking.
        bool possible = !(lit.certain >= lit.lower && lit.certain <= lit.upper);
        size_t mark = Clauses.size();
        for (uint32_t e = lit.begin; e < lit.end && possible; ++e) {
            AGGVALUE v = aggs.elementValue[e];
            if (v < lit.lower || v > lit.upper) continue;
            if (!aggs.elementTrue[e] || !U.contains(aggs.elementAtom[e])) possible = false;
            else Clauses.insert(Clauses.end(), {negative(lit.var), positive(VarOf[aggs.elementAtom[e]] - 1), 0});
        }
        if (!possible) {
            Clauses.resize(mark);
            Clauses.insert(Clauses.end(), {negative(lit.var), 0});
        }
        return true;
    }
    return false;
}

// What is always true of a literal without an encoding: it blocks only if
// one of its elements is in X, for with none it is as in I.
void someElementRemoved(const CHECK_AGG_LITERAL& lit, const CHECK_AGGREGATES& aggs, const GATOMSET& U)
{
    Clauses.push_back(negative(lit.var));
    forRemovable(lit, aggs, U, [&](uint32_t e) { Clauses.push_back(positive(VarOf[aggs.elementAtom[e]] - 1)); });
    endClause();
}

// Excludes the literal's blocking for the elements X holds now: for a
// monotone literal, for every subset of them too.
void excludeChoice(const CHECK_AGG_LITERAL& lit, const CHECK_AGGREGATES& aggs, const GATOMSET& U, bool monotone)
{
    Clauses.push_back(negative(lit.var));
    forRemovable(lit, aggs, U, [&](uint32_t e) {
        int v = VarOf[aggs.elementAtom[e]] - 1;
        if (!InX[aggs.elementAtom[e]]) Clauses.push_back(positive(v));
        else if (!monotone) Clauses.push_back(negative(v));
    });
    endClause();
}

// X is unfounded: every relevant rule whose true head atoms are all in X
// has a positive body atom in X or an aggregate literal that blocks.
bool isUnfounded(const GINTERPRET& I, const CHECK_AGGREGATES& aggs)
{
    for (const GRULE* rule : RelevantRules) {
        bool allInX = true;
        for (const GATOM& h : rule->head)
            if (isTrueOrMBT(I.values[h.getIndex()]) && !InX[h.getIndex()]) allInX = false;
        if (!allInX) continue;
        bool blocked = false;
        for (const GLITERAL& l : rule->body) {
            unsigned a = l.atom.getIndex();
            if (isAggregateAtom(a)) blocked = aggs.blocksWith(aggs.literals[aggs.literalOf(l)], InX);
            else blocked = !l.negative && InX[a];
            if (blocked) break;
        }
        if (!blocked) return false;
    }
    return true;
}

void reportUnfoundedSet(const GATOMSET* found)
{
    if (!CheckUnfoundedSetOut) return;
    if (found) {
        *CheckUnfoundedSetOut = *found;
    } else {
        CheckUnfoundedSetOut->clear();
        for (uint32_t a : UAtoms)
            if (InX[a]) CheckUnfoundedSetOut->add(a);
    }
    if (CheckUnfoundedSetKnownOut) *CheckUnfoundedSetKnownOut = true;
}

}  // namespace

template <class P>
bool innerCheckWithAggregates(const P& program, const GINTERPRET& I, const GATOMSET& checkAtoms,
                              CHECK_AGGREGATES& aggs, const GATOMSET& U, unsigned sizeOfU)
{
    if (sizeOfU > global_max_rwiplus) global_max_rwiplus = sizeOfU;
    WORST_TIME timing(global_worst_inner_time);
    if (sizeOfU == 0) return true;

    INSTANCE instance;
    if (VarOf.size() < GINTERPRET::SIZE) {
        VarOf.resize(GINTERPRET::SIZE, 0);
        InX.resize(GINTERPRET::SIZE, 0);
    }
    UAtoms.clear();
    for (unsigned a = 0; a < GINTERPRET::SIZE; ++a)
        if (U.contains(a)) {
            UAtoms.push_back(a);
            VarOf[a] = 1 + instance.fresh();
        }
    bool negatedGeneral = false;
    for (CHECK_AGG_LITERAL& lit : aggs.literals) {
        lit.var = -1;
        if (lit.kind == AGG_CONSTANT || lit.alwaysBlocks) continue;
        bool removable = false;
        forRemovable(lit, aggs, U, [&](uint32_t) { removable = true; });
        if (!removable) continue;
        lit.var = instance.fresh();
        negatedGeneral = negatedGeneral || (lit.negative && lit.kind == AGG_GENERAL);
    }

    // The set sought holds an atom of unproven support, or makes a literal
    // block that was made true through must-be-true elements. A negated
    // literal that removing elements can make block escapes that
    // argument: then any non-empty set is sought.
    Clauses.clear();
    std::vector<uint32_t> candidates;
    for (uint32_t a : UAtoms)
        if (negatedGeneral || checkAtoms.contains(a) || I.values[a] == TV_MUST_BE_TRUE) {
            Clauses.push_back(positive(VarOf[a] - 1));
            if (checkAtoms.contains(a) || I.values[a] == TV_MUST_BE_TRUE) candidates.push_back(a);
        }
    for (const CHECK_AGG_LITERAL& lit : aggs.literals)
        if (lit.var >= 0 && !lit.negative && checkAtoms.contains(lit.atom)) Clauses.push_back(positive(lit.var));
    endClause();

    RelevantRules.clear();
    for (const auto& item : program) {
        const GRULE& rule = ruleOf(item);
        if (!isRelevant(rule, I, U, aggs)) continue;
        RelevantRules.push_back(&rule);
        for (const GLITERAL& l : rule.body) {
            unsigned a = l.atom.getIndex();
            if (isAggregateAtom(a)) {
                int var = aggs.literals[aggs.literalOf(l)].var;
                if (var >= 0) Clauses.push_back(positive(var));
            } else if (!l.negative && U.contains(a)) {
                Clauses.push_back(positive(VarOf[a] - 1));
            }
        }
        for (const GATOM& h : rule.head)
            if (isTrueOrMBT(I.values[h.getIndex()])) Clauses.push_back(negative(VarOf[h.getIndex()] - 1));
        endClause();
    }

    bool result;
    if (RelevantRules.empty()) {
        // No rule can support an atom of U at all: U is unfounded, and so
        // is {a} for any atom a of U.
        if (CheckUnfoundedSetOut) {
            if (candidates.empty()) {
                reportUnfoundedSet(&U);
            } else {
                GATOMSET single;
                single.add(candidates.front());
                reportUnfoundedSet(&single);
            }
        }
        result = false;
    } else {
        for (const CHECK_AGG_LITERAL& lit : aggs.literals)
            if (lit.var >= 0 && !encodeLiteral(lit, aggs, U, instance)) someElementRemoved(lit, aggs, U);
        result = true;
        for (;;) {
            if (!run_satz_clauses(instance.variables, Clauses, Model)) break;
            bool nonEmpty = false;
            for (uint32_t a : UAtoms) {
                InX[a] = Model[VarOf[a] - 1];
                nonEmpty = nonEmpty || InX[a];
            }
            if (nonEmpty && isUnfounded(I, aggs)) {
                reportUnfoundedSet(nullptr);
                result = false;
                break;
            }
            // Some literal was taken to block without doing so (never one
            // encoded exactly).
            bool excluded = false;
            for (const CHECK_AGG_LITERAL& lit : aggs.literals) {
                if (lit.var < 0 || !Model[lit.var] || aggs.blocksWith(lit, InX)) continue;
                excludeChoice(lit, aggs, U, lit.kind != AGG_GENERAL);
                excluded = true;
            }
            if (!excluded) InternalError("model check");
            for (uint32_t a : UAtoms) InX[a] = 0;
        }
        for (uint32_t a : UAtoms) InX[a] = 0;
    }
    for (uint32_t a : UAtoms) VarOf[a] = 0;
    return result;
}

template bool innerCheckWithAggregates(const GRULES&, const GINTERPRET&, const GATOMSET&, CHECK_AGGREGATES&,
                                       const GATOMSET&, unsigned);
template bool innerCheckWithAggregates(const CHECK_PROGRAM&, const GINTERPRET&, const GATOMSET&,
                                       CHECK_AGGREGATES&, const GATOMSET&, unsigned);
