// The translation of one statement into a rule over time points: typing
// literals from the declarations (save), then the rule text with the time
// arguments, the time guard and, for statements without head, the $abs
// head of secure planning (translate).
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>

#include "base/messages.h"
#include "base/options.h"
#include "frontends/plan_state.h"
#include "frontends/plan_text.h"

namespace {

const KRULE* declarationOf(const std::string& name)
{
    std::string action = execActionOf(name);
    const std::string& declared = action.empty() ? name : action;
    for (const KRULE& d : Plan.declarations)
        if (d.head && d.head->predicateName == declared) return &d;
    return nullptr;
}

bool isVariableText(const std::string& text)
{
    return !text.empty() && std::isupper(static_cast<unsigned char>(text[0]));
}

// The requires literals of the declaration of `atom`, over its arguments.
// The declaration's other variables become "$" variables numbered per
// typed atom: no user variable has a "$", and no two typed atoms share one.
void appendTyping(KLITERALS& out, const KATOM& atom, unsigned atomNumber)
{
    const KRULE* declaration = declarationOf(atom.predicateName);
    if (!declaration) return;
    const std::vector<std::string>& declared = declaration->head->params;
    std::map<std::string, std::string> fresh;
    for (KLITERAL typing : declaration->ifPart) {
        for (std::string& arg : typing.atom.params) {
            size_t i = 0;
            while (i < declared.size() && declared[i] != arg) ++i;
            if (i < declared.size() && i < atom.params.size()) {
                arg = atom.params[i];
            } else if (isVariableText(arg)) {
                auto [it, added] = fresh.emplace(arg, "");
                if (added) it->second = "V$" + std::to_string(atomNumber) + "_" + std::to_string(fresh.size());
                arg = it->second;
            }
        }
        out.push_back(typing);
    }
}

bool isActionLiteral(const KATOM& atom)
{
    return isActionName(atom.predicateName) || !execActionOf(atom.predicateName).empty();
}

}  // namespace

void KRULE::save()
{
    std::vector<KATOM> typed;
    if (head) typed.push_back(*head);
    for (const KLITERAL& l : ifPart)
        if (isFluentName(l.atom.predicateName) && (l.naf || (languageC() && head))) typed.push_back(l.atom);
    for (const KLITERAL& l : afterPart)
        if (isTimedName(l.atom.predicateName) && l.naf) typed.push_back(l.atom);
    KLITERALS typing;
    for (size_t i = 0; i < typed.size(); ++i) appendTyping(typing, typed[i], static_cast<unsigned>(i));
    ifPart.insert(ifPart.end(), typing.begin(), typing.end());
}

void KRULE::translate() const
{
    const std::string state = initial ? "0" : "T$1";
    bool actionHead = head && isActionLiteral(*head);
    std::ostringstream body;
    const char* separator = "";
    for (const KLITERAL& l : ifPart) {
        KLITERAL literal = l;
        bool timed = isTimedName(l.atom.predicateName);
        if (timed && isActionLiteral(l.atom) && !actionHead)
            ExitWithError("Actions must not be used in the if-part of causation rules.");
        if (timed && languageC() && head) {
            // Language C reads "if B" as "unless the complement of B".
            literal.naf = !literal.naf;
            literal.atom.negative = !literal.atom.negative;
        }
        body << separator;
        writeLiteral(body, literal, timed ? state : "");
        separator = ",";
    }
    if (!afterPart.empty()) separator = ifPart.empty() ? "" : ", ";
    for (const KLITERAL& l : afterPart) {
        body << separator;
        writeLiteral(body, l, isTimedName(l.atom.predicateName) ? "T$" : "");
        separator = ",";
    }
    // Every rule is bound to the time points it speaks of, also a rule
    // without conditions.
    body << (ifPart.empty() && afterPart.empty() ? "" : ", ");
    if (!afterPart.empty()) body << "$nexttime(T$," << state << ")";
    else if (actionHead) body << "$actiontime(" << state << ")";
    else body << "$time(" << state << ")";

    std::stringstream text;
    if (head) {
        writeAtom(text, *head, state);
        if (guess) {
            text << " v -";
            writeAtom(text, *head, state);
        }
    } else if (ifPart.empty() && !(FPlan & PLAN_OPTIMISTIC)) {
        // Failures of executability: the security check looks for them.
        text << "$abs";
    } else {
        // A constraint names the time it speaks of, so that the security
        // check tells the initial state from later ones also when
        // grounding has simplified the body away.
        text << "$viol(" << state << ")";
        Plan.violationsUsed = true;
    }
    text << " :- " << body.str() << ".";
    std::ostringstream shown;
    shown << *this;
    parseOrExit(text, "Error while translating rule:", shown.str());
}
