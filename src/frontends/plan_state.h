// The records of a planning problem as the .plan parser builds them (atoms,
// literals and statements of the action language, kept as the texts the
// user wrote), and the front end's process-wide state: declared fluents and
// actions, statements, the goal, the bounds and the plan mode.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// An atom of the action language; for a built-in literal the name is the
// operator ("==", "<", "#int", "+", ...). Arguments are the written texts.
struct KATOM {
    bool negative = false;  // strong negation
    std::string predicateName;
    std::vector<std::string> params;

    KATOM complement() const
    {
        KATOM c = *this;
        c.negative = !negative;
        return c;
    }
};

struct KLITERAL {
    bool naf = false;  // default negation
    KATOM atom;
};
using KLITERALS = std::vector<KLITERAL>;

// One statement, or a fluent or action declaration.
struct KRULE {
    bool initial = false;      // in an initially section (declarations: not an action under -FPc)
    bool guess = false;        // total, executable and declarations: the head is guessed
    bool declaration = false;
    std::optional<std::string> cost;  // declarations: "cost:level"
    std::optional<KATOM> head;        // none: false
    KLITERALS ifPart;                 // declarations: the requires literals
    KLITERALS afterPart;              // declarations: the where literals

    // Adds the typing literals of the declarations of the atoms that need them.
    void save();
    // Writes the statement as a rule of the main language and parses it;
    // ends the run when the rule is refused.
    void translate() const;
};

std::ostream& operator<<(std::ostream& out, const KATOM& atom);
std::ostream& operator<<(std::ostream& out, const KLITERAL& literal);
std::ostream& operator<<(std::ostream& out, const KRULE& rule);
// Literals separated by ",".
void printKLiterals(std::ostream& out, const KLITERALS& literals);

// The plan mode bits.
enum PLAN_MODE : int { PLAN_SECURE = 1, PLAN_OPTIMISTIC = 2, PLAN_INTERACTIVE = 4 };

struct PlanState {
    // Declared names with their arity (declared parameters + 1 for time).
    std::map<std::string, unsigned> fluents, actions;
    std::vector<KRULE> declarations, krules;
    std::optional<KLITERALS> goal;
    int maxPlanLengthParsed = -1;
    unsigned maxActionArity = 0;
    bool costsUsed = false, costLevelsUsed = false, execCyclic = false;
    bool violationsUsed = false;  // some constraint of the domain was written as a $viol rule
    // Parser state.
    int declType = 0;  // 0 actions, 1 fluents
    bool init = false;
};
extern PlanState Plan;

inline bool isFluentName(const std::string& name) { return Plan.fluents.count(name) != 0; }
inline bool isActionName(const std::string& name) { return Plan.actions.count(name) != 0; }
// The name of the action an "$exec_" atom stands for, or "" for other names.
std::string execActionOf(const std::string& name);
// Fluent and action literals carry a time argument; built-ins and the
// background predicates do not.
bool isTimedName(const std::string& name);
bool isBuiltinName(const std::string& name);
