// --json: the result of a run as one JSON document on standard output.
// While it is on, the text that the callbacks would print is discarded;
// they record answer sets and query answers here instead, and the orderly
// exit writes the document (the format is described in docs/json.md).
#pragma once

#include <string>
#include <vector>

#include "core/atomset.h"
#include "core/ginterpret.h"

// Discards the text output from now on and arranges for the document to be
// written by SafeExit.
void StartJsonOutput();
bool JsonOutputOn();

// One answer set: its visible atoms and, when given, its cost. optimal:
// proven optimal (counted against -n); false for answer sets printed while
// the optimum is unknown (-wctrace, an interrupted optimisation).
void JsonRecordAnswerSet(const INTERPRET* interpret, const GINTERPRET* ginterpret, const COST* cost,
                         bool optimal);
// The witness of a ground query (brave: true in it; cautious: false in it).
void JsonRecordQueryWitness(const INTERPRET* interpret, const GINTERPRET* ginterpret);

// Writes the document for a run that ends with this status.
void WriteJsonDocument(int status);

// The atoms of a printed answer set "{a, p(1,\"x, y\")}" one by one: the
// separators ", " outside quoted strings and parentheses.
std::vector<std::string> SplitAtomList(const std::string& text);
