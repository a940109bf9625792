// The constraints that keep a predicate and its strong negation apart:
// with "p(a). -p(a)." the generated ":- p(_0), -p(_0)." leaves no answer
// set. A predicate that occurs only in bodies on either side cannot be
// true, so it needs no constraint.
#include "driver/consistency.h"

#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "core/atom.h"
#include "core/program.h"

namespace {

ATOM atomOverVariables(unsigned predicate, unsigned arity)
{
    TERMS args;
    args.reserve(arity);
    for (unsigned i = 0; i < arity; ++i) args.push_back(TERM::variable(i));
    return ATOM(predicate, std::move(args));
}

}  // namespace

bool AddConsistencyConstraints()
{
    PREDICATE_NAMES& predicates = ATOM::Predicates;
    bool consistent = true;
    for (unsigned negative : NegativeAtoms) {
        const std::string& negativeName = predicates.getName(negative);
        auto [positive, found] = predicates.find(negativeName.substr(1));
        unsigned arity = predicates.getArity(negative);
        if (found && predicates.getArity(positive) != arity) {
            std::ostringstream message;
            message << predicates.getName(positive) << " and " << negativeName << " seen with different arities ("
                    << predicates.getArity(positive) << " and " << arity << ", respectively).";
            ReportError(message.str());
            consistent = false;
            continue;
        }
        if (arity != 0) IsConstraintsGround = false;
        if (found && predicates.getType(negative) != PREDICATE_NAMES::UNDEF &&
            predicates.getType(positive) != PREDICATE_NAMES::UNDEF) {
            CONJUNCTION body;
            body.add(LITERAL(atomOverVariables(positive, arity), false));
            body.add(LITERAL(atomOverVariables(negative, arity), false));
            Constraints.emplace_back(std::move(body), true);
        }
    }
    return consistent;
}
