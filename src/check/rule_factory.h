// Collects the head and body of one rule under construction and files the
// result: a rule when it has a head, a constraint when only a body, nothing
// when both are empty. The body keeps positive literals before negated ones.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "core/literal.h"

template <class R>
class RULE_FACTORY {
public:
    using ATOM_TYPE = typename std::remove_reference_t<decltype(std::declval<R&>().head)>::value_type;
    using LITERAL_TYPE = std::decay_t<decltype(std::declval<R&>().body[0])>;
    using CONSTRAINT_TYPE = TCONSTRAINT<LITERAL_TYPE>;

    RULE_FACTORY(std::vector<R>& rules, std::vector<CONSTRAINT_TYPE>& constraints)
        : rules(rules), constraints(constraints)
    {
    }

    void addHead(const ATOM_TYPE& atom)
    {
        head.push_back(atom);
        headEmpty = false;
    }
    void addBody(const LITERAL_TYPE& literal)
    {
        body.add(literal);
        bodyEmpty = false;
    }
    // Files what was collected; the factory is then spent.
    void finish()
    {
        if (!headEmpty)
            rules.emplace_back(std::move(head), std::move(body));
        else if (!bodyEmpty)
            constraints.emplace_back(std::move(body));
    }

private:
    TDISJUNCTION<ATOM_TYPE> head;
    TCONJUNCTION<LITERAL_TYPE> body;
    bool headEmpty = true, bodyEmpty = true;
    std::vector<R>& rules;
    std::vector<CONSTRAINT_TYPE>& constraints;
};
