// Drawing and writing the random programs. Every argument position has a
// sort (integer in [0, #maxint] or symbol), variables keep the sort of the
// position that binds them, and every variable of a head, a negative
// literal or a comparison is bound by a positive literal or an arithmetic
// built-in first, so both solvers accept every program as safe.
#include "program_generator.h"

#include <algorithm>
#include <set>
#include <sstream>

// Turns a seed and a class set into one random logic program and prints it twice, once per solver
// syntax. generate() drives the work in a fixed order: predicates, facts, rules for each derived
// predicate, then constraints, and finally text. Literals refer to predicates by their index in a
// shared vector, so that vector must be complete before facts or rules are drawn. All steps
// consume the same random engine, so adding, dropping or reordering a draw changes the program of
// a given seed. Features are recorded in a shared mask as they are used, which may be fewer than
// were allowed.
unsigned parseProgramClasses(const std::string& names)
{
    static const std::pair<const char*, unsigned> table[] = {
        {"joins", PC_JOINS},
        {"recursion", PC_RECURSION},
        {"negation", PC_NEGATION},
        {"builtins", PC_BUILTINS},
        {"strong", PC_STRONG_NEGATION},
        {"unstratified", PC_UNSTRATIFIED},
        {"disjunction", PC_DISJUNCTION},
        {"constraints", PC_CONSTRAINTS},
        {"stratified", PC_STRATIFIED},
        {"all", PC_ALL},
    };
    // "joins,recursion" gives 1 | 2 = 3. One unknown name makes the whole result 0, and since
    // nothing is trimmed, a blank after a comma makes a name unknown. An empty string also gives
    // 0.
    unsigned result = 0;
    std::stringstream in(names);
    std::string name;
    while (std::getline(in, name, ',')) {
        unsigned found = 0;
        for (const auto& [text, bits] : table)
            if (name == text) found = bits;
        if (!found) return 0;
        result |= found;
    }
    return result;
}

// Joins are switched on whatever the caller passes, and a scale below 1 counts as 1, so the ranges
// multiplied by it later never become empty.
PROGRAM_GENERATOR::PROGRAM_GENERATOR(uint64_t seed, unsigned allowedClasses, int s)
    : rng(seed * 0x9E3779B97F4A7C15ull + 12345), classes(allowedClasses | PC_JOINS), scale(s < 1 ? 1 : s)
{
}

void PROGRAM_GENERATOR::makePredicates()
{
    // The bounds are fixed before any constant is drawn, because constantOf() reads them. With
    // scale 2, maxint lies between 6 and 16.
    maxint = pick(3, 8) * scale;
    // Capped at 26 because term() prints a symbol as one letter counted from 'a'.
    symbols = std::min(26, pick(2, 4) * scale);
    strata = pick(2, 4);
    auto add = [&](const std::string& name, int stratum, int arity) {
        PREDICATE p{name, {}, stratum, false};
        for (int i = 0; i < arity; ++i) p.sorts.push_back(chance(0.6) ? INT : SYM);
        predicates.push_back(p);
        if (allowed(PC_STRONG_NEGATION) && chance(0.25)) {
            // The strongly negated twin is a predicate of its own with the same sorts and stratum.
            // Rules can then pick it like any other, and it gets its own facts or rules.
            PREDICATE n = p;
            n.name = "-" + p.name;
            n.negated = true;
            predicates.push_back(n);
            used |= PC_STRONG_NEGATION;
        }
    };
    int facts = pick(2, 4);
    // Fact predicates take stratum 0 and at least one argument; derived ones start at stratum 1
    // and may have none.
    for (int i = 0; i < facts; ++i) add("e" + std::to_string(i), 0, pick(1, 3));
    int n = 0;
    for (int s = 1; s <= strata; ++s) {
        int count = pick(1, 3);
        for (int i = 0; i < count; ++i) add("p" + std::to_string(n++), s, pick(0, 3));
    }
}

PROGRAM_GENERATOR::TERM_REF PROGRAM_GENERATOR::constantOf(SORT sort)
{
    // Integers include both 0 and maxint, while symbol numbers stop at symbols - 1.
    return TERM_REF{false, sort == INT ? pick(0, maxint) : pick(0, symbols - 1), sort};
}

void PROGRAM_GENERATOR::makeFacts()
{
    std::set<std::string> seen;
    for (const PREDICATE& p : predicates) {
        if (p.stratum != 0) continue;
        // This is a number of attempts, not of facts: repeated texts are dropped below, so a small
        // domain can yield fewer.
        int count = pick(1, 8) * scale * scale;
        for (int i = 0; i < count; ++i) {
            // The predicate's index is recovered from its address, which works only because the
            // loop variable is a reference into the vector and not a copy.
            LITERAL_REF l{LITERAL_REF::ATOM, static_cast<int>(&p - predicates.data()), false, "", {}};
            for (SORT s : p.sorts) l.args.push_back(constantOf(s));
            std::string text = atom(l) + ".";
            // Mostly consistent: -e(t) rarely joins e(t).
            std::string complement = text[0] == '-' ? text.substr(1) : "-" + text;
            // If "e0(1)." is already there, "-e0(1)." is skipped nine times in ten. The rest stay
            // in and make the facts contradictory, so that case is exercised too.
            if (seen.count(complement) && chance(0.9)) continue;
            if (seen.insert(text).second) facts.push_back(text);
        }
    }
}

// Picks a term that introduces no new variable: usually a bound one of the wanted sort, otherwise
// a constant. Heads, negative literals and comparisons get their arguments here, which is what
// keeps their variables bound.
PROGRAM_GENERATOR::TERM_REF PROGRAM_GENERATOR::boundOrConstant(SORT sort, const std::vector<TERM_REF>& bound)
{
    std::vector<TERM_REF> candidates;
    for (const TERM_REF& t : bound)
        if (t.sort == sort) candidates.push_back(t);
    // With no candidate the constant is forced, which also keeps the pick below from getting an
    // empty range.
    if (candidates.empty() || chance(0.1)) return constantOf(sort);
    return candidates[pick(0, static_cast<int>(candidates.size()) - 1)];
}

// A built-in that binds a new integer variable from bound ones (or checks
// a computed value): +, *, #succ, or #int enumerating a fresh variable.
bool PROGRAM_GENERATOR::addArithmetic(RULE_REF& rule, std::vector<TERM_REF>& bound, int& variables)
{
    static const char* ops[] = {"+", "*", "#succ", "#int"};
    std::string op = ops[pick(0, 3)];
    LITERAL_REF l{LITERAL_REF::ARITH, -1, false, op, {}};
    // Takes the next free variable number but is kept out of the bound list until the literal is
    // complete, so it cannot be drawn as its own input.
    TERM_REF fresh{true, variables, INT};
    if (op == "#int") {
        l.args.push_back(fresh);
    } else {
        int inputs = op == "#succ" ? 1 : 2;
        for (int i = 0; i < inputs; ++i) l.args.push_back(boundOrConstant(INT, bound));
        // Sometimes the free variable is an operand, solved from the result.
        if (chance(0.3) && op != "#succ") {
            // The last argument is the result. With V3 as the new variable, +(V0,2,V3) computes it
            // forwards, while this branch makes something like +(V3,2,V0), where V3 must be found
            // from the sum.
            l.args.push_back(boundOrConstant(INT, bound));
            l.args[pick(0, 1)] = fresh;
        } else {
            l.args.push_back(fresh);
        }
    }
    ++variables;
    rule.body.push_back(l);
    bound.push_back(fresh);
    used |= PC_BUILTINS;
    return true;
}

void PROGRAM_GENERATOR::addComparison(RULE_REF& rule, const std::vector<TERM_REF>& bound)
{
    static const char* ops[] = {"<", "<=", ">", ">=", "!=", "=="};
    bool hasInt = false;
    for (const TERM_REF& t : bound) hasInt |= t.sort == INT && t.variable;
    // A comparison needs an integer variable on its left, so without one the rule is left as it
    // is.
    if (!hasInt) return;
    LITERAL_REF l{LITERAL_REF::COMPARE, -1, false, ops[pick(0, 5)], {}};
    std::vector<TERM_REF> ints;
    for (const TERM_REF& t : bound)
        if (t.sort == INT && t.variable) ints.push_back(t);
    l.args.push_back(ints[pick(0, static_cast<int>(ints.size()) - 1)]);
    // The right side may be a constant or even the same variable as the left, so comparisons that
    // are trivially true or false can occur.
    l.args.push_back(boundOrConstant(INT, bound));
    rule.body.push_back(l);
    used |= PC_BUILTINS;
}

// Draws one to three rules for the predicate at this index. The body comes first and the head
// last, since the list of bound variables grows only while positive atoms and arithmetic are
// added, and everything after that may only reuse it.
void PROGRAM_GENERATOR::makeRules(int pi)
{
    const PREDICATE& head = predicates[pi];
    int count = pick(1, 3);
    for (int r = 0; r < count; ++r) {
        RULE_REF rule;
        std::vector<TERM_REF> bound;
        int variables = 0;
        int positives = pick(1, 3);
        for (int i = 0; i < positives; ++i) {
            // Lower strata, or the same one for recursion.
            std::vector<int> choices;
            for (size_t q = 0; q < predicates.size(); ++q) {
                int s = predicates[q].stratum;
                // Stratum 0 qualifies for every derived head, so there is something to choose even
                // without recursion. The coin toss is made for each predicate of the same stratum,
                // which keeps recursion from dominating.
                if (s < head.stratum || (s == head.stratum && allowed(PC_RECURSION) && chance(0.5)))
                    choices.push_back(static_cast<int>(q));
            }
            if (choices.empty()) continue;
            int q = choices[pick(0, static_cast<int>(choices.size()) - 1)];
            if (predicates[q].stratum == head.stratum) used |= PC_RECURSION;
            LITERAL_REF l{LITERAL_REF::ATOM, q, false, "", {}};
            for (SORT s : predicates[q].sorts) {
                std::vector<TERM_REF> same;
                for (const TERM_REF& t : bound)
                    if (t.sort == s) same.push_back(t);
                // Reusing a variable creates the join. New variables join the list at once, so a
                // repeat within one atom, such as e0(V0,V0), is possible as well.
                if (!same.empty() && chance(0.5)) {
                    l.args.push_back(same[pick(0, static_cast<int>(same.size()) - 1)]);
                } else if (chance(0.1)) {
                    l.args.push_back(constantOf(s));
                } else {
                    TERM_REF v{true, variables++, s};
                    l.args.push_back(v);
                    bound.push_back(v);
                }
            }
            rule.body.push_back(l);
        }
        if (rule.body.empty()) continue;
        if (allowed(PC_BUILTINS) && maxint <= 8 * scale) {
            // Arithmetic goes before the comparison so that the variable it binds can be compared,
            // and also used in negative literals and the head.
            if (chance(0.3)) addArithmetic(rule, bound, variables);
            if (chance(0.3)) addComparison(rule, bound);
        }
        int negatives = allowed(PC_NEGATION) || allowed(PC_UNSTRATIFIED) ? pick(0, 2) : 0;
        for (int i = 0; i < negatives; ++i) {
            std::vector<int> choices;
            for (size_t q = 0; q < predicates.size(); ++q) {
                int s = predicates[q].stratum;
                // For a head in stratum 2, plain negation reaches strata 0 and 1, and unstratified
                // negation reaches 2 and above. Only the second can close a cycle through "not",
                // because higher strata may depend on this head.
                if ((allowed(PC_NEGATION) && s < head.stratum) || (allowed(PC_UNSTRATIFIED) && s >= head.stratum))
                    choices.push_back(static_cast<int>(q));
            }
            if (choices.empty()) continue;
            int q = choices[pick(0, static_cast<int>(choices.size()) - 1)];
            used |= predicates[q].stratum < head.stratum ? PC_NEGATION : PC_UNSTRATIFIED;
            LITERAL_REF l{LITERAL_REF::ATOM, q, true, "", {}};
            for (SORT s : predicates[q].sorts) l.args.push_back(boundOrConstant(s, bound));
            rule.body.push_back(l);
        }
        auto headAtom = [&](int q) {
            LITERAL_REF l{LITERAL_REF::ATOM, q, false, "", {}};
            for (SORT s : predicates[q].sorts) l.args.push_back(boundOrConstant(s, bound));
            return l;
        };
        rule.head.push_back(headAtom(pi));
        if (allowed(PC_DISJUNCTION) && chance(0.3)) {
            std::vector<int> choices;
            // The second head atom comes from the same stratum, so the layering of the bodies
            // still holds for it. If the stratum has no other predicate, the rule keeps a single
            // head and the class is not recorded.
            for (size_t q = 0; q < predicates.size(); ++q)
                if (predicates[q].stratum == head.stratum && static_cast<int>(q) != pi) choices.push_back(static_cast<int>(q));
            if (!choices.empty()) {
                rule.head.push_back(headAtom(choices[pick(0, static_cast<int>(choices.size()) - 1)]));
                used |= PC_DISJUNCTION;
            }
        }
        rules.push_back(rule);
    }
}

// Builds something like ":- p0(V0,V1), not e1(V0).": the first atom is positive with a distinct
// variable in each position, which binds whatever the second one uses. If the first has no
// arguments, the second gets constants only.
void PROGRAM_GENERATOR::makeConstraint()
{
    RULE_REF rule;
    std::vector<TERM_REF> bound;
    int variables = 0;
    int q = pick(0, static_cast<int>(predicates.size()) - 1);
    LITERAL_REF l{LITERAL_REF::ATOM, q, false, "", {}};
    for (SORT s : predicates[q].sorts) {
        TERM_REF v{true, variables++, s};
        l.args.push_back(v);
        bound.push_back(v);
    }
    rule.body.push_back(l);
    int r = pick(0, static_cast<int>(predicates.size()) - 1);
    LITERAL_REF m{LITERAL_REF::ATOM, r, chance(0.5), "", {}};
    for (SORT s : predicates[r].sorts) m.args.push_back(boundOrConstant(s, bound));
    rule.body.push_back(m);
    rules.push_back(rule);
    used |= PC_CONSTRAINTS;
}

// Meant for one call per object: the drawn predicates, facts and rules are kept in members and are
// not cleared, so a second call would add to them.
GENERATED_PROGRAM PROGRAM_GENERATOR::generate()
{
    makePredicates();
    makeFacts();
    for (size_t p = 0; p < predicates.size(); ++p)
        if (predicates[p].stratum > 0) makeRules(static_cast<int>(p));
    if (allowed(PC_CONSTRAINTS)) {
        int count = pick(0, 2);
        for (int i = 0; i < count; ++i) makeConstraint();
    }
    GENERATED_PROGRAM out;
    // Only our text states the bound. The peer's carries it as explicit ranges in each arithmetic
    // literal.
    out.ours = "#maxint=" + std::to_string(maxint) + ".\n";
    for (const std::string& f : facts) {
        out.ours += f + "\n";
        out.peer += f + "\n";
    }
    for (const RULE_REF& r : rules) emit(r, out.ours, out.peer);
    out.classes = used | PC_JOINS;
    return out;
}

std::string PROGRAM_GENERATOR::term(const TERM_REF& t) const
{
    if (t.variable) return "V" + std::to_string(t.index);
    if (t.sort == INT) return std::to_string(t.index);
    // Symbol number 2 prints as "c".
    return std::string(1, static_cast<char>('a' + t.index));
}

std::string PROGRAM_GENERATOR::atom(const LITERAL_REF& l) const
{
    std::string s = predicates[l.predicate].name;
    // A predicate without arguments is written bare, without "()". A strong negation sign is
    // already part of the name.
    if (!l.args.empty()) {
        s += '(';
        for (size_t i = 0; i < l.args.size(); ++i) s += (i ? "," : "") + term(l.args[i]);
        s += ')';
    }
    return s;
}

std::string PROGRAM_GENERATOR::literalOurs(const LITERAL_REF& l) const
{
    switch (l.kind) {
    case LITERAL_REF::ATOM: return (l.negative ? "not " : "") + atom(l);
    case LITERAL_REF::COMPARE: return term(l.args[0]) + " " + l.op + " " + term(l.args[1]);
    // Arithmetic is written in prefix form with the result last, as in +(V0,2,V3) or #int(V3).
    default: {
        std::string s = l.op + "(";
        for (size_t i = 0; i < l.args.size(); ++i) s += (i ? "," : "") + term(l.args[i]);
        return s + ")";
    }
    }
}

// The peer has no enumerating arithmetic: every variable argument ranges
// over [0, #maxint] and the relation becomes an equation.
std::string PROGRAM_GENERATOR::literalPeer(const LITERAL_REF& l) const
{
    switch (l.kind) {
    case LITERAL_REF::ATOM: return (l.negative ? "not " : "") + atom(l);
    case LITERAL_REF::COMPARE: return term(l.args[0]) + " " + (l.op == "==" ? "=" : l.op) + " " + term(l.args[1]);
    default: {
        std::string s;
        // A variable used twice gets one range. With maxint 8, +(V0,2,V3) becomes "V0=0..8,
        // V3=0..8, V3=V0+2", so sums above 8 find no value for V3.
        std::set<int> ranged;
        for (const TERM_REF& t : l.args) {
            if (!t.variable || !ranged.insert(t.index).second) continue;
            if (!s.empty()) s += ", ";
            s += term(t) + "=0.." + std::to_string(maxint);
        }
        auto a = [&](int i) { return term(l.args[i]); };
        // Stays empty for #int, whose range is already its whole meaning.
        std::string equation;
        if (l.op == "+") equation = a(2) + "=" + a(0) + "+" + a(1);
        else if (l.op == "*") equation = a(2) + "=" + a(0) + "*" + a(1);
        else if (l.op == "#succ") equation = a(1) + "=" + a(0) + "+1";
        if (!equation.empty()) s += (s.empty() ? "" : ", ") + equation;
        if (s.empty()) s = "0=0";
        return s;
    }
    }
}

// Appends one rule to both texts in step, so the two programs keep the same rules in the same
// order. The body must not be empty, since ":-" is always written.
void PROGRAM_GENERATOR::emit(const RULE_REF& rule, std::string& ours, std::string& peer) const
{
    for (size_t i = 0; i < rule.head.size(); ++i) {
        ours += (i ? " v " : "") + atom(rule.head[i]);
        peer += (i ? " ; " : "") + atom(rule.head[i]);
    }
    ours += rule.head.empty() ? ":- " : " :- ";
    peer += rule.head.empty() ? ":- " : " :- ";
    for (size_t i = 0; i < rule.body.size(); ++i) {
        ours += (i ? ", " : "") + literalOurs(rule.body[i]);
        peer += (i ? ", " : "") + literalPeer(rule.body[i]);
    }
    ours += ".\n";
    peer += ".\n";
}
