// The main grammar as a recursive-descent parser with one token of
// lookahead that is read only when a decision needs it, so a statement is
// stored (and its messages name its line) before the next token is
// scanned. A syntax error drops the statement being read; reading resumes
// at the next token that can begin a statement.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"
#include "parser/body_builder.h"
#include "parser/scanner.h"
#include "parser/standardize.h"

class PARSER {
public:
    explicit PARSER(std::istream& in) : scanner(in) {}
    void parseProgram();  // reads the whole input

private:
    // Tokens (grammar_statements.cpp).
    const TOKEN& peek();
    int kind() { return peek().kind; }
    void shift();                // consumes the lookahead
    bool accept(int tokenKind);  // shifts if the lookahead is of this kind
    bool isIdent() { return kind() == ID || kind() == OR; }
    std::string takeText();      // text of the lookahead, which is shifted

    // Statements (grammar_statements.cpp).
    bool parseStatement();
    // Around every statement: its origin, with the text as written when
    // it has variables or aggregates (messages show the user's names).
    void beginStatement();
    void endStatement();
    // Gives the statement's origin its text now (before the statement is
    // stored), for the messages printed as it is stored.
    void settleStatementText();
    bool parseObjectStatement();  // what may stand inside an object
    bool parseObject(const std::string& name);
    bool parseRuleAfterHeadAtom(ATOM first);
    bool finishRule(RULE& rule);
    bool finishRangeRule(const std::string& name, const TERM& from, const TERM& to);
    bool parseConstraint();
    bool parseWeakConstraint();
    bool parseWeightLevel(bool& formatOk, TERM& weight, TERM& level, unsigned& endLine);
    bool parseWeight(TERM& weight);
    bool parseLevel(TERM& level);
    bool parseQuery(LITERAL first);
    void maxintStatement(const TERM& value);
    void recoverFromError();
    void memoryExhausted();

    // Literals, atoms and terms (grammar_literals.cpp). The first item of
    // a statement decides what the statement is.
    enum ITEM_FLAGS : unsigned { TOP_LEVEL = 1, RANGE_ALLOWED = 2, NEGATED = 4, HEAD_ONLY = 8 };
    enum class ITEM_KIND { ATOM, LITERAL, RANGE, OBJECT, MAXINT_DEFINITION };
    struct ITEM {
        ITEM_KIND what = ITEM_KIND::LITERAL;
        LITERAL literal;   // the atom for ATOM
        std::string name;  // predicate of a range, name of an object
        TERM from, to;     // bounds of a range; to is #maxint's value for MAXINT_DEFINITION
    };
    bool parseItem(ITEM& item, unsigned flags);
    bool parseItemAfterName(ITEM& item, std::string name, unsigned flags);
    bool parseItemAfterNeg(ITEM& item, unsigned flags);
    bool parseItemAfterMaxint(ITEM& item, unsigned flags);
    bool parseLiteral(LITERAL& out);
    bool parseBody(BODY_BUILDER& body);
    bool parseHeadAtom(ATOM& out);
    bool parseArgumentList(TERMS& terms);  // after "(": terms may hold the first term already
    bool parseArguments(TERMS& terms, unsigned count);  // "(" exactly count terms ")"
    bool parseTermFirst(const TERM& first, bool simple, bool negated, LITERAL& out);
    bool parseAggregateFirst(bool negated, LITERAL& out);
    bool parseAggregate(int& type, TERMS& locals, std::vector<LITERAL>& conjunction);
    LITERAL makeAggregate(GUARD lower, GUARD upper, int type, TERMS& locals, std::vector<LITERAL>& conjunction,
                          bool negated);
    bool parsePrefixBuiltin(LITERAL& out);
    bool parseArithmeticAfterMaxint(const TERM& first, LITERAL& out);
    bool parseTerm(TERM& out, bool* simple = nullptr);
    TERM identTerm(const std::string& name);
    TERM numberTerm(const std::string& digits);
    TERM maxintTerm();
    void negatedTermMessages(unsigned count);
    void arithmeticUsed();

    // #import and #export (grammar_import.cpp).
    bool parseImport();
    bool parseExport(bool queryResult);
    bool expectText(std::string& out);
    bool expectQuoted(std::string& out, const char* what);

    SCANNER scanner;
    TOKEN lookahead;
    bool haveLookahead = false;
    // Tokens still to shift before syntax errors are reported again (3
    // right after an error).
    int errorStatus = 0;
    bool aborted = false;  // nesting too deep: the rest of the input is dropped
    unsigned aggregateDepth = 0;
    size_t statementBegin = 0;   // input offset of the statement's first token
    size_t shiftedEnd = 0;       // input offset after the last token shifted
    unsigned shiftedLine = 0;    // and its line
    bool statementWantsText = false;
    bool statementTextSettled = false;
};

// Aggregates nested deeper than this end the input with "memory exhausted"
// instead of exhausting the stack.
constexpr unsigned MAX_AGGREGATE_NESTING = 200;
