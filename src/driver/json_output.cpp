// The JSON document of --json. Answer sets are kept as the texts of their
// atoms (as the text mode prints them, filters applied), so the document
// says exactly what the text mode would have said.
#include "driver/json_output.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/interrupts.h"
#include "base/messages.h"
#include "base/options.h"
#include "core/program.h"
#include "driver/callbacks.h"
#include "driver/output.h"
#include "parser/statements.h"

namespace {

// Collects the results of a run in memory and prints them once, as a single JSON object.
// StartJsonOutput points std::cout at a throwaway buffer and registers WriteJsonDocument as the
// exit hook. Until then, the two record functions render answer sets to text, split them into
// atoms and keep them in the variables below. WriteJsonDocument puts the real buffer back before
// it prints, then picks the query part or the list of answer sets by frontend. All of this state
// is shared by the whole process, so there is one document per run.
struct JSON_ANSWER_SET {
    std::vector<std::string> atoms;
    bool hasCost = false;
    COST cost;
    bool optimal = true;
};

bool on = false;
// The buffer std::cout had before StartJsonOutput; it is borrowed, not owned, and must be back in
// place before the document is written.
std::streambuf* realOutput = nullptr;
std::ostringstream discarded;  // the text output, thrown away at every answer set
std::vector<JSON_ANSWER_SET> answerSets;
// Kept apart from witness because a witness may have no visible atoms, and an empty vector would
// then look like no witness.
bool hasWitness = false;
std::vector<std::string> witness;
std::chrono::steady_clock::time_point started;

void writeString(std::ostream& out, const std::string& text)
{
    out << '"';
    // The loop variable must be unsigned: as a negative char, a byte of a UTF-8 sequence would
    // pass the test for control characters. Bytes from 0x80 up are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out << "\\\"";
            break;
        case '\\':
            out << "\\\\";
            break;
        case '\n':
            out << "\\n";
            break;
        case '\t':
            out << "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out << escaped;
            } else {
                out << c;
            }
        }
    }
    out << '"';
}

void writeStrings(std::ostream& out, const std::vector<std::string>& texts)
{
    out << '[';
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) out << ", ";
        writeString(out, texts[i]);
    }
    out << ']';
}

// Weights are thousandths; "1.500" is a JSON number as it is.
void writeWeight(std::ostream& out, uint64_t weight)
{
    out << weight / 1000;
    if (weight % 1000) {
        char fraction[8];
        // The zero padding carries the value: 2050 prints "2" and then ".050", where an unpadded
        // 50 would read as 2.50. A weight of 3000 has no remainder and prints as 3.
        snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(weight % 1000));
        out << fraction;
    }
}

void writeCost(std::ostream& out, const COST& cost)
{
    out << '[';
    for (unsigned i = 0; i < cost.levels(); ++i) {
        if (i) out << ", ";
        out << "{\"level\": " << cost.levelNumber(i) << ", \"weight\": ";
        writeWeight(out, cost.weights[i]);
        out << '}';
    }
    out << ']';
}

std::vector<std::string> atomsOf(const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    // A local stream is used because std::cout leads to the discarded buffer while recording is
    // on.
    std::ostringstream text;
    printModel(text, interpret, ginterpret);
    return SplitAtomList(text.str());
}

bool anyOptimalCost()
{
    // Sets without a cost are passed over even when their optimal flag is true, since the flag
    // says nothing about an optimum there.
    for (const JSON_ANSWER_SET& a : answerSets)
        if (a.hasCost && a.optimal) return true;
    return false;
}

const char* resultOf(int status)
{
    // Stops are tested before the general non-zero case, which would otherwise report them as
    // errors.
    bool stopped = status == STATUS_TIME_LIMIT || status == STATUS_INTERRUPTED || status == STATUS_TERMINATED;
    // A stopped run can still claim "satisfiable" if it had recorded an answer set or a witness,
    // or if QueryI is set. It cannot claim "unsatisfiable", because the search did not finish.
    if (stopped) return answerSets.empty() && !hasWitness && !QueryI ? "unknown" : "satisfiable";
    if (status != 0) return "error";
    if (isQueryFrontend(OptionFrontend)) return "answered";
    if (answerSets.empty()) return "unsatisfiable";
    return anyOptimalCost() ? "optimum found" : "satisfiable";
}

const char* stopReason(int status)
{
    switch (status) {
    case STATUS_TIME_LIMIT:
        return "time limit";
    case STATUS_INTERRUPTED:
        return "interrupt";
    case STATUS_TERMINATED:
        return "termination";
    default:
        return nullptr;
    }
}

// The query part: the query as written, and for a ground query whether it
// holds (with its witness or counterexample), else the tuples of answers.
void writeQuery(std::ostream& out, int status)
{
    out << ",\n  \"query\": {\"reasoning\": \"" << (OptionFrontend == FRONTEND_BRAVE ? "brave" : "cautious")
        << "\", \"text\": ";
    writeString(out, Query ? QueryAsWritten(*Query, QueryOrigin) : "");
    // An interrupted search gives a bound on the answers of a query with
    // variables: from below for brave reasoning, from above for cautious.
    bool partial = StoppedStatus(status) && !IsQueryGround && QueryI;
    // Any other unfinished run, such as an interrupted ground query, gets only the reasoning mode
    // and the query text.
    if (status != 0 && !partial) {
        out << '}';
        return;
    }
    if (partial) out << ", \"bound\": \"" << (OptionFrontend == FRONTEND_BRAVE ? "lower" : "upper") << '"';
    if (IsQueryGround && !partial) {
        bool brave = OptionFrontend == FRONTEND_BRAVE;
        // A witness proves a brave query and refutes a cautious one. So brave with a witness and
        // cautious without one give true, and the other two combinations give false.
        out << ", \"holds\": " << (hasWitness == brave ? "true" : "false");
        if (hasWitness) {
            out << ", \"witness\": ";
            writeStrings(out, witness);
        }
    } else {
        out << ", \"answers\": [";
        std::ostringstream lines;
        if (QueryI) printQueryI(lines, I, QueryI.get());
        std::istringstream in(lines.str());
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            if (!first) out << ", ";
            first = false;
            // Each printed line is one tuple. The added braces are the ones SplitAtomList strips,
            // so braces belonging to the line itself survive; an empty line becomes [].
            writeStrings(out, SplitAtomList("{" + line + "}"));
        }
        out << ']';
    }
    out << '}';
}

void writeAnswerSets(std::ostream& out)
{
    out << ",\n  \"answer_sets\": [";
    for (size_t i = 0; i < answerSets.size(); ++i) {
        const JSON_ANSWER_SET& a = answerSets[i];
        out << (i ? ",\n    " : "\n    ") << "{\"atoms\": ";
        writeStrings(out, a.atoms);
        if (a.hasCost) {
            out << ", \"cost\": ";
            writeCost(out, a.cost);
            out << ", \"optimal\": " << (a.optimal ? "true" : "false");
        }
        out << '}';
    }
    out << (answerSets.empty() ? "]" : "\n  ]");
}

}  // namespace

bool JsonOutputOn() { return on; }

void StartJsonOutput()
{
    on = true;
    started = std::chrono::steady_clock::now();
    // Flushing has to come before the swap, so that earlier text still reaches the real output.
    FlushOutput();
    realOutput = std::cout.rdbuf(discarded.rdbuf());
    DocumentExitHook = WriteJsonDocument;
}

void JsonRecordAnswerSet(const INTERPRET* interpret, const GINTERPRET* ginterpret, const COST* cost, bool optimal)
{
    // Emptying the buffer at every record keeps the unwanted text from piling up over a long
    // enumeration. std::cout stays attached to the same buffer.
    discarded.str(std::string());
    JSON_ANSWER_SET a;
    a.atoms = atomsOf(interpret, ginterpret);
    // Without a cost, the document shows neither "cost" nor "optimal" for this set.
    if (cost) {
        a.hasCost = true;
        a.cost = *cost;
    }
    a.optimal = optimal;
    answerSets.push_back(std::move(a));
}

void JsonRecordQueryWitness(const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    discarded.str(std::string());
    hasWitness = true;
    witness = atomsOf(interpret, ginterpret);
}

void WriteJsonDocument(int status)
{
    if (!on) return;
    // Cleared first, so a second call returns at once and JsonOutputOn is false from here on.
    on = false;
    std::cout.rdbuf(realOutput);
    std::ostream& out = std::cout;
    out << "{\n  \"result\": \"" << resultOf(status) << "\",\n  \"complete\": "
        << (status == 0 ? "true" : "false");
    if (const char* reason = stopReason(status)) out << ",\n  \"stopped_by\": \"" << reason << '"';
    if (isQueryFrontend(OptionFrontend)) writeQuery(out, status);
    else writeAnswerSets(out);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char time[32];
    snprintf(time, sizeof time, "%.6f", seconds);
    out << ",\n  \"time\": {\"total\": " << time << "}\n}\n";
}

std::vector<std::string> SplitAtomList(const std::string& text)
{
    std::vector<std::string> atoms;
    // The size test also protects front() and back() from an empty string. Text without outer
    // braces is split as a whole.
    size_t begin = text.size() >= 2 && text.front() == '{' ? 1 : 0;
    size_t end = text.size() >= 2 && text.back() == '}' ? text.size() - 1 : text.size();
    std::string atom;
    int depth = 0;
    bool quoted = false;
    for (size_t i = begin; i < end; ++i) {
        char c = text[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // Only commas at depth 0 separate atoms: "{a, p(1, 2)}" gives "a" and "p(1, 2)".
            // Parentheses inside quotes are not counted, because the quoted branch comes first.
            --depth;
        } else if (c == ',' && depth == 0 && i + 1 < end && text[i + 1] == ' ') {
            // Both the comma and a following blank are required, so "a,b" stays in one piece. The
            // extra increment skips the blank, and continue keeps the comma out of the next atom.
            atoms.push_back(atom);
            atom.clear();
            ++i;
            continue;
        }
        atom += c;
    }
    // The last atom has no separator after it. The test makes "{}" yield an empty list instead of
    // one empty atom.
    if (!atom.empty()) atoms.push_back(atom);
    return atoms;
}
