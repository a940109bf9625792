// Statements of the main language: rules, facts and range facts, strict
// rules, constraints, weak constraints with their weights, the query,
// #maxint, object definitions; and the recovery from syntax errors.
#include <iostream>
#include <memory>

#include "base/messages.h"
#include "base/options.h"
#include "core/objects.h"
#include "core/program.h"
#include "parser/grammar.h"
#include "parser/statements.h"

static bool isVariableName(const std::string& text) { return !text.empty() && text[0] >= 'A' && text[0] <= 'Z'; }

const TOKEN& PARSER::peek()
{
    if (!haveLookahead) {
        lookahead = scanner.next();
        haveLookahead = true;
    }
    return lookahead;
}

void PARSER::shift()
{
    haveLookahead = false;
    shiftedEnd = lookahead.end;
    shiftedLine = lookahead.line;
    // Variables and aggregates print differently once stored: such a
    // statement keeps its text. (takeText has moved an identifier's text
    // out already and checks it itself.)
    int k = lookahead.kind;
    if (k == ANON || (k >= AGG_ANY && k <= AGG_TIMES) || (k == ID && isVariableName(lookahead.text)))
        statementWantsText = true;
    if (errorStatus > 0) --errorStatus;
}

bool PARSER::accept(int tokenKind)
{
    if (kind() != tokenKind) return false;
    shift();
    return true;
}

std::string PARSER::takeText()
{
    peek();
    if (lookahead.kind == ID && isVariableName(lookahead.text)) statementWantsText = true;
    std::string text = std::move(lookahead.text);
    shift();
    return text;
}

void PARSER::parseProgram()
{
    while (!aborted && kind() != END_OF_INPUT) {
        beginStatement();
        bool parsed = parseStatement();
        endStatement();
        if (!parsed && !aborted) recoverFromError();
    }
    CurrentOID = 0;
    LocalVariables.reset();
}

// The partial statement is dropped. The token that showed the error is
// kept if a statement can begin with it; right after an error (no token
// shifted since) it is discarded. Errors are reported again only after
// three tokens were shifted.
void PARSER::recoverFromError()
{
    if (errorStatus == 0) yyerror("syntax error");
    else if (errorStatus == 3 && kind() != END_OF_INPUT) haveLookahead = false;
    ++parser_errors;
    errorStatus = 3;
    CurrentOID = 0;
    LocalVariables.reset();
}

void PARSER::beginStatement()
{
    peek();
    statementBegin = lookahead.begin;
    statementWantsText = false;
    statementTextSettled = false;
    scanner.keepTextFrom(statementBegin);
    BeginStatement();
}

void PARSER::endStatement()
{
    scanner.keepTextFrom(SIZE_MAX);
    ORIGIN_INDEX origin = EndStatement();
    if (origin == NO_ORIGIN || statementTextSettled) return;
    std::string text;
    if (statementWantsText) text = TidyStatementText(scanner.textBetween(statementBegin, shiftedEnd));
    FinishStatementOrigin(origin, shiftedLine, text);
}

void PARSER::settleStatementText()
{
    ORIGIN_INDEX origin = CurrentStatementOrigin();
    if (origin == NO_ORIGIN) return;
    std::string text;
    if (statementWantsText) text = TidyStatementText(scanner.textBetween(statementBegin, shiftedEnd));
    FinishStatementOrigin(origin, shiftedLine, text);
    statementTextSettled = true;
}

void PARSER::memoryExhausted()
{
    yyerror("memory exhausted");
    ++parser_errors;
    aborted = true;
}

bool PARSER::parseStatement()
{
    switch (kind()) {
    case IMPORT: return parseImport();
    case EXPORT: return parseExport(false);
    case EXPORT_QUERY_RESULT: return parseExport(true);
    case CONS: return parseConstraint();
    case WCONS: return parseWeakConstraint();
    default: break;
    }
    ITEM item;
    if (!parseItem(item, TOP_LEVEL | RANGE_ALLOWED)) return false;
    switch (item.what) {
    case ITEM_KIND::OBJECT: return parseObject(item.name);
    case ITEM_KIND::RANGE: return finishRangeRule(item.name, item.from, item.to);
    case ITEM_KIND::MAXINT_DEFINITION:
        shift();  // the DOT
        maxintStatement(item.to);
        LocalVariables.reset();
        return true;
    case ITEM_KIND::ATOM:
        if (kind() == COMMA || kind() == QUERY_MARK) return parseQuery(std::move(item.literal));
        return parseRuleAfterHeadAtom(std::move(item.literal.atom));
    default: return parseQuery(std::move(item.literal));
    }
}

bool PARSER::parseObjectStatement()
{
    switch (kind()) {
    case CONS: return parseConstraint();
    case WCONS: return parseWeakConstraint();
    default: break;
    }
    ITEM item;
    if (!parseItem(item, RANGE_ALLOWED | HEAD_ONLY)) return false;
    if (item.what == ITEM_KIND::RANGE) return finishRangeRule(item.name, item.from, item.to);
    return parseRuleAfterHeadAtom(std::move(item.literal.atom));
}

// name [: parent, ...] { statements }. The object becomes current once its
// parents are read; the closing brace returns to the default object.
bool PARSER::parseObject(const std::string& name)
{
    std::unique_ptr<std::vector<unsigned>> parents;
    if (accept(COLON)) {
        parents.reset(new std::vector<unsigned>);
        do {
            if (!isIdent()) return false;
            newOIDindex(parents.get(), takeText().c_str());
        } while (accept(COMMA));
    }
    newObjectID(name.c_str(), parents.release());
    if (!accept(CURLY_OPEN)) return false;
    while (kind() != CURLY_CLOSE) {
        beginStatement();
        bool parsed = parseObjectStatement();
        endStatement();
        if (!parsed) return false;
    }
    shift();
    CurrentOID = 0;
    return true;
}

bool PARSER::parseRuleAfterHeadAtom(ATOM first)
{
    RULE rule;
    rule.head.push_back(std::move(first));
    while (kind() == OR || kind() == BAR || kind() == SEMICOLON) {
        shift();
        ATOM next;
        if (!parseHeadAtom(next)) return false;
        rule.head.push_back(std::move(next));
    }
    if (accept(CONS) && kind() != DOT && kind() != EXCLAMATION) {
        BODY_BUILDER body;
        if (!parseBody(body)) return false;
        rule.body = body.takeConjunction();
        standardizeBody(rule.body);
    }
    return finishRule(rule);
}

// "rule." or the strict "rule!", which belongs to the global program
// whatever object is being defined.
bool PARSER::finishRule(RULE& rule)
{
    if (accept(DOT)) {
        newRule(rule);
        return true;
    }
    if (accept(EXCLAMATION)) {
        unsigned object = CurrentOID;
        CurrentOID = 0;
        newRule(rule);
        CurrentOID = object;
        StrictRulesExist = true;
        return true;
    }
    return false;
}

// p(A..B) is the rule p(_0) :- #int(_0), _0 >= A, _0 <= B. Its variable is
// not taken from the statement's table.
bool PARSER::finishRangeRule(const std::string& name, const TERM& from, const TERM& to)
{
    arithmeticUsed();
    TERM x = TERM::variable(0);
    TERMS headArgs{x};
    RULE rule;
    rule.head.emplace_back(name, &headArgs, PREDICATE_NAMES::UNDEF);
    BODY_BUILDER body;
    body.add(LITERAL(ATOM(BI_INT, TERMS{x}), false));
    body.add(LITERAL(ATOM(BI_GE, TERMS{x, from}), false));
    body.add(LITERAL(ATOM(BI_LE, TERMS{x, to}), false));
    rule.body = body.takeConjunction();
    return finishRule(rule);
}

bool PARSER::parseConstraint()
{
    shift();  // :-
    BODY_BUILDER builder;
    if (!parseBody(builder) || !accept(DOT)) return false;
    CONJUNCTION body = builder.takeConjunction();
    standardizeBody(body);
    newConstraint(body);
    return true;
}

bool PARSER::parseWeakConstraint()
{
    shift();  // :~
    BODY_BUILDER builder;
    if (!parseBody(builder) || !accept(DOT)) return false;
    // Without brackets the statement ends at its full stop, although the
    // token after it was read to see that: messages name the full stop's
    // line.
    unsigned endLine = parser_line;
    bool formatOk = true;
    TERM weight, level;
    if (!parseWeightLevel(formatOk, weight, level, endLine)) return false;
    unsigned scannedLine = parser_line;
    parser_line = endLine;
    CONJUNCTION body = builder.takeConjunction();
    standardizeBody(body);
    std::pair<TERM, TERM> weightAndLevel{weight, level};
    newWeakConstraint(body, formatOk ? &weightAndLevel : nullptr);
    parser_line = scannedLine;
    return true;
}

// Nothing, [:Level], [Weight:] or [Weight:Level]; every weak constraint of
// the run must use the form of the first one. Absent parts are 1 (the
// weight in thousandths).
bool PARSER::parseWeightLevel(bool& formatOk, TERM& weight, TERM& level, unsigned& endLine)
{
    int format = 1;
    weight = TERM::integer(1000);
    level = TERM::integer(1);
    if (accept(WEIGHT_OPEN)) {
        if (accept(COLON)) {
            if (!parseLevel(level)) return false;
            format = 2;
        } else {
            if (!parseWeight(weight) || !accept(COLON)) return false;
            format = 3;
            if (kind() != WEIGHT_CLOSE) {
                if (!parseLevel(level)) return false;
                format = 4;
            }
        }
        if (!accept(WEIGHT_CLOSE)) return false;
        endLine = parser_line;
    }
    unsigned scannedLine = parser_line;
    parser_line = endLine;
    if (WeightFormat == 0) WeightFormat = format;
    formatOk = WeightFormat == format;
    if (!formatOk) parseError("Weak constraint has different weight-format than others");
    parser_line = scannedLine;
    return true;
}

// A variable, a constant (rejected later), or a number with up to three
// decimals kept as thousandths: 2.5 is 2500, 2.05 is 2050.
bool PARSER::parseWeight(TERM& weight)
{
    if (isIdent()) {
        weight = identTerm(takeText());
        return true;
    }
    if (kind() != NUMBER) return false;
    int64_t value = std::stoll(takeText()) * 1000;
    if (accept(DOT)) {
        if (kind() != NUMBER) return false;
        std::string decimals = takeText();
        if (decimals.size() > 3) {
            yyerror("Number has more precision than supported. Truncated");
            decimals.resize(3);
        }
        decimals.resize(3, '0');
        value += std::stoll(decimals);
    }
    weight = TERM::integer(value);
    return true;
}

bool PARSER::parseLevel(TERM& level)
{
    if (isIdent()) {
        level = identTerm(takeText());
        return true;
    }
    if (kind() != NUMBER) return false;
    level = TERM::integer(std::stoll(takeText()));
    return true;
}

bool PARSER::parseQuery(LITERAL first)
{
    BODY_BUILDER body;
    body.add(std::move(first));
    while (accept(COMMA)) {
        LITERAL next;
        if (!parseLiteral(next)) return false;
        body.add(std::move(next));
    }
    if (!accept(QUERY_MARK)) return false;
    settleStatementText();  // "Query ... replaces ..." shows it
    newQuery(body.takeConjunction());
    return true;
}

void PARSER::maxintStatement(const TERM& value)
{
    if (MaxInteger != -1) {
        yyerror("Cannot redefine #maxint. Ignoring this definition");
    } else if (value.isInt()) {
        MaxInteger = static_cast<int>(value.getInt());
        if (MaxInteger < MaxIntegerSeen)
            parseError("#maxint must not be less than the maximum integer (" + std::to_string(MaxIntegerSeen) +
                       ") occurring in input");
    } else {
        parseError("syntax error in #maxint statement");
    }
}
