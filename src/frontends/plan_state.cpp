// The printed forms of the action language's records (used in messages),
// and the name tests shared by the parser and the translation.
#include "frontends/plan_state.h"

#include <cstring>

// Holds the one Plan that the parser fills, and answers questions about names from what is
// declared in it so far. The printing operators build on each other, from atom to literal to rule,
// and write a record back in the syntax of the action language.
PlanState Plan;

namespace {
const char* const BUILTIN_NAMES[] = {"==", "!=", "<", ">", "<=", ">=", "#int", "#succ", "+", "*"};
}

bool isBuiltinName(const std::string& name)
{
    for (const char* b : BUILTIN_NAMES)
        if (name == b) return true;
    return false;
}

std::string execActionOf(const std::string& name)
{
    static const std::string prefix = "$exec_";
    // "$exec_move" gives "move". A name shorter than the prefix simply compares unequal.
    if (name.compare(0, prefix.size(), prefix) != 0) return "";
    return name.substr(prefix.size());
}

bool isTimedName(const std::string& name)
{
    return isFluentName(name) || isActionName(name) || !execActionOf(name).empty();
}

std::ostream& operator<<(std::ostream& out, const KATOM& atom)
{
    if (atom.negative) out << '-';
    out << atom.predicateName;
    if (atom.params.empty()) return out;
    out << '(';
    for (size_t i = 0; i < atom.params.size(); ++i) out << (i ? "," : "") << atom.params[i];
    return out << ')';
}

std::ostream& operator<<(std::ostream& out, const KLITERAL& literal)
{
    if (literal.naf) out << "not ";
    return out << literal.atom;
}

void printKLiterals(std::ostream& out, const KLITERALS& literals)
{
    for (size_t i = 0; i < literals.size(); ++i) out << (i ? "," : "") << literals[i];
}

std::ostream& operator<<(std::ostream& out, const KRULE& rule)
{
    bool fluentHead = rule.head && isFluentName(rule.head->predicateName);
    // Tested before guess, because declarations carry both flags.
    if (rule.declaration) out << (fluentHead ? "fluents: " : "actions: ");
    else if (rule.guess) out << (fluentHead ? "total " : "executable ");
    else out << "caused ";
    if (rule.head) out << *rule.head;
    else out << "false";
    if (!rule.ifPart.empty()) {
        out << (rule.declaration ? " requires " : " if ");
        printKLiterals(out, rule.ifPart);
    }
    if (rule.cost) {
        std::string cost = *rule.cost;
        // With no level written anywhere, the added one is hidden: "3:1" prints as "3".
        out << " costs " << (Plan.costLevelsUsed ? cost : cost.substr(0, cost.find(':')));
    }
    if (!rule.afterPart.empty()) {
        out << (rule.declaration ? " where " : " after ");
        printKLiterals(out, rule.afterPart);
    }
    return out << '.';
}
