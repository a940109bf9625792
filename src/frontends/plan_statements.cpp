// The semantic actions of the .plan parser. Each statement of the action
// language is recorded as one or more K rules (caused head if B after A);
// errors are reported with the current line and counted, and reading goes on.
#include "frontends/plan_statements.h"

#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "base/options.h"

namespace {

// Checks what the parser has read and appends it to Plan. The statement functions test the limits
// of their own form, rewrite it as a head with an if and an after part, and pass it to
// processRule(), which makes the common checks and stores the rule. Declarations come through
// processDecl(), which has to run before a statement uses the name, since the checks look names up
// in Plan. The section flag Plan.init is an unseen argument of processRule(), so some callers set
// it for one call and restore it.
bool languageC() { return OptionFrontend == FRONTEND_PLANNING_C; }

bool anyNaf(const KLITERALS& literals)
{
    for (const KLITERAL& l : literals)
        if (l.naf) return true;
    return false;
}

// The first list is taken by value, so the caller's own list stays as it was.
KLITERALS concat(KLITERALS a, const KLITERALS& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

void processDecl(const KATOM& atom, const KLITERALS& requirements, const std::optional<std::string>& cost,
                 const KLITERALS& where)
{
    bool fluent = Plan.declType == 1;
    if (cost && fluent) {
        parseError("Costs not allowed for fluents");
        return;
    }
    for (const std::string& p : atom.params) {
        if (p.empty() || !std::isupper(static_cast<unsigned char>(p[0]))) {
            parseError("Only variables allowed in action/fluent declaration");
            return;
        }
    }
    // Fluents and actions share one set of names, and a different number of parameters does not
    // make a name new.
    if (isFluentName(atom.predicateName) || isActionName(atom.predicateName)) {
        parseError("Action/Fluent name already in use");
        return;
    }
    // One more than the parameters, for the time: move(X,Y) is stored with 3, while maxActionArity
    // counts the 2 written ones.
    unsigned arity = static_cast<unsigned>(atom.params.size()) + 1;
    if (fluent) {
        Plan.fluents[atom.predicateName] = arity;
    } else {
        Plan.actions[atom.predicateName] = arity;
        if (atom.params.size() > Plan.maxActionArity) Plan.maxActionArity = static_cast<unsigned>(atom.params.size());
    }
    if (cost) {
        Plan.costsUsed = true;
    }
    KRULE declaration;
    declaration.declaration = true;
    declaration.guess = true;
    // False only for actions in language C.
    declaration.initial = fluent || !languageC();
    declaration.head = atom;
    declaration.ifPart = requirements;
    declaration.afterPart = where;
    declaration.cost = cost;
    Plan.declarations.push_back(declaration);
    if (languageC()) {
        // In language C every fluent is guessed in the initial state and
        // every action at every time.
        bool saved = Plan.init;
        Plan.init = fluent;
        processRule(&atom, requirements, {}, true);
        Plan.init = saved;
    }
}

// Stores one rule, or reports and stores nothing. A null head means false and then needs at least
// one body literal.
void processRule(const KATOM* head, const KLITERALS& ifPart, const KLITERALS& afterPart, bool guess)
{
    if (!head && ifPart.empty() && afterPart.empty()) {
        parseError("Empty rules not allowed");
        return;
    }
    if (Plan.init && !afterPart.empty()) {
        parseError("No dynamic rules allowed in initial section");
        return;
    }
    // Guessed heads are exempt, since executable and the action declarations of language C pass an
    // action as head.
    if (!guess && head && !isFluentName(head->predicateName)) {
        parseError("Only fluents can be caused");
        return;
    }
    KRULE rule;
    rule.initial = Plan.init;
    rule.guess = guess;
    if (head) rule.head = *head;
    rule.ifPart = ifPart;
    rule.afterPart = afterPart;
    Plan.krules.push_back(rule);
}

void statementCaused(const KATOM* head, const KLITERALS& ifPart, const KLITERALS& afterPart)
{
    processRule(head, ifPart, afterPart, false);
}

void statementNonexecutable(const KLITERALS& actions, const KLITERALS& ifPart, bool afterGiven)
{
    if (afterGiven) {
        parseError("No after part allowed in nonexecutable statements");
        return;
    }
    // All literals are checked before the rule is built, so one wrong action drops the whole
    // statement.
    for (const KLITERAL& a : actions) {
        if (a.naf) {
            parseError("Negation as failure not allowed for A in rule: nonexecutable A if B");
            return;
        }
        if (!isActionName(a.atom.predicateName)) {
            parseError("Only actions allowed for A in rule: nonexecutable A if B");
            return;
        }
    }
    // The conditions and the actions all go into the after part: "nonexecutable a if b" becomes
    // caused false after b, a. In an initially section processRule() therefore refuses it as a
    // dynamic rule.
    processRule(nullptr, {}, concat(ifPart, actions), false);
}

void statementForbidden(const KLITERALS& ifPart, const KLITERALS& afterPart)
{
    processRule(nullptr, ifPart, afterPart, false);
}

void statementExecutable(const KATOM& action, const KLITERALS& ifPart, bool afterGiven)
{
    if (languageC()) {
        parseError("Executable not allowed in Frontend -FPc");
        return;
    }
    if (!isActionName(action.predicateName) || action.negative) {
        parseError("Only actions allowed for A in rule: executable A if B");
        return;
    }
    if (afterGiven) {
        parseError("No after part allowed in executable statements");
        return;
    }
    // Executability concerns the time of the action, also in initially.
    bool saved = Plan.init;
    Plan.init = false;
    processRule(&action, ifPart, {}, true);
    Plan.init = saved;
}

void statementInertial(const KLITERALS& fluents, const KLITERALS& ifPart, const KLITERALS& afterPart)
{
    if (anyNaf(fluents)) {
        parseError("Negation as failure not allowed for A in rule: inertial A if B after C");
        return;
    }
    if (languageC() && (!ifPart.empty() || !afterPart.empty())) {
        parseError("inertial ... if... after ... not allowed in Frontend -FPc");
        return;
    }
    for (const KLITERAL& f : fluents) {
        // K: caused L if not -L after L. C reads its if-part as "not -B",
        // so there the same law is written caused L if L after L.
        KLITERAL self = f;
        KLITERAL unlessComplement{true, f.atom.complement()};
        KLITERALS body = concat({languageC() ? self : unlessComplement}, ifPart);
        // One rule for each literal. In K, "inertial f if b after c" becomes caused f if not -f, b
        // after f, c. A literal that is no declared fluent is reported by processRule(), and the
        // loop goes on with the next.
        processRule(&f.atom, body, concat({self}, afterPart), false);
    }
}

void statementTotal(const KATOM& fluent, const KLITERALS& ifPart, const KLITERALS& afterPart)
{
    if (fluent.negative) {
        parseError("True negation not allowed for A in rule: total A if B after C");
        return;
    }
    if (languageC()) {
        parseError("Total not allowed in Frontend -FPc");
        return;
    }
    if (!isFluentName(fluent.predicateName)) {
        parseError("Only fluents allowed for A in rule: total A if B");
        return;
    }
    processRule(&fluent, ifPart, afterPart, true);
}

void statementDefault(const KLITERALS& literals)
{
    if (anyNaf(literals)) {
        parseError("Negation as failure not allowed for A in rule: default A");
        return;
    }
    for (const KLITERAL& l : literals) {
        // In K, "default f" becomes caused f if not -f, so f holds unless its complement does; in
        // language C it becomes caused f if f.
        KLITERAL condition = languageC() ? l : KLITERAL{true, l.atom.complement()};
        processRule(&l.atom, {condition}, {}, false);
    }
}

void statementNoConcurrency()
{
    // Takes effect only while both bounds are 0; bounds set otherwise are kept.
    if (minActions == 0 && maxActions == 0) maxActions = 1;
}

void statementSecurePlan()
{
    if (languageC()) {
        parseError("Secure Planning not allowed in Frontend -FPc");
        return;
    }
    // The optimistic mode, if already chosen, wins over the statement.
    if (!(FPlan & PLAN_OPTIMISTIC)) FPlan |= PLAN_SECURE;
}

void processGoal(const KLITERALS& literals, int length)
{
    // A later goal replaces the earlier one, with a warning that shows both lengths. A
    // non-negative maxPlanLength outranks the written lengths. Otherwise, after "? (3)", a second
    // goal with "? (5)" shows 5 against 3, and one without a length shows 3 for both.
    if (Plan.goal) {
        int newLength = maxPlanLength >= 0 ? maxPlanLength
                        : length >= 0      ? length
                                           : std::max(Plan.maxPlanLengthParsed, 0);
        int oldLength = maxPlanLength >= 0 ? maxPlanLength : std::max(Plan.maxPlanLengthParsed, 0);
        std::ostringstream warning;
        warning << "Warning: goal: ";
        printKLiterals(warning, literals);
        warning << "? (" << newLength << (length >= 0 ? ") replaces goal: " : ") replaces goal:");
        printKLiterals(warning, *Plan.goal);
        warning << "? (" << oldLength << ")";
        ReportError(warning.str());
    }
    Plan.goal = literals;
    // Set after the warning, which still needs the old length. A goal without a length leaves the
    // earlier one in force.
    if (length >= 0 && maxPlanLength < 0) Plan.maxPlanLengthParsed = length;
}
