// What the .plan parser does with each declaration, statement and goal it
// reads: the static checks of the action language, and the statements
// recorded in their K form for the translation.
#pragma once

#include <optional>
#include <string>

#include "frontends/plan_state.h"

void processDecl(const KATOM& atom, const KLITERALS& requirements, const std::optional<std::string>& cost,
                 const KLITERALS& where);
void processRule(const KATOM* head, const KLITERALS& ifPart, const KLITERALS& afterPart, bool guess);

void statementCaused(const KATOM* head, const KLITERALS& ifPart, const KLITERALS& afterPart);
void statementNonexecutable(const KLITERALS& actions, const KLITERALS& ifPart, bool afterGiven);
void statementForbidden(const KLITERALS& ifPart, const KLITERALS& afterPart);
void statementExecutable(const KATOM& action, const KLITERALS& ifPart, bool afterGiven);
void statementInertial(const KLITERALS& fluents, const KLITERALS& ifPart, const KLITERALS& afterPart);
void statementTotal(const KATOM& fluent, const KLITERALS& ifPart, const KLITERALS& afterPart);
void statementDefault(const KLITERALS& literals);
void statementNoConcurrency();
void statementSecurePlan();
// The goal literals, with the plan length written after them (-1: none).
void processGoal(const KLITERALS& literals, int length);
