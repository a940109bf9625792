// Ground programs for the checker's tests, written as text: "a v b :- c,
// not d. e." over propositional atoms whose names get the test file's
// prefix; names given as aggregates stand for aggregate atoms, interned as
// grounding interns them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/aggregate.h"
#include "core/gatom.h"
#include "core/ginterpret.h"
#include "core/program.h"

namespace ground_text {

// Pieces of text between separators, trimmed; empty pieces are dropped.
inline std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(separator, from);
        std::string part = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        size_t b = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
        if (b != std::string::npos) parts.push_back(part.substr(b, e - b + 1));
        if (at == std::string::npos) return parts;
        from = at + separator.size();
    }
}

// A ground aggregate as the tests see it: function, inclusive guards, the
// elements of its set (value, atom name), and the values of its certain
// elements.
struct TEST_AGGREGATE {
    int type;
    int64_t lower, upper;
    std::vector<std::pair<int64_t, std::string>> elements;
    std::vector<int64_t> certain;
};

class READER {
public:
    explicit READER(std::string prefix) : prefix(std::move(prefix)) {}

    // The ground atom of a propositional name (interned on first use).
    GATOM atom(const std::string& name) const
    {
        GATOM::frozen = false;
        return GATOM(ATOM(prefix + name, nullptr, PREDICATE_NAMES::UNDEF));
    }
    // The name of a ground atom without the prefix.
    std::string name(unsigned a) const
    {
        return GATOM::fromIndex(a).getTheRealOne().getPredicateName().substr(prefix.size());
    }

    // Interns the aggregate as grounding does: certain elements go into
    // the bounds only, the others form the set.
    GATOM aggregate(const TEST_AGGREGATE& t) const
    {
        GATOM::frozen = false;
        AGGREGATEATOM a;
        a.function.reset(makeAggregateFunction(t.type, TERMS{TERM::variable(0)}, {}));
        AGGREGATEFUNCTION& f = *a.function;
        for (int64_t v : t.certain) {
            f.updateBounds(TERM::integer(v));
            f.updateBounds(TERM::integer(v), true);
        }
        for (const auto& [v, element] : t.elements) {
            if (!f.set) f.set = std::make_unique<AGGREGATESET>();
            f.set->emplace(TERM::integer(v), atom(element));
            f.updateBounds(TERM::integer(v));
        }
        f.finishBounds();
        a.lowerGuard = TERM::integer(t.lower);
        a.upperGuard = TERM::integer(t.upper);
        a.moveToHashes();
        return GATOM(ATOM(a));
    }

    // The rules of `text`; each name in `aggregates` becomes its aggregate
    // atom, recorded in `interned` by ground atom when given.
    GRULES rules(const std::string& text, const std::map<std::string, TEST_AGGREGATE>& aggregates = {},
                 std::map<unsigned, TEST_AGGREGATE>* interned = nullptr) const
    {
        auto atomOrAggregate = [&](const std::string& n) {
            auto it = aggregates.find(n);
            if (it == aggregates.end()) return atom(n);
            GATOM g = aggregate(it->second);
            if (interned) (*interned)[g.getIndex()] = it->second;
            return g;
        };
        GRULES rules;
        for (const std::string& statement : split(text, ".")) {
            std::vector<std::string> sides = split(statement, ":-");
            GRULE rule;
            for (const std::string& h : split(sides[0], " v ")) rule.head.push_back(atomOrAggregate(h));
            if (sides.size() > 1)
                for (const std::string& l : split(sides[1], ",")) {
                    bool negative = l.rfind("not ", 0) == 0;
                    rule.body.add(GLITERAL(atomOrAggregate(negative ? l.substr(4) : l), negative));
                }
            rules.push_back(rule);
        }
        for (const auto& [n, t] : aggregates)
            for (const auto& element : t.elements) atom(element.second);
        return rules;
    }

    // Atoms listed in trueAtoms are true, in mbt must-be-true, in undefined
    // undefined; all others false.
    GINTERPRET interpretation(const std::string& trueAtoms, const std::string& mbt = "",
                              const std::string& undefined = "") const
    {
        GINTERPRET I(TV_FALSE);
        for (const std::string& n : split(trueAtoms, " ")) I.values[atom(n).getIndex()] = TV_TRUE;
        for (const std::string& n : split(mbt, " ")) I.values[atom(n).getIndex()] = TV_MUST_BE_TRUE;
        for (const std::string& n : split(undefined, " ")) I.values[atom(n).getIndex()] = TV_UNDEFINED;
        return I;
    }

    // The members of s by name, in atom order, separated by blanks.
    std::string show(const GATOMSET& s) const
    {
        std::string text;
        for (unsigned a = 0; a < GATOMSET::SIZE; ++a)
            if (s.contains(a)) text += (text.empty() ? "" : " ") + name(a);
        return text;
    }

private:
    std::string prefix;
};

// Sizes the atom sets to the table; call after every atom is interned.
inline void freezeAtoms() { GATOMSET::SIZE = GINTERPRET::SIZE = GATOM::size(); }

}  // namespace ground_text
