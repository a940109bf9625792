// Fuzz target `differential`: bytes become a small valid program
// (program_from_bytes.h), which is answered by both search engines; their
// sets of answer sets (with costs) must agree. A program without
// aggregates is also printed with -instantiate and the printout answered
// again: it must have the same answer sets. Each run is a whole run of the
// driver in a forked child with the program on standard input, so every
// run starts from a fresh process state. A crash, a sanitizer report, an
// internal error or a disagreement aborts with the program and the outputs.
#include <cctype>
#include <cstdint>
#include <set>
#include <string>

#include "child_run.h"
#include "program_from_bytes.h"

namespace {

// The answer sets of a run as sorted atom lists, each with its cost line
// when withCosts; atoms of generated predicates (predN, visible once an
// instantiation is read back) are left out when dropGenerated.
std::set<std::string> answerSets(const std::string& out, bool withCosts, bool dropGenerated)
{
    std::set<std::string> sets;
    std::string last;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.rfind("Cost ", 0) == 0) {
            if (withCosts && !last.empty()) {
                sets.erase(last);
                sets.insert(last + " " + line);
            }
            continue;
        }
        if (line.rfind("Best model: ", 0) == 0) line = line.substr(12);
        if (line.empty() || line[0] != '{') continue;
        // Atoms have at most one argument, so ", " separates atoms only.
        std::multiset<std::string> atoms;
        std::string body = line.substr(1, line.size() - 2);
        for (size_t from = 0; from < body.size();) {
            size_t comma = body.find(", ", from);
            if (comma == std::string::npos) comma = body.size();
            std::string atom = body.substr(from, comma - from);
            bool generated = atom.size() > 4 && atom.rfind("pred", 0) == 0 && isdigit(atom[4]);
            if (!(dropGenerated && generated)) atoms.insert(atom);
            from = comma + 2;
        }
        last = "{";
        for (const std::string& atom : atoms) last += atom + ";";
        last += "}";
        sets.insert(last);
    }
    return sets;
}

// Options that must not change any answer set, tried one per input.
const char* const kNeutralOptions[] = {"-silent", "-O0", "-OGp-", "--noGUS", "-OR-", "-OGs-", "-OGo0",
                                       "-OGo2", "-OS", "-OMS-", "-OM-", "-OH-"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    std::string option = kNeutralOptions[data[0] % (sizeof kNeutralOptions / sizeof *kNeutralOptions)];
    bool readBackWithLookahead = data[0] & 0x80;
    GENERATED_PROGRAM program = programFromBytes(data + 1, size - 1);

    CHILD_RUN cdcl, lookahead;
    cdcl.args = {"-silent", option, "--search=cdcl", "--"};
    lookahead.args = {"-silent", option, "--search=lookahead", "--"};
    runDriverInChild(cdcl, program.text);
    checkChildStatus(cdcl, program.text);
    runDriverInChild(lookahead, program.text);
    checkChildStatus(lookahead, program.text);
    // Options of one engine warn under the other: the messages are compared
    // only when the run ends with an error.
    if (cdcl.status != lookahead.status || (cdcl.status != 0 && cdcl.err != lookahead.err))
        reportFinding("the engines end differently", program.text, {&cdcl, &lookahead});
    if (cdcl.status != 0) return 0;
    if (answerSets(cdcl.out, true, false) != answerSets(lookahead.out, true, false))
        reportFinding("the engines disagree", program.text, {&cdcl, &lookahead});
    if (program.aggregates) return 0;

    CHILD_RUN instantiation, readBack;
    instantiation.args = {"-silent", option, "-instantiate", "--"};
    runDriverInChild(instantiation, program.text);
    checkChildStatus(instantiation, program.text);
    if (instantiation.status != 0) reportFinding("the instantiation fails", program.text, {&cdcl, &instantiation});
    readBack.args = {"-silent", readBackWithLookahead ? "--search=lookahead" : "--search=cdcl", "--"};
    runDriverInChild(readBack, instantiation.out);
    checkChildStatus(readBack, instantiation.out);
    // Weak constraints that the facts violate are not printed: costs may
    // differ by a constant, the optimal answer sets may not.
    if (readBack.status != 0 || answerSets(readBack.out, false, true) != answerSets(cdcl.out, false, false))
        reportFinding("the instantiation read back has other answer sets", program.text,
                {&cdcl, &instantiation, &readBack});
    return 0;
}
