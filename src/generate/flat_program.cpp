// Flattening of the ground program. Duplicate literals are merged so that
// every counter of the search counts distinct atoms.
#include "generate/flat_program.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Appends the atoms not yet present in out[from, out.size()).
template <class It, class Get>
void appendDistinct(std::vector<uint32_t>& out, size_t from, It begin, It end, Get get)
{
    // Keeps the order of first occurrence. Only the part from `from` on is searched, so an atom
    // already stored for another section or statement is still added here.
    for (It it = begin; it != end; ++it) {
        uint32_t a = get(*it);
        if (std::find(out.begin() + from, out.end(), a) == out.end()) out.push_back(a);
    }
}

bool intersects(const std::vector<uint32_t>& v, size_t a0, size_t a1, size_t b0, size_t b1)
{
    for (size_t i = a0; i < a1; ++i)
        for (size_t j = b0; j < b1; ++j)
            if (v[i] == v[j]) return true;
    return false;
}

// Small statements are merged by linear search; large ones through a sort
// so that a rule with many literals never costs quadratic time.
template <class It, class Get>
void appendDistinctAny(std::vector<uint32_t>& out, It begin, It end, Get get)
{
    size_t from = out.size();
    size_t n = static_cast<size_t>(std::distance(begin, end));
    if (n <= 16) {
        appendDistinct(out, from, begin, end, get);
        return;
    }
    // tmp keeps the source order for the output; the sorted copy serves only to give equal atoms
    // one common slot.
    std::vector<uint32_t> tmp;
    tmp.reserve(n);
    for (It it = begin; it != end; ++it) tmp.push_back(get(*it));
    std::vector<uint32_t> sorted(tmp);
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint8_t> taken(n, 0);
    for (uint32_t a : tmp) {
        // lower_bound yields the first position of a value, so duplicates share one flag. For 7,
        // 3, 7 the sorted copy is 3, 7, 7: both sevens map to slot 1, the second finds it taken,
        // and 7, 3 is appended.
        size_t k = std::lower_bound(sorted.begin(), sorted.end(), a) - sorted.begin();
        if (taken[k]) continue;
        taken[k] = 1;
        out.push_back(a);
    }
}

bool intersectsAny(const std::vector<uint32_t>& v, size_t a0, size_t a1, size_t b0, size_t b1)
{
    // Up to 256 pairs, such as 16 by 16, are compared directly; an empty range gives 0 pairs and
    // returns false. Beyond that the first range is sorted and each atom of the second is looked
    // up in it.
    if ((a1 - a0) * (b1 - b0) <= 256) return intersects(v, a0, a1, b0, b1);
    std::vector<uint32_t> x(v.begin() + a0, v.begin() + a1);
    std::sort(x.begin(), x.end());
    for (size_t j = b0; j < b1; ++j)
        if (std::binary_search(x.begin(), x.end(), v[j])) return true;
    return false;
}

// Offsets and statement indices are stored as uint32_t, so sizes from this value on are refused.
constexpr size_t LIMIT = std::numeric_limits<uint32_t>::max() - 1;

}  // namespace

// Each statement is appended section by section to a shared array, and the array size between
// sections becomes the boundary. As the first rule, `a :- b, not c.` gets head 0, pos 1, neg 2,
// end 3, and the next kept rule starts at 3. After a false return the arrays may be partly filled.
bool FLAT_PROGRAM::build(const GRULES& groundRules, const GCONSTRAINTS& groundConstraints,
                         const GWEAKCONSTRAINTS& groundWeak, std::string& error)
{
    auto atomOf = [](const GATOM& g) { return g.getIndex(); };
    auto litAtom = [](const GLITERAL& l) { return l.atom.getIndex(); };

    rules.clear();
    ruleAtoms.clear();
    if (groundRules.size() >= LIMIT || groundConstraints.size() >= LIMIT || groundWeak.size() >= LIMIT) {
        error = "the ground program has too many statements for the model generator";
        return false;
    }
    for (size_t i = 0; i < groundRules.size(); ++i) {
        const GRULE& r = groundRules[i];
        size_t mark = ruleAtoms.size();
        FLAT_RULE f;
        f.head = static_cast<uint32_t>(ruleAtoms.size());
        appendDistinctAny(ruleAtoms, r.head.begin(), r.head.end(), atomOf);
        f.pos = static_cast<uint32_t>(ruleAtoms.size());
        appendDistinctAny(ruleAtoms, r.body.pos_begin(), r.body.pos_end(), litAtom);
        f.neg = static_cast<uint32_t>(ruleAtoms.size());
        appendDistinctAny(ruleAtoms, r.body.neg_begin(), r.body.neg_end(), litAtom);
        f.end = static_cast<uint32_t>(ruleAtoms.size());
        f.source = static_cast<uint32_t>(i);
        // Tested after the narrowing casts above, which is early enough: f is dropped on this
        // path, so a truncated offset never reaches rules.
        if (ruleAtoms.size() >= LIMIT) {
            error = "the ground program is too large for the model generator";
            return false;
        }
        // Head against negative body is deliberately not compared: a rule like `a :- not a.` is
        // kept, since it does restrict the answer sets.
        if (intersectsAny(ruleAtoms, f.head, f.pos, f.pos, f.neg) ||
            intersectsAny(ruleAtoms, f.pos, f.neg, f.neg, f.end)) {
            // Takes the skipped rule's atoms back out, so the array holds atoms of kept rules
            // only. From here on positions in rules and groundRules differ, which is why source is
            // stored.
            ruleAtoms.resize(mark);
            continue;
        }
        rules.push_back(f);
    }

    // Shared by constraints and weak constraints. When kept is given, it receives the source index
    // of each statement that survives, in the order of out.
    auto flattenConstraints = [&](const auto& source, std::vector<uint32_t>& atoms,
                                  std::vector<FLAT_CONSTRAINT>& out, std::vector<uint32_t>* kept) {
        for (size_t i = 0; i < source.size(); ++i) {
            const auto& body = source[i].body;
            size_t mark = atoms.size();
            FLAT_CONSTRAINT f;
            f.pos = static_cast<uint32_t>(atoms.size());
            appendDistinctAny(atoms, body.pos_begin(), body.pos_end(), litAtom);
            f.neg = static_cast<uint32_t>(atoms.size());
            appendDistinctAny(atoms, body.neg_begin(), body.neg_end(), litAtom);
            f.end = static_cast<uint32_t>(atoms.size());
            f.source = static_cast<uint32_t>(i);
            if (atoms.size() >= LIMIT) return false;
            if (intersectsAny(atoms, f.pos, f.neg, f.neg, f.end)) {
                atoms.resize(mark);
                continue;
            }
            out.push_back(f);
            if (kept) kept->push_back(static_cast<uint32_t>(i));
        }
        return true;
    };

    constraints.clear();
    constraintAtoms.clear();
    weakConstraints.clear();
    weakAtoms.clear();
    weakWeight.clear();
    weakLevel.clear();
    std::vector<uint32_t> keptWeak;
    if (!flattenConstraints(groundConstraints, constraintAtoms, constraints, nullptr) ||
        !flattenConstraints(groundWeak, weakAtoms, weakConstraints, &keptWeak)) {
        error = "the ground program is too large for the model generator";
        return false;
    }
    // Going through the kept indices only keeps weakWeight and weakLevel parallel to
    // weakConstraints.
    for (uint32_t i : keptWeak) {
        const GWEAKCONSTRAINT& w = groundWeak[i];
        int64_t weight = w.weight.isInt() ? w.weight.getInt() : 0;
        int64_t level = w.level.isInt() ? w.level.getInt() : 1;
        // Values are clamped into the unsigned range: a weight of -5 becomes 0 and a level of 0
        // becomes 1, the lowest level.
        weakWeight.push_back(weight < 0 ? 0 : static_cast<uint64_t>(weight));
        weakLevel.push_back(level < 1 ? 1 : static_cast<uint32_t>(level));
    }
    return true;
}
