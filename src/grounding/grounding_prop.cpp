// Translation of ground statements into the ground program: heads are
// interned first, then the body literals that are not over facts.
#include "grounding/grounding_prop.h"

#include <iostream>

#include "base/messages.h"
#include "grounding/instantiation_print.h"

// Translates statements that are already ground. transformConjunction evaluates literals over fact
// predicates, drops the true ones and gives up on the body at the first false one;
// GroundPropositionalInput skips statements with such a body and files the others by what is left.
// Derived heads are never fed back into other bodies, so one pass in input order is enough.
bool transformConjunction(const CONJUNCTION& body, const VATOMSET& facts, GCONJUNCTION& out)
{
    for (const LITERAL& l : body) {
        if (!l.atom.isAggregate() && l.atom.getType() == PREDICATE_NAMES::EDB) {
            // Membership equal to the sign means false: a missing atom used positively (false,
            // false) or a present one under negation (true, true). On this return out may be
            // partly filled, so callers discard it.
            if (facts.contains(l.atom) == l.negative) return false;
            continue;
        }
        out.addUnique(GLITERAL(GATOM(l.atom), l.negative));
    }
    return true;
}

bool GroundPropositionalInput(const RULES& rules, const CONSTRAINTS& constraints, const WEAKCONSTRAINTS& weak,
                              const VATOMSET& facts, GRULES& groundRules, GCONSTRAINTS& groundConstraints,
                              GWEAKCONSTRAINTS& groundWeak, GWEAKCONSTRAINTS& violatedWeak, bool instantiateOnly)
{
    for (const RULE& r : rules) {
        GDISJUNCTION head;
        for (const ATOM& a : r.head) {
            GATOM g(a);
            bool duplicate = false;
            // Repeated head atoms collapse, so a v a becomes the single head a.
            for (const GATOM& x : head) duplicate |= x == g;
            if (!duplicate) head.push_back(g);
        }
        GCONJUNCTION body;
        if (r.hasBody() && !transformConjunction(r.body, facts, body)) continue;
        groundRules.emplace_back(std::move(head), std::move(body));
    }
    for (const CONSTRAINT& c : constraints) {
        GCONJUNCTION body;
        if (!transformConjunction(c.body, facts, body)) continue;
        // An empty body here means that every literal was true, so the constraint is violated
        // whatever the rules derive.
        if (!body.empty()) {
            groundConstraints.emplace_back(std::move(body), c.generated);
            continue;
        }
        if (instantiateOnly) {
            std::cout << "% A constraint will always be violated, \n% so this program does not have any answer set.\n";
            printNeverSatisfiedConstraint(std::cout);
            groundRules.clear();
            groundConstraints.clear();
        }
        return false;
    }
    for (const WEAKCONSTRAINT& w : weak) {
        // A level that is no integer counts as 0. Testing level > 0 before the cast keeps -1 from
        // turning into a huge unsigned maximum. The maximum also covers weak constraints whose
        // body is then found false.
        int64_t level = w.level.isInt() ? w.level.getInt() : 0;
        if (level > 0 && static_cast<uint64_t>(level) > MaxWeakConstraintLevel)
            MaxWeakConstraintLevel = static_cast<uint64_t>(level);
        GCONJUNCTION body;
        if (!transformConjunction(w.body, facts, body)) continue;
        GWEAKCONSTRAINT ground(std::move(body), w.weight, w.level);
        // With no literal left the violation is certain, so its cost is kept apart from those that
        // depend on the answer set.
        if (ground.body.empty()) violatedWeak.push_back(std::move(ground));
        else groundWeak.push_back(std::move(ground));
    }
    return true;
}
