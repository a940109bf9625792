// Helpers for the parser tests: read a program from text into fresh
// program stores, capture what was written, and print the stores.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "base/messages.h"
#include "core/program.h"
#include "parser/parser.h"

struct PARSE_RESULT {
    std::string out;  // standard output
    std::string err;  // error stream
};

// Reads `text` as the user file t.lp (or as generated text when internal).
inline PARSE_RESULT parseProgramText(const std::string& text, bool internal = false)
{
    ResetParsedProgram();
    ParserStateInternal = internal;
    parser_file = "t.lp";
    parser_line = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::istringstream in(text);
    ParseMainInput(in);
    PARSE_RESULT r;
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    ParserStateInternal = true;
    return r;
}

// Every store, one statement per line: facts as "p(a).", then rules,
// constraints, weak constraints, and "?- query".
inline std::string storedProgram()
{
    std::ostringstream s;
    // Facts in text order: the store's own order follows the ids of the
    // constants, which depend on the tests that ran before in the process.
    std::vector<std::string> facts;
    EDB.forEach([&](const ATOM& a) {
        std::ostringstream fact;
        fact << a << ".\n";
        facts.push_back(fact.str());
    });
    std::sort(facts.begin(), facts.end());
    for (const std::string& fact : facts) s << fact;
    for (const RULE& r : IDB) {
        printRule(s, r);
        s << '\n';
    }
    for (const CONSTRAINT& c : Constraints) {
        printConstraint(s, c);
        s << '\n';
    }
    for (const WEAKCONSTRAINT& w : WConstraints) {
        printWeakConstraint(s, w);
        s << '\n';
    }
    if (Query) {
        s << "?- ";
        printConjunction(s, *Query);
        s << '\n';
    }
    return s.str();
}
