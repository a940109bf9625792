// Building a node's list of possibly-true literals: a counting pass sets a
// threshold from the average number of two-literal clauses a PT occurs in,
// an evaluation pass looks ahead on every PT at or above it and keeps the
// best ones. At the root every PT is evaluated.
#include <algorithm>

#include "generate/generator.h"

void HeuristicPT::start(MODEL_GENERATOR& g, GINTERPRET& interpretation)
{
    generator = &g;
    I = &interpretation;
    head = count = 0;
    // A list that can hold nothing would make every node a leaf.
    capacity = g.settings.ptCacheSize == 0 ? 1 : g.settings.ptCacheSize;
    interpretationChanged = false;
}

void HeuristicPT::dropStale()
{
    MODEL_GENERATOR& g = *generator;
    while (head < count) {
        const HeuristicItem& item = items[head];
        if (item.negative ? g.isBodyPT(item.atom, *I) : g.isHeadPT(item.atom, *I)) return;
        ++head;
    }
}

bool HeuristicPT::createPTs()
{
    MODEL_GENERATOR& g = *generator;
    const GINTERPRET& J = *I;
    uint32_t atoms = g.atomCount;
    head = count = 0;
    interpretationChanged = false;
    std::fill(g.positivePTHandled.begin(), g.positivePTHandled.end(), 0);
    std::fill(g.negativePTHandled.begin(), g.negativePTHandled.end(), 0);
    std::fill(g.binaryOccurrencesIfTrue.begin(), g.binaryOccurrencesIfTrue.end(), 0);
    std::fill(g.binaryOccurrencesIfFalse.begin(), g.binaryOccurrencesIfFalse.end(), 0);
    bool choiceCounted = false;
    for (;;) {
        // Counting pass.
        uint64_t n = 0, s = 0;
        for (uint32_t a = 0; a < atoms; ++a) {
            if (J.values[a] != TV_UNDEFINED) continue;
            bool headPT = !g.positivePTHandled[a] && g.isHeadPT(a, J);
            bool bodyPT = !g.negativePTHandled[a] && g.isBodyPT(a, J);
            if (headPT) g.initialiseBinaryClauseOccurrences(a, false, J);
            if (bodyPT) g.initialiseBinaryClauseOccurrences(a, true, J);
            if (headPT || bodyPT) {
                ++n;
                s += uint64_t(g.binaryOccurrencesIfTrue[a]) + g.binaryOccurrencesIfFalse[a];
            }
        }
        if (n == 0) return true;
        uint64_t threshold = 0;
        if (g.recursionLevel > 1) threshold = s < n ? (s == 0 ? 0 : 1) : s / n;

        // Evaluation pass.
        unsigned inserted = 0, failed = 0;
        for (uint32_t a = 0; a < atoms; ++a) {
            if (J.values[a] != TV_UNDEFINED) continue;
            if (uint64_t(g.binaryOccurrencesIfTrue[a]) + g.binaryOccurrencesIfFalse[a] < threshold) continue;
            for (bool negative : {false, true}) {
                if ((negative ? g.negativePTHandled : g.positivePTHandled)[a]) continue;
                if (!(negative ? g.isBodyPT(a, J) : g.isHeadPT(a, J))) continue;
                if (!choiceCounted) {
                    choiceCounted = true;
                    ++g.choicePoints;
                }
                if (!HandlePT(a, negative, inserted, failed)) return false;
            }
        }
        if (failed) interpretationChanged = true;
        // Failed lookaheads changed the interpretation: new PTs may exist.
        if (inserted == 0 && failed > 0) continue;
        return true;
    }
}

bool HeuristicPT::HandlePT(uint32_t a, bool negative, unsigned& inserted, unsigned& failed)
{
    MODEL_GENERATOR& g = *generator;
    (negative ? g.negativePTHandled : g.positivePTHandled)[a] = 1;
    bool complements = g.settings.considerComplementaryPT;
    HeuristicCounters* complement = complements ? &g.complementCounters : nullptr;
    if (!g.CalculateHeuristicValue(a, negative, *I, &g.literalCounters, complement)) {
        ++failed;
        return g.LookaheadPropagate(*I);
    }
    ++inserted;
    insertIntoCache(a, negative, &g.literalCounters, complement);
    bool ok = true;
    if (complements && !negative && g.potentiallySupportingRules[a] == 1) partnerShortcut(a, inserted, failed, ok);
    return ok;
}

// `a` has one supporting rule left, with a true body and exactly one
// other undefined head atom b: `a` false makes b true through that rule,
// and `a` true makes b false when the rule is b's only support too. So the
// lookaheads on `a` serve b as well: consider `a v b.` alone, where
// assuming b is assuming `not a`.
void HeuristicPT::partnerShortcut(uint32_t a, unsigned& inserted, unsigned& failed, bool& ok)
{
    MODEL_GENERATOR& g = *generator;
    const std::vector<uint32_t>& ra = g.program.ruleAtoms;
    int64_t rule = -1;
    for (const uint32_t* it = g.headOccurrences.begin(a); it != g.headOccurrences.end(a); ++it)
        if (g.ruleCounters[*it].satisfied == 0) {
            rule = *it;
            break;
        }
    if (rule < 0) return;
    const RULE_COUNTERS& k = g.ruleCounters[rule];
    if (k.undefinedPosBody != 0 || k.undefinedNegBody != 0) return;
    const FLAT_RULE& f = g.program.rules[rule];
    unsigned undefined = 0;
    int64_t b = -1;
    for (uint32_t i = f.head; i < f.pos; ++i) {
        uint32_t h = ra[i];
        if (I->values[h] != TV_UNDEFINED) continue;
        ++undefined;
        if (h != a && b < 0) b = h;
    }
    if (undefined != 2 || b < 0 || g.positivePTHandled[b]) return;
    g.positivePTHandled[b] = 1;
    if (g.potentiallySupportingRules[b] != 1) {
        // b has other supports: `a` true does not make it false.
        if (!g.CalculateHeuristicValue(static_cast<uint32_t>(b), false, *I, nullptr, &g.literalCounters)) {
            ++failed;
            ok = g.LookaheadPropagate(*I);
            return;
        }
    }
    ++inserted;
    insertIntoCache(static_cast<uint32_t>(b), false, &g.complementCounters, &g.literalCounters);
}

void HeuristicPT::insertIntoCache(uint32_t atom, bool negative, const HeuristicCounters* counters,
                                  const HeuristicCounters* complement)
{
    if (items.size() <= count) items.resize(count + 1);
    HeuristicItem& item = items[count];
    item.atom = atom;
    item.negative = negative;
    item.counters = *counters;
    item.hasComplement = complement != nullptr;
    if (complement) item.complement = *complement;
    item.combinedWith = -1;
    const GreaterEqualHeuristic& heuristic = generator->heuristic;
    heuristic.computeKeys(item);
    size_t size = count - head;
    if (size == 0 || heuristic.compareKeyed(item, items[count - 1]) < 0) {
        if (size < capacity) ++count;
        return;
    }
    size_t position = head;
    while (position < count && heuristic.compareKeyed(item, items[position]) <= 0) ++position;
    std::rotate(items.begin() + position, items.begin() + count, items.begin() + count + 1);
    if (size < capacity) ++count;
}
