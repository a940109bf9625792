// A referee for the cases where the peer and we disagree: whether a set of
// atoms is an answer set of a variable-free program of plain rules
// (disjunctive heads, atoms and negated atoms in bodies, constraints),
// decided by the definition. The peer has been seen to lose answer sets of
// such programs: for `b :- a. a :- b. a ; b ; c ; d ; e ; f :- not x.` it
// prints the four singletons {c} ... {f} but not {a, b}.
#pragma once

#include <set>
#include <string>

#include "peer_process.h"

enum class VERDICT { ANSWER_SET, NOT_ANSWER_SET, UNKNOWN };

// UNKNOWN when the program holds anything but plain rules over constant
// atoms, or when the candidate is too large to decide by enumeration.
VERDICT judgeAnswerSet(const std::string& program, const ANSWER_SET& candidate);

// True when every set that only we print is an answer set and every set
// that only the peer prints is not: the peer is wrong.
bool refereeFindsForUs(const std::string& program, const std::set<ANSWER_SET>& ours,
                       const std::set<ANSWER_SET>& peers);
