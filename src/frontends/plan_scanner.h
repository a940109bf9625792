// The scanner of ".plan" files: keywords of the action language, names,
// numbers, operators and punctuation. Counts lines in parser_line and
// reports lexical errors through yyerror.
#pragma once

#include <string>

enum PLAN_TOKEN {
    PT_END, PT_ERROR,
    // Keywords.
    PT_ACTIONS, PT_FLUENTS, PT_INITIALLY, PT_ALWAYS, PT_GOAL, PT_CAUSED, PT_IF, PT_AFTER, PT_EXECUTABLE,
    PT_NONEXECUTABLE, PT_INERTIAL, PT_DEFAULT, PT_TOTAL, PT_FORBIDDEN, PT_REQUIRES, PT_COSTS, PT_WHERE,
    PT_NOCONCURRENCY, PT_SECUREPLAN, PT_TIME, PT_FALSE, PT_NOT,
    // Punctuation and operators.
    PT_NEG, PT_COMMA, PT_DOT, PT_COLON, PT_QUESTION, PT_LPAREN, PT_RPAREN, PT_ANONYMOUS, PT_PLUS, PT_TIMES,
    PT_EQUAL, PT_BAR, PT_EQ, PT_NEQ, PT_LT, PT_GT, PT_LE, PT_GE,
    // Built-ins, names and numbers.
    PT_MAXINT, PT_INT, PT_SUCC, PT_IDENT, PT_NUMBER
};

struct PlanToken {
    PLAN_TOKEN kind = PT_END;
    std::string text;
};

class PLAN_SCANNER {
public:
    explicit PLAN_SCANNER(std::string input) : text(std::move(input)) {}
    PlanToken next();

private:
    PlanToken error(const std::string& message);
    std::string text;
    size_t pos = 0;
};
