// The object notation compiled into one ordinary program: inherited rules,
// defeasible rules that a more specific object overrides, and object
// identifiers on the predicates used with both polarities.
#pragma once

#include <vector>

#include "core/objects.h"

// Rewrites the objects' facts and rules, the global program, the
// constraints and the weak constraints into EDB, IDB, Constraints and
// WConstraints; runs once, after parsing, when user objects exist. A
// statement that would need more than 60 variables ends the run (status 1).
void InheritanceRewriting(const std::vector<OID>& objects);
