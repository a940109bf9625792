// The grammar of ".plan" files, read by recursive descent: declaration
// sections (actions, fluents), statement sections (initially, always) and
// the goal. A syntax error is reported once and ends the reading of the
// file; the semantic checks of plan_statements report and go on.
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/term.h"
#include "frontends/plan.h"
#include "frontends/plan_scanner.h"
#include "frontends/plan_statements.h"

namespace {

// Turns the tokens of PLAN_SCANNER into calls of the process and statement functions, which record
// the problem in Plan. parseFile() loops over section(), which hands over to declaration(),
// statement() or goal(); these gather atoms and literals as texts through literalList(), atom()
// and term(). One token of look-ahead drives every choice. Errors travel through the flag failed
// rather than exceptions, so a reader may return a half-filled result, and the caller has to test
// the flag before it records anything.
class PLAN_PARSER {
public:
    explicit PLAN_PARSER(std::string text) : scanner(std::move(text)) {}
    void parseFile();

private:
    // The look-ahead token is scanned only when asked for, so that the
    // line of a message is the line of the token that ended the statement.
    const PlanToken& peek()
    {
        if (!lookahead) lookahead = scanner.next();
        return *lookahead;
    }
    PLAN_TOKEN kind() { return peek().kind; }
    // Returns a copy, because the reference from peek() points into the look-ahead that is cleared
    // here.
    PlanToken take()
    {
        PlanToken t = peek();
        lookahead.reset();
        return t;
    }
    bool accept(PLAN_TOKEN k)
    {
        if (kind() != k) return false;
        take();
        return true;
    }
    // Only raises the flag: the caller runs on until it tests failed itself.
    void expect(PLAN_TOKEN k)
    {
        if (!accept(k)) failed = true;
    }

    bool section();
    void declaration();
    void statement();
    void goal();
    std::optional<std::string> costValue();
    KLITERALS literalList();
    bool startsLiteral();
    KLITERAL literal();
    KATOM atom();
    void termList(std::vector<std::string>& terms);
    std::string term();
    std::string number();
    KATOM builtinAfterTerm(const std::string& left);

    PLAN_SCANNER scanner;
    std::optional<PlanToken> lookahead;
    // Once set it stays set; every loop stops on it and parseFile() turns it into the one message.
    bool failed = false;
    // True only from "costs" to the end of its where list. term() reads it to refuse "time" in
    // other places, a requires list included, as that is read before the flag is raised.
    bool timeAllowed = false;
};

// Relies on the order of PLAN_TOKEN, where PT_EQ to PT_GE stand together. A single "=" is
// PT_EQUAL, outside that range, as it introduces a sum or product.
bool isComparison(PLAN_TOKEN k) { return k >= PT_EQ && k <= PT_GE; }
bool isArithmetic(PLAN_TOKEN k) { return k == PT_PLUS || k == PT_TIMES; }

void PLAN_PARSER::parseFile()
{
    while (!failed && kind() != PT_END) {
        if (!section()) failed = true;
    }
    if (failed) parseError("syntax error");
}

bool PLAN_PARSER::section()
{
    switch (kind()) {
    case PT_ACTIONS:
    case PT_FLUENTS:
        Plan.declType = take().kind == PT_FLUENTS ? 1 : 0;
        expect(PT_COLON);
        // At least one declaration must follow the colon; an empty section fails in atom().
        do declaration();
        while (!failed && (kind() == PT_IDENT || kind() == PT_NEG));
        return !failed;
    case PT_INITIALLY:
    case PT_ALWAYS:
        Plan.init = take().kind == PT_INITIALLY;
        expect(PT_COLON);
        // A statement opens with a name, a sign or a keyword from PT_CAUSED to PT_SECUREPLAN,
        // except the five in that range that only continue one. A new statement keyword has to be
        // placed inside the range, or the section ends before it.
        do {
            statement();
            expect(PT_DOT);
        } while (!failed && (kind() == PT_IDENT || kind() == PT_NEG || (kind() >= PT_CAUSED && kind() <= PT_SECUREPLAN &&
                                                                        kind() != PT_IF && kind() != PT_AFTER &&
                                                                        kind() != PT_REQUIRES && kind() != PT_COSTS &&
                                                                        kind() != PT_WHERE)));
        return !failed;
    case PT_GOAL:
        take();
        expect(PT_COLON);
        goal();
        return !failed;
    default:
        return false;
    }
}

void PLAN_PARSER::declaration()
{
    KATOM declared = atom();
    KLITERALS requirements, where;
    std::optional<std::string> cost;
    if (accept(PT_REQUIRES)) requirements = literalList();
    if (!failed && accept(PT_COSTS)) {
        // Reported without raising failed, so the rest of the declaration is still read and
        // checked.
        if (OptionFrontend == FRONTEND_PLANNING_C) parseError("Costs not allowed inPlanning Language C");
        timeAllowed = true;
        std::optional<std::string> value = costValue();
        std::string level = "1";
        if (accept(PT_COLON)) {
            std::optional<std::string> explicitLevel = costValue();
            if (explicitLevel) level = *explicitLevel;
            Plan.costLevelsUsed = true;
        }
        // The cost is kept as "value:level", with level 1 when none is written: "costs 3" gives
        // "3:1" and "costs X:2" gives "X:2". A value already reported as wrong counts as 0.
        cost = value.value_or("0") + ":" + level;
        if (accept(PT_WHERE)) where = literalList();
        timeAllowed = false;
    }
    expect(PT_DOT);
    if (!failed) processDecl(declared, requirements, cost, where);
}

// "time", a number, or a variable.
std::optional<std::string> PLAN_PARSER::costValue()
{
    // "T$1" is the variable that stands for the time. The scanner takes no "$" into an unquoted
    // name, so no variable of the user can clash with it.
    if (accept(PT_TIME)) return std::string("T$1");
    if (kind() == PT_NUMBER || kind() == PT_MAXINT) return number();
    if (kind() == PT_IDENT) {
        std::string name = take().text;
        // Variables begin with a capital. A quoted name begins with its quote and is refused here
        // too.
        if (!std::isupper(static_cast<unsigned char>(name[0]))) {
            parseError("Action costs or cost levels should be 'time', a number, or a variable");
            return std::nullopt;
        }
        return name;
    }
    failed = true;
    return std::nullopt;
}

void PLAN_PARSER::statement()
{
    KLITERALS ifPart, afterPart;
    // The optional "if B", "after A" tail; tells whether "after" was there.
    auto conditions = [&]() {
        // Told apart from an empty afterPart, since "after" may be followed by no literal at all
        // and executable and nonexecutable refuse the word itself.
        bool afterGiven = false;
        if (accept(PT_IF)) ifPart = literalList();
        if (!failed && accept(PT_AFTER)) {
            afterGiven = true;
            afterPart = literalList();
        }
        return afterGiven;
    };
    switch (kind()) {
    case PT_CAUSED: {
        take();
        std::optional<KATOM> head;
        // "false" leaves the head empty, which reaches statementCaused() as a null pointer and
        // makes the rule a constraint.
        if (!accept(PT_FALSE)) head = atom();
        conditions();
        if (!failed) statementCaused(head ? &*head : nullptr, ifPart, afterPart);
        return;
    }
    case PT_NONEXECUTABLE: {
        take();
        KLITERALS actions = literalList();
        bool afterGiven = conditions();
        if (!failed) statementNonexecutable(actions, ifPart, afterGiven);
        return;
    }
    case PT_FORBIDDEN:
        take();
        // The literals follow "forbidden" directly, without "if", so conditions() does not fit
        // here.
        ifPart = literalList();
        if (!failed && accept(PT_AFTER)) afterPart = literalList();
        if (!failed) statementForbidden(ifPart, afterPart);
        return;
    case PT_EXECUTABLE: {
        take();
        KATOM action = atom();
        bool afterGiven = conditions();
        if (!failed) statementExecutable(action, ifPart, afterGiven);
        return;
    }
    case PT_INERTIAL: {
        take();
        KLITERALS fluents = literalList();
        conditions();
        if (!failed) statementInertial(fluents, ifPart, afterPart);
        return;
    }
    case PT_TOTAL: {
        take();
        KATOM fluent = atom();
        conditions();
        if (!failed) statementTotal(fluent, ifPart, afterPart);
        return;
    }
    case PT_DEFAULT: {
        take();
        KLITERALS literals = literalList();
        if (!failed) statementDefault(literals);
        return;
    }
    case PT_NOCONCURRENCY:
        take();
        statementNoConcurrency();
        return;
    case PT_SECUREPLAN:
        take();
        statementSecurePlan();
        return;
    case PT_IDENT:
    case PT_NEG: {
        // A bare atom is a fact, recorded as a caused rule with two empty bodies.
        KATOM head = atom();
        if (!failed) statementCaused(&head, {}, {});
        return;
    }
    default:
        failed = true;
    }
}

void PLAN_PARSER::goal()
{
    KLITERALS literals = literalList();
    expect(PT_QUESTION);
    // -1 tells processGoal() that no length was written; "f ? (3)" passes 3.
    int length = -1;
    if (!failed && accept(PT_LPAREN)) {
        if (kind() != PT_NUMBER) {
            failed = true;
            return;
        }
        // Cannot overflow, as the scanner refuses numerals of more than nine digits. The length
        // bypasses number(), so it is neither checked against MaxInteger nor counted in
        // MaxIntegerSeen.
        length = std::stoi(take().text);
        expect(PT_RPAREN);
    }
    if (!failed) processGoal(literals, length);
}

bool PLAN_PARSER::startsLiteral()
{
    PLAN_TOKEN k = kind();
    return k == PT_NOT || k == PT_NEG || k == PT_IDENT || k == PT_NUMBER || k == PT_ANONYMOUS || k == PT_TIME ||
           k == PT_MAXINT || k == PT_INT || k == PT_SUCC || isComparison(k) || isArithmetic(k);
}

// An empty list is no error: when the next token cannot open a literal, nothing is consumed and
// the caller decides whether that token fits. After a comma, however, a literal must follow.
KLITERALS PLAN_PARSER::literalList()
{
    KLITERALS literals;
    if (failed || !startsLiteral()) return literals;
    literals.push_back(literal());
    while (!failed && accept(PT_COMMA)) literals.push_back(literal());
    return literals;
}

KLITERAL PLAN_PARSER::literal()
{
    KLITERAL result;
    if (accept(PT_NOT)) {
        if (OptionFrontend == FRONTEND_PLANNING_C) parseError("Negation as failure not allowed in Planning Language C");
        result.naf = true;
        // Only an atom may follow "not". In "not X < Y" the atom ends at X and the "<" is left
        // over, which fails in the caller.
        result.atom = atom();
        return result;
    }
    PLAN_TOKEN k = kind();
    if (k == PT_NEG) {
        result.atom = atom();
    } else if (k == PT_INT || k == PT_SUCC || isComparison(k) || isArithmetic(k)) {
        // Prefix forms: #int(A), #succ(A,B), <(A,B), +(A,B,C).
        result.atom.predicateName = take().text;
        expect(PT_LPAREN);
        if (!failed) termList(result.atom.params);
        expect(PT_RPAREN);
        // #int takes one argument, a comparison or #succ two, a sum or product three; another
        // count is a syntax error.
        size_t wanted = k == PT_INT ? 1 : isArithmetic(k) ? 3 : 2;
        if (result.atom.params.size() != wanted) failed = true;
    } else if (k == PT_IDENT) {
        // The name has to be taken before the next token can be seen, and that token decides: "("
        // makes an atom with arguments, an operator makes the name the left term of a built-in,
        // and otherwise it is an atom without arguments.
        std::string name = take().text;
        if (kind() == PT_LPAREN) {
            take();
            result.atom.predicateName = name;
            termList(result.atom.params);
            expect(PT_RPAREN);
        } else if (isComparison(kind()) || kind() == PT_EQUAL) {
            result.atom = builtinAfterTerm(name);
        } else {
            result.atom.predicateName = name;
        }
    } else {
        // A number, "_", "time" or #maxint is no literal by itself, so an operator must follow.
        result.atom = builtinAfterTerm(term());
    }
    return result;
}

// "left op right" or "left = a op b" (the sum or product of a and b).
KATOM PLAN_PARSER::builtinAfterTerm(const std::string& left)
{
    KATOM builtin;
    PLAN_TOKEN k = kind();
    if (isComparison(k)) {
        builtin.predicateName = take().text;
        builtin.params = {left, term()};
    } else if (accept(PT_EQUAL)) {
        std::string a = term();
        if (!isArithmetic(kind())) {
            failed = true;
            return builtin;
        }
        builtin.predicateName = take().text;
        std::string b = term();
        // The result goes last, as in the prefix form: "X = A + B" becomes +(A,B,X).
        builtin.params = {a, b, left};
    } else {
        failed = true;
    }
    return builtin;
}

KATOM PLAN_PARSER::atom()
{
    KATOM result;
    result.negative = accept(PT_NEG);
    if (kind() != PT_IDENT) {
        failed = true;
        return result;
    }
    result.predicateName = take().text;
    // Parentheses need at least one term, so "f()" is a syntax error.
    if (accept(PT_LPAREN)) {
        termList(result.params);
        expect(PT_RPAREN);
    }
    return result;
}

void PLAN_PARSER::termList(std::vector<std::string>& terms)
{
    terms.push_back(term());
    while (!failed && accept(PT_COMMA)) terms.push_back(term());
}

// Terms are flat: a name is never followed by arguments of its own, so "f(g(X))" fails at the
// inner parenthesis. After a failure no further token is read.
std::string PLAN_PARSER::term()
{
    if (failed) return "";
    switch (kind()) {
    case PT_IDENT:
        return take().text;
    case PT_NUMBER:
    case PT_MAXINT:
        return number();
    case PT_ANONYMOUS:
        take();
        return "_";
    case PT_TIME:
        take();
        if (!timeAllowed) parseError("Keyword 'time' not allowed here");
        return "T$1";
    default:
        failed = true;
        return "";
    }
}

std::string PLAN_PARSER::number()
{
    PlanToken t = take();
    if (t.kind == PT_MAXINT) {
        // A negative MaxInteger means that no bound was set. The "0" merely lets reading go on
        // after the message.
        if (MaxInteger < 0) {
            parseError("#maxint used but no upper integer bound (option -N) given");
            return "0";
        }
        return std::to_string(MaxInteger);
    }
    int value = std::stoi(t.text);
    if (MaxInteger >= 0 && value > MaxInteger) parseError("number outside of given integer range");
    if (value > MaxIntegerSeen) MaxIntegerSeen = value;
    // Printing the value again drops leading zeros, so "007" and "7" give the same text.
    return std::to_string(value);
}

}  // namespace

void ReadPlanFile(std::istream& in)
{
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. The iterators skip no white space, so the scanner sees each newline it has to
    // count.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the section flag is reset; names, statements and the goal of an earlier call stay in
    // Plan.
    Plan.init = false;
    PLAN_PARSER parser(std::move(text));
    parser.parseFile();
}
