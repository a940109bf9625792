// The grammar of hypothesis and observation files: a sequence of ground
// literals, each ended by "." and optionally followed by a weight "[n]".
// Consider "ab(c1). ab(c2). [3]": the second hypothesis weighs 3, which
// only -FDmincost accepts. A malformed statement is reported and dropped;
// reading resumes after the next ".".
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "frontends/diag_input.h"
#include "frontends/diag_scanner.h"

std::vector<WEIGHTEDATOM> diagH;
std::vector<LITERAL> diagO;

namespace {

class DIAG_PARSER {
public:
    DIAG_PARSER(std::istream& in, bool observations) : scanner(in), observations(observations) {}
    void parseFile();

private:
    int kind()
    {
        if (!haveLookahead) {
            lookahead = scanner.next();
            haveLookahead = true;
        }
        return lookahead.kind;
    }
    bool accept(int tokenKind)
    {
        if (kind() != tokenKind) return false;
        haveLookahead = false;
        return true;
    }
    std::string take()
    {
        kind();
        haveLookahead = false;
        return std::move(lookahead.text);
    }

    bool parseStatement();
    bool parseLiteral(LITERAL& out);
    bool parseTerm(TERM& out);
    bool parseWeight(bool& weighted, uint64_t& weight);
    void recover();
    void store(LITERAL& literal, bool weighted, uint64_t weight);
    void statementError(const char* message);

    DIAG_SCANNER scanner;
    DIAG_TOKEN lookahead;
    bool haveLookahead = false;
    bool inWeight = false;  // between "[" and "]"
    unsigned statementLine = 0;  // line of the last statement's "."
    bool observations;
};

void DIAG_PARSER::parseFile()
{
    while (kind() != DIAG_END)
        if (!parseStatement()) recover();
}

// The statement is dropped; reading goes on after the next "." or, inside
// a weight, after its "]".
void DIAG_PARSER::recover()
{
    parseError("syntax error");
    while (kind() != DIAG_END && kind() != DIAG_DOT && !(inWeight && kind() == DIAG_BRACKET_CLOSE)) take();
    take();
    inWeight = false;
}

bool DIAG_PARSER::parseStatement()
{
    LITERAL literal;
    if (!parseLiteral(literal) || !accept(DIAG_DOT)) return false;
    statementLine = parser_line;
    bool weighted = false;
    uint64_t weight = 0;
    if (!parseWeight(weighted, weight)) return false;
    store(literal, weighted, weight);
    return true;
}

bool DIAG_PARSER::parseWeight(bool& weighted, uint64_t& weight)
{
    if (!accept(DIAG_BRACKET_OPEN)) return true;
    inWeight = true;
    if (kind() != DIAG_NUMBER) return false;
    weight = std::stoull(take());
    weighted = true;
    if (!accept(DIAG_BRACKET_CLOSE)) return false;
    inWeight = false;
    return true;
}

bool DIAG_PARSER::parseLiteral(LITERAL& out)
{
    bool negative = accept(DIAG_NOT);
    if (kind() != DIAG_IDENT) return false;
    std::string name = take();
    TERMS terms;
    if (accept(DIAG_PAREN_OPEN)) {
        do {
            TERM t;
            if (!parseTerm(t)) return false;
            terms.push_back(t);
        } while (accept(DIAG_COMMA));
        if (!accept(DIAG_PAREN_CLOSE)) return false;
    }
    out = LITERAL(ATOM(name, terms.empty() ? nullptr : &terms, PREDICATE_NAMES::UNDEF), negative);
    return true;
}

// Hypotheses and observations are ground: an upper-case word is a
// constant here, not a variable.
bool DIAG_PARSER::parseTerm(TERM& out)
{
    if (kind() == DIAG_IDENT) {
        out = TERM::constant(take());
        return true;
    }
    if (kind() != DIAG_NUMBER) return false;
    int value = std::stoi(take());
    if (MaxInteger != -1 && value > MaxInteger) parseError("number outside of given integer range");
    if (value > MaxIntegerSeen) MaxIntegerSeen = value;
    out = TERM::integer(value);
    return true;
}

// Messages about a statement name the line of its ".", although the
// scanner may have gone on to look for a weight.
void DIAG_PARSER::statementError(const char* message)
{
    unsigned scannedTo = parser_line;
    parser_line = statementLine;
    parseError(message);
    parser_line = scannedTo;
}

void DIAG_PARSER::store(LITERAL& literal, bool weighted, uint64_t weight)
{
    setAtomIDB(literal.atom);
    if (observations) {
        // Dropping the observation would change every diagnosis.
        if (weighted) statementError("Weights are not allowed in observations");
        else diagO.push_back(std::move(literal));
        return;
    }
    if (literal.negative) {
        statementError("Hypotheses cannot be negated");
        return;
    }
    bool costs = OptionFrontend == FRONTEND_ABDUCTIVE && FDiag == 3;
    if (costs && !weighted) ExitWithError("-FDmincost selected but unweighted hypothesis encountered.");
    if (!costs && weighted) ExitWithError("-FD selected but weighted hypothesis encountered. ");
    diagH.push_back(WEIGHTEDATOM{std::move(literal.atom), weight});
}

}  // namespace

void ReadDiagnosisFile(std::istream& in, bool observations)
{
    DIAG_PARSER(in, observations).parseFile();
}

void setAtomIDB(const ATOM& atom)
{
    unsigned p = atom.getIndex();
    PREDICATE_NAMES::TYPE type = ATOM::Predicates.getType(p);
    if (type == PREDICATE_NAMES::IDB) return;
    ATOM::Predicates.setType(p, PREDICATE_NAMES::IDB);
    if (type != PREDICATE_NAMES::EDB) return;
    for (const ATOM& fact : EDB.slot(p)) IDB.emplace_back(DISJUNCTION{fact}, CONJUNCTION{});
    EDB.clearSlot(p);
}

void ResetDiagnosisInput()
{
    diagH.clear();
    diagO.clear();
}
