// Literals, atoms and terms of the main language: ordinary and strongly
// negated atoms, built-ins in prefix and infix form, aggregate literals with
// their guards, and the terms in argument positions.
#include <climits>
#include <memory>

#include "base/messages.h"
#include "base/options.h"
#include "core/program.h"
#include "parser/grammar.h"

namespace {

bool isComparisonToken(int k) { return k == EQ || k == NEQ || k == LT || k == GT || k == LE || k == GE; }
// Relies on the aggregate tokens being numbered without gaps from AGG_ANY to AGG_TIMES;
// parseAggregate() derives the type from the same order.
bool isAggregateToken(int k) { return k >= AGG_ANY && k <= AGG_TIMES; }

// Call it only for tokens that isComparisonToken() accepts, since any other kind would come out as
// BI_GE.
unsigned comparisonBuiltin(int k)
{
    switch (k) {
    case EQ: return BI_EQ;
    case NEQ: return BI_NEQ;
    case LT: return BI_LT;
    case GT: return BI_GT;
    case LE: return BI_LE;
    default: return BI_GE;
    }
}

// Together with maxGuard() this fills the side of an aggregate for which no guard was written,
// giving the range 0 to INT_MAX.
TERM zeroGuard() { return TERM::integer(0); }
TERM maxGuard() { return TERM::integer(INT_MAX); }

}  // namespace

TERM PARSER::identTerm(const std::string& name)
{
    // Owns the new term just long enough to copy it out.
    std::unique_ptr<TERM> term(newTERM(name.c_str()));
    return *term;
}

// At most nine digits reach here (the scanner rejects longer numbers).
TERM PARSER::numberTerm(const std::string& digits)
{
    int value = std::stoi(digits);
    // A bound of -1 means none is set. A number that is too large is reported but still becomes a
    // term, so parsing goes on.
    if (MaxInteger != -1 && value > MaxInteger) parseError("number outside of given integer range");
    if (value > MaxIntegerSeen) MaxIntegerSeen = value;
    return TERM::integer(value);
}

TERM PARSER::maxintTerm()
{
    if (MaxInteger == -1) {
        parseError("#maxint used but no upper integer bound (option -N) given");
        MaxInteger = 0;  // say it once
    }
    return TERM::integer(MaxInteger);
}

void PARSER::negatedTermMessages(unsigned count)
{
    // One message for each minus sign, so --3 gives two.
    for (unsigned i = 0; i < count; ++i) parseError("Cannot use true negation for terms");
}

void PARSER::arithmeticUsed()
{
    if (MaxInteger == -1) parseError("arithmetics is only supported if #maxint has been set");
}

// term: identifier, number, _, #maxint, or -term (reported: numbers cannot
// be negative). A chain of minus signs is read in a loop, never by
// recursion. simple is set for the terms allowed before "=".
bool PARSER::parseTerm(TERM& out, bool* simple)
{
    unsigned negations = 0;
    while (accept(NEG)) ++negations;
    bool plain = negations == 0;
    switch (kind()) {
    case ID:
    case OR: out = identTerm(takeText()); break;
    case NUMBER: out = numberTerm(takeText()); break;
    case ANON:
        shift();
        out = newAnonymousVariable();
        break;
    case MAXINT:
        shift();
        // Not simple, so parseTermFirst() refuses "=" after it; parseItemAfterMaxint() handles
        // that form itself.
        out = maxintTerm();
        plain = false;
        break;
    default: return false;
    }
    // Comes after the switch, so minus signs with no term behind them give only the syntax error.
    negatedTermMessages(negations);
    if (simple) *simple = plain;
    return true;
}

bool PARSER::parseArgumentList(TERMS& terms)
{
    // A caller that had to read the first term to decide something passes it in; for p(3,X),
    // parseItemAfterName() has already stored the 3.
    if (terms.empty()) {
        TERM t;
        if (!parseTerm(t)) return false;
        terms.push_back(t);
    }
    while (accept(COMMA)) {
        TERM t;
        if (!parseTerm(t)) return false;
        terms.push_back(t);
    }
    return accept(PARAM_CLOSE);
}

// Too few terms fail at the missing comma, too many at the closing parenthesis.
bool PARSER::parseArguments(TERMS& terms, unsigned count)
{
    if (!accept(PARAM_OPEN)) return false;
    for (unsigned i = 0; i < count; ++i) {
        if (i > 0 && !accept(COMMA)) return false;
        TERM t;
        if (!parseTerm(t)) return false;
        terms.push_back(t);
    }
    return accept(PARAM_CLOSE);
}

bool PARSER::parseBody(BODY_BUILDER& body)
{
    // At least one literal is required, and one after every comma, so an empty body or a trailing
    // comma is a syntax error.
    do {
        LITERAL literal;
        if (!parseLiteral(literal)) return false;
        body.add(std::move(literal));
    } while (accept(COMMA));
    return true;
}

bool PARSER::parseLiteral(LITERAL& out)
{
    ITEM item;
    // Without flags the result can only be an atom or a literal, and both are in item.literal, so
    // the kind need not be checked.
    if (!parseItem(item, 0)) return false;
    out = std::move(item.literal);
    return true;
}

bool PARSER::parseHeadAtom(ATOM& out)
{
    ITEM item;
    if (!parseItem(item, HEAD_ONLY)) return false;
    // Dropping the sign loses nothing, because HEAD_ONLY refuses "not".
    out = std::move(item.literal.atom);
    return true;
}

// The first thing of a literal or statement. With TOP_LEVEL it may also be
// an object name or a #maxint definition, with RANGE_ALLOWED a range fact;
// with HEAD_ONLY only an atom is accepted; NEGATED follows "not".
bool PARSER::parseItem(ITEM& item, unsigned flags)
{
    bool negated = flags & NEGATED;
    int k = kind();
    if (k == ID || k == OR) return parseItemAfterName(item, takeText(), flags);
    if (k == NEG) {
        shift();
        return parseItemAfterNeg(item, flags);
    }
    // Everything below starts something other than an atom.
    if (flags & HEAD_ONLY) return false;
    item.what = ITEM_KIND::LITERAL;
    if (k == NOT && !negated) {
        shift();
        // NEGATED replaces the other flags, so no object, range or #maxint definition can follow
        // "not", and a second "not" is refused.
        if (!parseItem(item, NEGATED)) return false;
        // The inner call may have set ATOM; "not p" must not pass for a plain atom, which could
        // begin a rule head.
        item.what = ITEM_KIND::LITERAL;
        return true;
    }
    if (isAggregateToken(k)) return parseAggregateFirst(negated, item.literal);
    if (k == MAXINT) {
        shift();
        return parseItemAfterMaxint(item, flags);
    }
    if (k == NUMBER || k == ANON) {
        TERM first;
        bool simple = true;
        // Cannot fail, as the token is known to be a number or an anonymous variable.
        parseTerm(first, &simple);
        return parseTermFirst(first, simple, negated, item.literal);
    }
    // Of the built-ins only aggregates may stand after "not"; parseTermFirst() applies the same
    // rule to the infix forms.
    if (negated) return false;
    return parsePrefixBuiltin(item.literal);
}

bool PARSER::parseItemAfterName(ITEM& item, std::string name, unsigned flags)
{
    bool negated = flags & NEGATED;
    int k = kind();
    if ((flags & TOP_LEVEL) && (k == COLON || k == CURLY_OPEN)) {
        item.what = ITEM_KIND::OBJECT;
        item.name = std::move(name);
        return true;
    }
    if (k == PARAM_OPEN) {
        shift();
        TERMS args;
        // Only the token after the number separates a range from an argument list. p(1..5) gives
        // from 1 and to 5; in p(1,X) the 1 stays in args and parseArgumentList() reads on from the
        // comma.
        if ((flags & RANGE_ALLOWED) && kind() == NUMBER) {
            args.push_back(numberTerm(takeText()));
            if (accept(DOT)) {
                if (!accept(DOT) || kind() != NUMBER) return false;
                item.from = args.front();
                item.to = numberTerm(takeText());
                if (!accept(PARAM_CLOSE)) return false;
                item.what = ITEM_KIND::RANGE;
                item.name = std::move(name);
                return true;
            }
        }
        if (!parseArgumentList(args)) return false;
        item.what = ITEM_KIND::ATOM;
        item.literal = LITERAL(ATOM(name, &args, PREDICATE_NAMES::UNDEF), negated);
        return true;
    }
    // The name turns out to be the left term of a comparison, an assignment or an aggregate guard.
    if (isComparisonToken(k) || k == EQUAL) {
        if (flags & HEAD_ONLY) return false;
        item.what = ITEM_KIND::LITERAL;
        return parseTermFirst(identTerm(name), true, negated, item.literal);
    }
    item.what = ITEM_KIND::ATOM;
    item.literal = LITERAL(ATOM(name, nullptr, PREDICATE_NAMES::UNDEF), negated);
    return true;
}

// After a minus sign: a strongly negated atom -p or -p(...), or else a
// negated term (reported).
bool PARSER::parseItemAfterNeg(ITEM& item, unsigned flags)
{
    bool negated = flags & NEGATED;
    if (isIdent()) {
        std::string name = takeText();
        // The token after the name decides: -p(X) and a bare -p are atoms, while -X < 3 has a
        // negated term on its left.
        int k = kind();
        if (k == PARAM_OPEN) {
            shift();
            TERMS args;
            if (!parseArgumentList(args)) return false;
            std::unique_ptr<ATOM> atom(newNegativeATOM(name.c_str(), &args));
            item.what = ITEM_KIND::ATOM;
            item.literal = LITERAL(std::move(*atom), negated);
            return true;
        }
        if (isComparisonToken(k) || k == EQUAL) {
            if (flags & HEAD_ONLY) return false;
            TERM term = identTerm(name);
            negatedTermMessages(1);
            item.what = ITEM_KIND::LITERAL;
            // Not simple, so -X < 3 is read on after the message but -X = 3 is then refused.
            return parseTermFirst(term, false, negated, item.literal);
        }
        std::unique_ptr<ATOM> atom(newNegativeATOM(name.c_str(), nullptr));
        item.what = ITEM_KIND::ATOM;
        item.literal = LITERAL(std::move(*atom), negated);
        return true;
    }
    if (flags & HEAD_ONLY) return false;
    TERM term;
    if (!parseTerm(term)) return false;
    // Reports the minus consumed before this call; parseTerm() has reported any further ones.
    negatedTermMessages(1);
    item.what = ITEM_KIND::LITERAL;
    return parseTermFirst(term, false, negated, item.literal);
}

// "#maxint = T." defines the bound (at the top level), "#maxint = A + B" is
// arithmetic, and any other #maxint is the bound as a term.
bool PARSER::parseItemAfterMaxint(ITEM& item, unsigned flags)
{
    bool negated = flags & NEGATED;
    if (!negated && accept(EQUAL)) {
        TERM value;
        if (!parseTerm(value)) return false;
        // Only the dot tells "#maxint = 5." from "#maxint = 5 + 3". It is not consumed here but
        // left to the caller.
        if ((flags & TOP_LEVEL) && kind() == DOT) {
            item.what = ITEM_KIND::MAXINT_DEFINITION;
            item.to = value;
            return true;
        }
        return parseArithmeticAfterMaxint(value, item.literal);
    }
    return parseTermFirst(maxintTerm(), false, negated, item.literal);
}

// #maxint = A + B: the built-in over (A, B, #maxint).
bool PARSER::parseArithmeticAfterMaxint(const TERM& first, LITERAL& out)
{
    int k = kind();
    if (k != PLUS && k != TIMES) return false;
    shift();
    arithmeticUsed();
    TERM second;
    if (!parseTerm(second)) return false;
    if (MaxInteger == -1) parseError("#maxint used but no upper integer bound (option -N) given");
    // The result goes last: with a bound of 10, "#maxint = 2 + 3" becomes BI_PLUS over (2, 3, 10).
    out = LITERAL(ATOM(k == PLUS ? BI_PLUS : BI_TIMES, TERMS{first, second, TERM::integer(MaxInteger)}), false);
    return true;
}

// <(A,B) and the other comparisons, =(A,B), #int(A), #succ(A,B), +(A,B,C)
// and *(A,B,C).
bool PARSER::parsePrefixBuiltin(LITERAL& out)
{
    int k = kind();
    unsigned builtin;
    if (isComparisonToken(k)) builtin = comparisonBuiltin(k);
    else if (k == EQUAL) builtin = BI_EQ;
    else if (k == INT) builtin = BI_INT;
    else if (k == SUCC) builtin = BI_SUCC;
    else if (k == PLUS) builtin = BI_PLUS;
    else if (k == TIMES) builtin = BI_TIMES;
    else return false;
    shift();
    // For + and * the message comes before the arguments are read, for #int and #succ only after
    // they parsed, so a malformed #int gives no arithmetic message.
    if (builtin == BI_PLUS || builtin == BI_TIMES) arithmeticUsed();
    TERMS args;
    if (!parseArguments(args, builtin_arity[builtin])) return false;
    if (builtin == BI_INT || builtin == BI_SUCC) arithmeticUsed();
    out = LITERAL(ATOM(builtin, std::move(args)), false);
    return true;
}

// After a term: "T op U", "T = U", "X = A + B", or an aggregate literal
// whose lower (or, with >, >=, its upper) guard is T.
bool PARSER::parseTermFirst(const TERM& first, bool simple, bool negated, LITERAL& out)
{
    int k = kind();
    if (k == EQUAL) {
        if (!simple) return false;
        shift();
        if (isAggregateToken(kind())) {
            int type;
            TERMS locals;
            std::vector<LITERAL> conjunction;
            if (!parseAggregate(type, locals, conjunction)) return false;
            // Equality is a range with the same inclusive guard on both sides.
            out = makeAggregate({first, true}, {first, true}, type, locals, conjunction, negated);
            return true;
        }
        // The aggregate case has already returned, so "not X = Y" ends here as a syntax error.
        if (negated) return false;
        TERM second;
        if (!parseTerm(second)) return false;
        int op = kind();
        if (op == PLUS || op == TIMES) {
            shift();
            arithmeticUsed();
            TERM third;
            if (!parseTerm(third)) return false;
            // The assigned term moves to the end: "X = 2 + 3" becomes BI_PLUS over (2, 3, X).
            out = LITERAL(ATOM(op == PLUS ? BI_PLUS : BI_TIMES, TERMS{second, third, first}), false);
            return true;
        }
        out = LITERAL(ATOM(BI_EQ, TERMS{first, second}), false);
        return true;
    }
    if (!isComparisonToken(k)) return false;
    shift();
    // EQ and NEQ are no guards; with an aggregate behind them they fall through and fail in
    // parseTerm().
    if ((k == LT || k == LE || k == GT || k == GE) && isAggregateToken(kind())) {
        int type;
        TERMS locals;
        std::vector<LITERAL> conjunction;
        if (!parseAggregate(type, locals, conjunction)) return false;
        GUARD lower{zeroGuard(), true}, upper{maxGuard(), true};
        if (k == LT || k == LE) {
            // The flag says whether the bound itself is included. "2 < #count{...} <= 5" gives
            // lower {2, false} and upper {5, true}.
            lower = {first, k == LE};
            int second = kind();
            if (second == LT || second == LE) {
                shift();
                TERM bound;
                if (!parseTerm(bound)) return false;
                upper = {bound, second == LE};
            }
        } else {
            // With > or >= the term bounds from above, and no second guard is read after the
            // aggregate.
            upper = {first, k == GE};
        }
        out = makeAggregate(lower, upper, type, locals, conjunction, negated);
        return true;
    }
    if (negated) return false;
    TERM second;
    if (!parseTerm(second)) return false;
    out = LITERAL(ATOM(comparisonBuiltin(k), TERMS{first, second}), false);
    return true;
}

bool PARSER::parseAggregateFirst(bool negated, LITERAL& out)
{
    int type;
    TERMS locals;
    std::vector<LITERAL> conjunction;
    if (!parseAggregate(type, locals, conjunction)) return false;
    int k = kind();
    // An aggregate with no guard before it must have one after it.
    if (k != LT && k != LE && k != EQUAL && k != GE && k != GT) return false;
    shift();
    TERM bound;
    if (!parseTerm(bound)) return false;
    GUARD lower{zeroGuard(), true}, upper{maxGuard(), true};
    // Here the aggregate is on the left, so < and <= set the upper side: "#count{...} < 5" gives
    // lower {0, true} and upper {5, false}.
    switch (k) {
    case LT: upper = {bound, false}; break;
    case LE: upper = {bound, true}; break;
    case EQUAL: lower = upper = {bound, true}; break;
    case GE: lower = {bound, true}; break;
    default: lower = {bound, false}; break;
    }
    out = makeAggregate(lower, upper, type, locals, conjunction, negated);
    return true;
}

// #f{Terms : Body}
bool PARSER::parseAggregate(int& type, TERMS& locals, std::vector<LITERAL>& conjunction)
{
    type = kind() - AGG_ANY;  // #any 0, #avg 1, #count 2, #max 3, #min 4, #sum 5, #times 6
    shift();
    // Checked before the body recurses. The outermost aggregate sees depth 0, so the 201st level
    // is the first one refused.
    if (aggregateDepth >= MAX_AGGREGATE_NESTING) {
        memoryExhausted();
        return false;
    }
    if (!accept(CURLY_OPEN)) return false;
    do {
        TERM t;
        if (!parseTerm(t)) return false;
        locals.push_back(t);
    } while (accept(COMMA));
    if (!accept(COLON)) return false;
    BODY_BUILDER body;
    ++aggregateDepth;
    bool ok = parseBody(body);
    // Undone before the result is tested, so a syntax error inside the body cannot leave the depth
    // raised for later statements.
    --aggregateDepth;
    if (!ok || !accept(CURLY_CLOSE)) return false;
    conjunction = body.takeLiterals();
    return true;
}

LITERAL PARSER::makeAggregate(GUARD lower, GUARD upper, int type, TERMS& locals, std::vector<LITERAL>& conjunction,
                              bool negated)
{
    // The last argument tells the lower side from the upper one. locals and conjunction are moved
    // from below, so callers must not use them afterwards.
    GUARD low = standardizeGuard(lower.first, lower.second, true);
    GUARD high = standardizeGuard(upper.first, upper.second, false);
    return LITERAL(newAggregate(low, high, type, std::move(locals), std::move(conjunction)), negated);
}
