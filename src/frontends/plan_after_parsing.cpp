// The hook after parsing: checks of the background program, the
// executability cycle test, cost weak constraints, the translation of every
// statement, the bounds on actions per time, the time points and the goal.
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include "base/messages.h"
#include "base/options.h"
#include "core/gatom.h"
#include "core/program.h"
#include "core/term.h"
#include "depgraph/depgraph.h"
#include "frontends/plan.h"
#include "frontends/plan_state.h"
#include "frontends/plan_text.h"
#include "parser/parser.h"

namespace {

// Upper limit on variables in a generated rule; processNoConc and constrainNumberOfActions exit
// with an error rather than write a rule above it. An action with 29 arguments needs 2 * 29 + 1 =
// 59 variables in processNoConc and passes; one with 30 needs 61 and does not.
constexpr unsigned MAX_RULE_VARIABLES = 60;

bool hasAggregate(const CONJUNCTION& body)
{
    for (const LITERAL& l : body)
        if (l.getAtom().isAggregate()) return true;
    return false;
}

// The strongly negated form is a predicate of its own, stored with a leading '-', so a name counts
// as taken when either form is in the table.
bool isProgramPredicate(const std::string& name)
{
    return ATOM::Predicates.find(name).second || ATOM::Predicates.find("-" + name).second;
}

// Must run before the translation, which itself writes weak constraints (generateCosts) and a
// #count constraint (constrainNumberOfActions); the tests below would then reject the planner's
// own text.
void checkBackground()
{
    if (!WConstraints.empty()) ExitWithError("Background knowledge must not contain weak constraints.");
    for (const RULE& r : IDB)
        if (hasAggregate(r.body)) ExitWithError("Background knowledge must not contain aggregates.");
    for (const CONSTRAINT& c : Constraints)
        if (hasAggregate(c.body)) ExitWithError("Background knowledge must not contain aggregates.");
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE | DG_ALL_EDGES);
    for (unsigned c = 0; c < graph.getComponentsCount(); ++c) {
        if (!graph.isStratified(c) || graph.isDisjunctive(c)) {
            ReportError("Warning: Background knowledge is either unstratified or includes disjunction.");
            break;
        }
    }
    for (const auto& [name, arity] : Plan.fluents)
        if (isProgramPredicate(name))
            ExitWithError("Predicate names used in the background knowledge can not be used as fluent names.");
    for (const auto& [name, arity] : Plan.actions)
        if (isProgramPredicate(name))
            ExitWithError("Predicate names used in the background knowledge can not be used as action names.");
}

// An action whose executability depends, through other actions, on itself.
void testExecutabilityCycles()
{
    // Maps an action to the actions that the "if" parts of its laws require positively.
    // Default-negated literals and "after" parts add no edge.
    std::map<std::string, std::set<std::string>> dependsOn;
    for (const KRULE& r : Plan.krules) {
        if (!r.head || !isActionName(r.head->predicateName)) continue;
        for (const KLITERAL& l : r.ifPart)
            if (!l.naf && isActionName(l.atom.predicateName))
                dependsOn[r.head->predicateName].insert(l.atom.predicateName);
    }
    std::map<std::string, int> state;  // 1 on the current path, 2 done
    // Depth-first search: meeting an action still on the current path closes a cycle. With a
    // depending on b and b on a, a is marked 1, then b, and b finds a at 1. State 0 is what
    // operator[] gives an action not yet visited.
    std::function<bool(const std::string&)> cyclic = [&](const std::string& a) {
        state[a] = 1;
        // The lookup may insert an empty entry for an action without dependencies while the loop
        // below walks the same map. That works because insertion into a std::map leaves iterators
        // and references valid; a hash map could rehash here.
        for (const std::string& b : dependsOn[a]) {
            if (state[b] == 1) return true;
            if (state[b] == 0 && cyclic(b)) return true;
        }
        state[a] = 2;
        return false;
    };
    for (const auto& entry : dependsOn)
        if (state[entry.first] == 0 && cyclic(entry.first)) {
            Plan.execCyclic = true;
            return;
        }
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? "," : "") + parts[i];
    return text;
}

// Puts the comma before the literal, so the text must already hold a first body literal; an empty
// list adds nothing.
void writeLiterals(std::ostream& out, const KLITERALS& literals)
{
    for (const KLITERAL& l : literals) {
        out << ", ";
        writeLiteral(out, l, "");
    }
}

// Tells variables from constants in parameter text. The cast matters because std::isupper is
// undefined for negative char values.
bool beginsUpper(const std::string& text) { return !text.empty() && std::isupper(static_cast<unsigned char>(text[0])); }

// Each action with a cost pays it per execution through a weak constraint
// on a "$costs_" atom.
void generateCosts()
{
    for (const KRULE& d : Plan.declarations) {
        if (!d.cost || !isActionName(d.head->predicateName)) continue;
        // The cost text is split at its first colon: "C:2" gives cost "C" and level "2".
        std::string cost = d.cost->substr(0, d.cost->find(':'));
        std::string level = d.cost->substr(d.cost->find(':') + 1);
        std::vector<std::string> params = d.head->params;
        params.push_back("T$");
        // The time follows the action's own arguments and the cost comes last, with the level
        // before it if levels are used: move(X,Y) with "C:2" becomes $costs_move(X,Y,T$,2,C).
        // costOf and printStateOrActions in plan_output.cpp rely on this order.
        std::string k = "$costs_" + d.head->predicateName + "(" + joined(params) +
                        (Plan.costLevelsUsed ? "," + level : "") + "," + cost + ")";
        std::stringstream text;
        text << ":~ " << k;
        // A variable cost or level enters the weak constraint just for positive values. The
        // $costs_ atom is still derived for the others, since its rule below lacks this guard.
        if (beginsUpper(cost)) text << ", 0 < " << cost;
        if (beginsUpper(level)) text << ", 0 < " << level;
        text << ". [" << *d.cost << "]\n";
        KATOM action = *d.head;
        action.params = params;
        text << k << " :- ";
        writeAtom(text, action, "");
        writeLiterals(text, d.ifPart);
        writeLiterals(text, d.afterPart);
        // T$1 stands for the time after T$. If the cost or the "after" part mentions it, the rule
        // needs $nexttime to tie it to T$; a variable found in the cost alone would otherwise stay
        // unbound.
        bool timeUsed = d.cost->find("T$1") != std::string::npos;
        for (const KLITERAL& l : d.afterPart)
            for (const std::string& p : l.atom.params) timeUsed = timeUsed || p == "T$1";
        if (timeUsed) text << ", $nexttime(T$,T$1)";
        text << ".";
        std::ostringstream shown;
        shown << d;
        parseOrExit(text, "Error while translating declaration:", shown.str());
    }
}

// With cycles through executability conditions every action is guessed
// freely and a chosen action must have some executability law that holds.
void breakExecutabilityCycles()
{
    // New laws are gathered aside because appending to Plan.krules inside the loop could
    // reallocate it and invalidate the reference r. For "a if b" the result is $exec_a if b, a
    // free guess of a, and a constraint against a without $exec_a, so a no longer depends on b
    // directly.
    std::vector<KRULE> added;
    std::set<std::string> constrained;
    for (KRULE& r : Plan.krules) {
        if (!r.head || !isActionName(r.head->predicateName)) continue;
        KATOM action = *r.head;
        KRULE choice;
        choice.guess = true;
        choice.head = action;
        added.push_back(choice);
        KATOM exec = action;
        exec.predicateName = "$exec_" + action.predicateName;
        std::ostringstream key;
        key << action;
        // Several laws may share a head; the constraint is added once per printed head, and any
        // one of those laws deriving $exec_ satisfies it.
        if (constrained.insert(key.str()).second) {
            KRULE executable;
            executable.afterPart = {KLITERAL{false, action}, KLITERAL{true, exec}};
            added.push_back(executable);
        }
        // An unconditional law makes the action executable too.
        r.head = exec;
        // The head is now the derived $exec_ atom, which has to follow from its conditions; the
        // guessing has moved to the added choice law.
        r.guess = false;
    }
    Plan.krules.insert(Plan.krules.end(), added.begin(), added.end());
}

void noConcurrencyExit(const std::string& action)
{
    ExitWithError("noConcurrency: action " + action + " has too many arguments.");
}

// Every name is followed by a comma, as the callers append the time argument: prefix "X", first 1,
// count 3, step 1 gives "X1,X2,X3,". A count of 0 gives an empty string. A negative step works
// through unsigned wrap-around, which brings the sum back into range.
std::string variables(const char* prefix, unsigned first, unsigned count, int step)
{
    std::string text;
    for (unsigned i = 0; i < count; ++i) text += prefix + std::to_string(first + int(i) * step) + ",";
    return text;
}

// At most one action per time, without aggregates: two different
// instances of one action, or two different actions, never coincide.
void processNoConc()
{
    std::vector<std::pair<std::string, unsigned>> actions(Plan.actions.begin(), Plan.actions.end());
    for (size_t i = 0; i < actions.size(); ++i) {
        const std::string& a = actions[i].first;
        // The stored arity includes the time argument, so k is the number of the action's own
        // arguments.
        unsigned k = actions[i].second - 1;
        if (2 * k + 1 > MAX_RULE_VARIABLES) noConcurrencyExit(a);
        // The two instances take the even and the odd variables: for k = 2 they are a(X4,X2,T) and
        // a(X3,X1,T). Differing in one argument is enough to be different, hence one constraint
        // per position, here X2 != X1 and X4 != X3. An action without arguments needs none.
        std::string a1 = a + "(" + variables("X", 2 * k, k, -2) + "T)";
        std::string a2 = a + "(" + variables("X", 2 * k - 1, k, -2) + "T)";
        std::stringstream text;
        for (unsigned j = 1; j <= k; ++j)
            text << ":- " << a1 << ", " << a2 << ", X" << 2 * j << "!= X" << 2 * j - 1 << ".\n";
        // Starting at i + 1 visits each unordered pair of actions once; the shared T makes the
        // constraint apply to equal times.
        for (size_t m = i + 1; m < actions.size(); ++m) {
            unsigned kb = actions[m].second - 1;
            if (k + kb + 1 > MAX_RULE_VARIABLES) noConcurrencyExit(actions[m].first);
            text << ":- " << a1 << ", " << actions[m].first << "(" << variables("Y", 1, kb, 1) << "T).\n";
        }
        if (!parseStringStream(text)) InternalError("processNoConc");
    }
}

void constrainNumberOfActions()
{
    if (minActions == 0 && maxActions == 1) {
        processNoConc();
        return;
    }
    // A maximum of 0 means no upper limit, so with a minimum of 0 there is nothing to constrain.
    // The comparison below skips that value for the same reason.
    if (minActions == 0 && maxActions == 0) return;
    if (maxActions != 0 && maxActions < minActions)
        ExitWithError(
            "-planminactions: Minimum number of actions must be less than or equal to maximum number of actions per time.");
    // The counting constraint uses the padded arguments plus A and T.
    if (Plan.maxActionArity + 2 > MAX_RULE_VARIABLES)
        ExitWithError("-planmaxactions: actions have too many arguments to be counted.");
    std::stringstream text;
    for (const auto& [name, arity] : Plan.actions) {
        unsigned k = arity - 1;
        // Brings all actions to one arity so that a single #count covers them. With maxActionArity
        // 2, a one-argument action a gives $proj_action(a,X1,0,T) :- a(X1,T).
        text << "$proj_action(" << name;
        for (unsigned i = 1; i <= k; ++i) text << ",X" << i;
        for (unsigned i = k; i < Plan.maxActionArity; ++i) text << ",0";
        text << ",T) :- " << name << "(" << variables("X", 1, k, 1) << "T).\n";
    }
    // For bounds 1 and 3 and arity 2 this writes :-$actiontime(T), not 1 <=
    // #count{A,X1,X2:$proj_action(A,X1,X2,T)} <= 3. Counting the name A along with the arguments
    // keeps different actions with equal arguments apart.
    text << ":-$actiontime(T), not " << minActions << " <= #count{A";
    for (unsigned i = 1; i <= Plan.maxActionArity; ++i) text << ",X" << i;
    text << ":$proj_action(A";
    for (unsigned i = 1; i <= Plan.maxActionArity; ++i) text << ",X" << i;
    text << ",T)}";
    if (maxActions != 0) text << " <= " << maxActions;
    text << ".";
    if (!parseStringStream(text)) InternalError("constrainNumberOfActions");
}

// Parses text that names time points; they may lie above #maxint (which
// bounds the user's numbers, not the plan length).
bool parseTimedText(std::stringstream& text)
{
    int bound = MaxInteger;
    // Lifts the bound for this parse; it is restored whether or not parsing succeeds, and
    // settlePlanLength reads it again right afterwards.
    MaxInteger = -1;
    bool parsed = parseStringStream(text);
    MaxInteger = bound;
    return parsed;
}

void settlePlanLength()
{
    // A length read from the plan files takes precedence over the option; a negative value means
    // none was given.
    int length = Plan.maxPlanLengthParsed >= 0 ? Plan.maxPlanLengthParsed : maxPlanLength;
    if (length < 0) {
        ReportError("Warning: No plan length given. Plan length defaults to zero.");
        length = 0;
    }
    // Written back because generateGoal, the ground test and the printing of plans read
    // maxPlanLength.
    maxPlanLength = length;
    if (MaxIntegerSeen < length) MaxIntegerSeen = length;
    std::stringstream text;
    // There is one more state than there are action steps: length 2 gives $time 0 to 2,
    // $actiontime 0 and 1, and $nexttime (0,1) and (1,2).
    for (int t = 0; t <= length; ++t) text << "$time(" << t << ").\n";
    for (int t = 0; t < length; ++t) text << "$actiontime(" << t << ").\n$nexttime(" << t << "," << t + 1 << ").\n";
    if (!parseTimedText(text)) InternalError("plan length");
    if (MaxInteger >= 0 && MaxInteger < length) ReportError("Warning: #maxint is smaller than plan length.");
}

// Variables of default-negated goal literals must occur in a positive one.
bool goalIsSafe(const KLITERALS& goal)
{
    std::set<std::string> bound;
    for (const KLITERAL& l : goal)
        if (!l.naf)
            for (const std::string& p : l.atom.params)
                if (beginsUpper(p)) bound.insert(p);
    for (const KLITERAL& l : goal)
        if (l.naf)
            for (const std::string& p : l.atom.params)
                if (p == "_" || (beginsUpper(p) && !bound.count(p))) return false;
    // The anonymous variable needs its own test above because it does not begin with an upper-case
    // letter and can not be bound elsewhere: "on(X,a), not clear(X)" passes, "not clear(_)" does
    // not.
    return true;
}

void generateGoal()
{
    // A missing goal is an error, unlike an empty one, which is handled below.
    if (!Plan.goal) ExitWithError("No goal query has been specified.");
    for (const KLITERAL& l : *Plan.goal)
        if (!isFluentName(l.atom.predicateName))
            ExitWithError("Only fluent literals allowed in planning goal queries.");
    std::stringstream text;
    text << "$goal :- ";
    const std::string length = std::to_string(maxPlanLength);
    // An empty goal is reached at the last time point; a body keeps $goal
    // a derived atom, which the plan checks look up as such.
    if (Plan.goal->empty()) text << "$time(" << length << ")";
    for (size_t i = 0; i < Plan.goal->size(); ++i) {
        text << (i ? "," : "");
        writeLiteral(text, (*Plan.goal)[i], length);
    }
    text << ".\n:- not $goal.";
    if (!goalIsSafe(*Plan.goal) || !parseTimedText(text)) {
        std::ostringstream message;
        message << "Goal query is not safe:\n   ";
        printKLiterals(message, *Plan.goal);
        message << "? (" << maxPlanLength << ")";
        ExitWithError(message.str());
    }
    // Enters both atoms in the ground-atom table even if no ground rule mentions them.
    // ClassifyGroundAtoms finds their indices there, and the hook after grounding uses that of
    // $abs without testing it.
    GATOM(ATOM("$abs", nullptr, PREDICATE_NAMES::IDB));
    GATOM(ATOM("$goal", nullptr, PREDICATE_NAMES::IDB));
}

}  // namespace

// The order matters: the background is checked before generated text joins it, executability laws
// are rewritten before they are translated, and the plan length is settled before the goal is
// written for the last time point.
void PlanCallbackAfterParsing()
{
    checkBackground();
    testExecutabilityCycles();
    generateCosts();
    if (Plan.execCyclic) breakExecutabilityCycles();
    for (KRULE& r : Plan.krules) {
        r.save();
        r.translate();
    }
    if (Plan.violationsUsed) {
        std::stringstream text(":- $viol(T).");
        if (!parseStringStream(text)) InternalError("constraints of the domain");
    }
    constrainNumberOfActions();
    settlePlanLength();
    generateGoal();
}
