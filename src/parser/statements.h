// The statement builders: every rule, constraint, weak constraint and
// query read is checked (safety, number of variables) and stored in the
// program, or reported and dropped. Each ends the statement's variable
// numbering.
#pragma once

#include <utility>

#include "core/program.h"

// Facts go to the current object's facts (EDB by default), real rules to
// its rules (IDB). A predicate that gets a rule has its facts moved to IDB.
void newRule(RULE& rule);
// A predicate defined by a rule is an IDB predicate from now on: its facts
// in EDB move to IDB as bodiless rules.
void makeIDB(unsigned predicate);
void newConstraint(CONJUNCTION& body);
// weightAndLevel is null when the statement's weight format was rejected.
void newWeakConstraint(CONJUNCTION& body, const std::pair<TERM, TERM>* weightAndLevel);
// Replaces an earlier query (saying so on standard output) and checks it.
void newQuery(CONJUNCTION body);
// Where the query was read ("file: line N: "), for messages after parsing.
extern std::string QueryLocation;
extern ORIGIN_INDEX QueryOrigin;  // the query's statement, for rules made from it
// The query as the user wrote it when it has variables (without its "?"),
// else as stored.
std::string QueryAsWritten(const CONJUNCTION& query, ORIGIN_INDEX origin);

// Format of the weights of the first weak constraint read: 0 unset, 1 no
// brackets, 2 [:Level], 3 [Weight:], 4 [Weight:Level]. One for the run.
extern int WeightFormat;
