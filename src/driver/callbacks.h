// The model callbacks of plain answer-set computation and of brave and
// cautious reasoning, the state that the query callbacks accumulate, and
// the final query answer printed when the run ends.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "core/atomset.h"
#include "core/ginterpret.h"
#include "driver/output.h"
#include "generate/model_callback.h"

// The callbacks chosen for the selected front end, once, after parsing.
extern MODEL_CALLBACK ModelCallback;
extern MODEL_CALLBACK CheckCallback;

// Prints every answer set (blank-line separated unless -silent); counts it
// once its cost is known to be optimal, ending the search at the -n limit.
bool DatalogCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);
// Ground query: prints the first witness and ends the search. Non-ground:
// accumulates the atoms true in some answer set.
bool BraveCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);
// Ground query: prints the first counterexample and ends the search.
// Non-ground: intersects the #query atoms over the answer sets, ending the
// search once the intersection is empty.
bool CautiousCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// The ground atoms of #query, looked up again only when the atom table
// has changed (it is frozen during a search).
const std::vector<uint32_t>& QueryAtoms();

extern bool QueryAnswered;                  // a ground query got its witness
extern std::unique_ptr<GINTERPRET> QueryI;  // accumulated values of a non-ground query

// The query literals separated by ", " ("not " before negated ones).
void printQuery(std::ostream& out);
// One line per #query instance true in the accumulated interpretation (or
// derived by grounding): its arguments separated by ", ".
void printQueryI(std::ostream& out, const INTERPRET& interpret, const GINTERPRET* accumulated);
// Prints the pending answer of brave or cautious reasoning at a normal end,
// and writes it to the tables of the #exportQueryResult statements.
void QueryExitHook(int status);
// The exit status of a run cut short by a signal or the time limit.
bool StoppedStatus(int status);
// #exportQueryResult needs answers to write: a query with variables under
// -brave or -cautious. Ends the run with a message otherwise.
void CheckQueryResultExports();

// True once standard output can no longer be written (a full disk, a
// closed pipe): the search then stops instead of computing answers that
// nobody receives.
bool OutputFailed();

// The best answer set of an optimisation that did not finish, printed with
// the prefix of answer sets that may not be optimal and its cost line.
void PrintUnprovenBest(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);
