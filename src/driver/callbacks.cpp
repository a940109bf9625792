// Model callbacks: plain printing of answer sets, and the two query modes,
// which either stop at the first witness (ground queries) or accumulate the
// #query instances over the answer sets (non-ground queries).
#include "driver/callbacks.h"

#include <cstdio>
#include <iostream>
#include <vector>

#include "base/interrupts.h"
#include "base/options.h"
#include "base/messages.h"
#include "core/gatom.h"
#include "core/import_export.h"
#include "core/program.h"
#include "driver/json_output.h"
#include "frontends/odbc.h"
#include "generate/generator.h"

MODEL_CALLBACK ModelCallback = nullptr;
MODEL_CALLBACK CheckCallback = nullptr;
bool QueryAnswered = false;
std::unique_ptr<GINTERPRET> QueryI;

// Answer sets reach a pipe or file promptly after they are found.
bool OutputFailed() { return !WriteResultsSoon(); }

// The ground atoms of #query, looked up again only when the atom table
// has changed (it is frozen during a search).
const std::vector<uint32_t>& QueryAtoms()
{
    static std::vector<uint32_t> atoms;
    static unsigned knownSize = ~0u;
    if (knownSize != GATOM::size()) {
        knownSize = GATOM::size();
        atoms.clear();
        auto [predicate, found] = ATOM::Predicates.find("#query");
        if (found)
            for (uint32_t i = 0; i < GATOM::size(); ++i)
                if (GATOM::fromIndex(i).getTheRealOne().getIndex() == predicate) atoms.push_back(i);
    }
    return atoms;
}

namespace {

void printArguments(std::ostream& out, const ATOM& atom)
{
    bool first = true;
    for (const TERM& t : atom.getParams()) {
        if (!first) out << ", ";
        first = false;
        out << t;
    }
    out << '\n';
}

}  // namespace

bool DatalogCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    if (!OptionSilent && generator && generator->answerSetsPrinted != 0) std::cout << '\n';
    bool weak = generator && (generator->optimizing || generator->hasWeakConstraints);
    if (weak) {
        if (generator->optimumReached && !generator->useCostBound) std::cout << "Best model: ";
        else if (generator->traceWeakConstraints) std::cout << "Current model [maybe not optimal]: ";
    }
    printModel(std::cout, interpret, ginterpret);
    std::cout << '\n';
    if (generator && generator->optimumReached) CountAnswerSet(generator);
    if (JsonOutputOn())
        JsonRecordAnswerSet(interpret, ginterpret, weak && ginterpret ? &ginterpret->cost : nullptr,
                            !generator || (generator->optimumReached && !generator->useCostBound));
    if (weak && ginterpret) {
        std::cout << "Cost ([Weight:Level]): ";
        printCost(std::cout, ginterpret->cost);
        std::cout << '\n';
    }
    return !OutputFailed();
}

void PrintUnprovenBest(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    bool trace = generator->traceWeakConstraints;
    generator->traceWeakConstraints = true;  // for the "[maybe not optimal]" prefix
    DatalogCallback(generator, interpret, ginterpret);
    generator->traceWeakConstraints = trace;
}

bool BraveCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    if (IsQueryGround) {
        printQuery(std::cout);
        std::cout << " is bravely true, evidenced by ";
        printModel(std::cout, interpret, ginterpret);
        if (JsonOutputOn()) JsonRecordQueryWitness(interpret, ginterpret);
        std::cout << '\n';
        if (!OptionSilent) std::cout << '\n';
        QueryAnswered = true;
        if (generator) CountAnswerSet(generator);
        return false;
    }
    if (!generator || !ginterpret) {
        QueryI = std::make_unique<GINTERPRET>(TV_FALSE);
        return true;
    }
    if (generator->answerSetsFound == 1 || !QueryI) QueryI = std::make_unique<GINTERPRET>(TV_FALSE);
    for (size_t i = 0; i < ginterpret->values.size(); ++i)
        if (ginterpret->values[i] > 3) QueryI->values[i] = TV_TRUE;
    return !OutputFailed();
}

bool CautiousCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    if (IsQueryGround) {
        printQuery(std::cout);
        std::cout << " is cautiously false, evidenced by ";
        printModel(std::cout, interpret, ginterpret);
        if (JsonOutputOn()) JsonRecordQueryWitness(interpret, ginterpret);
        std::cout << '\n';
        QueryAnswered = true;
        if (generator) CountAnswerSet(generator);
        return false;
    }
    if (!generator || !ginterpret) {
        QueryI = std::make_unique<GINTERPRET>(TV_FALSE);
        return true;
    }
    if (generator->answerSetsFound == 1 || !QueryI) QueryI = std::make_unique<GINTERPRET>(TV_TRUE);
    bool exhausted = true;
    for (uint32_t i : QueryAtoms()) {
        if (ginterpret->values[i] <= 3) QueryI->values[i] = TV_FALSE;
        else if (QueryI->values[i] > 3) exhausted = false;
    }
    return !exhausted && !OutputFailed();
}

void printQuery(std::ostream& out)
{
    if (!Query) return;
    bool first = true;
    for (const LITERAL& l : *Query) {
        if (!first) out << ", ";
        first = false;
        printLiteral(out, l);
    }
}

namespace {

// The #query instances true in the accumulated interpretation or derived
// by grounding: one per answer.
std::vector<ATOM> queryAnswers(const INTERPRET& interpret, const GINTERPRET* accumulated)
{
    std::vector<ATOM> answers;
    auto [predicate, found] = ATOM::Predicates.find("#query");
    if (!found) predicate = ATOM::Predicates.add("#query", 0, PREDICATE_NAMES::IDB).first;
    if (predicate < interpret.trueAtoms.slots())
        for (const ATOM& atom : interpret.trueAtoms.slot(predicate)) answers.push_back(atom);
    if (!accumulated) return answers;
    for (uint32_t i : QueryAtoms())
        if (i < accumulated->values.size() && accumulated->values[i] > 3)
            answers.push_back(GATOM::fromIndex(i).getTheRealOne());
    return answers;
}

}  // namespace

void printQueryI(std::ostream& out, const INTERPRET& interpret, const GINTERPRET* accumulated)
{
    for (const ATOM& atom : queryAnswers(interpret, accumulated)) printArguments(out, atom);
}

void CheckQueryResultExports()
{
    for (const ODBC_EXPORT& record : ODBC_Exports) {
        if (!record.table.empty() || (isQueryFrontend(OptionFrontend) && Query && !IsQueryGround)) continue;
        std::string where = record.file.empty() ? "" : record.file + ": ";
        ExitWithError(where + "line " + std::to_string(record.line) +
                      ": #exportQueryResult needs a query with variables, answered with -brave or -cautious.");
    }
}

bool StoppedStatus(int status)
{
    return status == STATUS_TIME_LIMIT || status == STATUS_INTERRUPTED || status == STATUS_TERMINATED;
}

// A search cut short knows part of the answer to a query with variables.
// Brave: each answer listed holds in an answer set found, so it is an
// answer; more may follow. Cautious: the answers listed held in every
// answer set found so far; the true answer is among them but may be
// smaller. Before the first answer set nothing is known.
static void printPartialQueryAnswer()
{
    if (IsQueryGround || !QueryI) return;
    std::cout << (OptionFrontend == FRONTEND_BRAVE ? "Partial answer [more answers may exist]:\n"
                                                   : "Partial answer [not all of these may be cautious]:\n");
    for (const ATOM& atom : queryAnswers(I, QueryI.get())) printArguments(std::cout, atom);
}

void QueryExitHook(int status)
{
    if (StoppedStatus(status) && !QueryAnswered && isQueryFrontend(OptionFrontend)) printPartialQueryAnswer();
    if (status != 0 || QueryAnswered || !isQueryFrontend(OptionFrontend)) return;
    if (IsQueryGround) {
        printQuery(std::cout);
        std::cout << (OptionFrontend == FRONTEND_BRAVE ? " is bravely false." : " is cautiously true.") << '\n';
        return;
    }
    if (!QueryI) {
        std::cout << "No stable model found.\n";
        return;
    }
    std::vector<ATOM> answers = queryAnswers(I, QueryI.get());
    for (const ATOM& atom : answers) printArguments(std::cout, atom);
    std::string error;
    if (!OdbcExportQueryResult(answers, error)) ExitWithError(error);
}
