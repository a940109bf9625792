// Recursive descent over the SQL grammar: statements are schema lists or
// query expressions (WITH clauses, UNION/EXCEPT of INTERSECT terms, SELECT
// blocks). The first syntax error ends the file, as a parser
// without error recovery does.
#include "frontends/sql_parser.h"

#include <iostream>
#include <utility>

#include "base/messages.h"
#include "frontends/sql_scanner.h"
#include "frontends/sql_translate.h"
#include "frontends/sql_tree.h"

namespace {

// Reads tokens with one token of lookahead and builds a tree for each statement, which goes to the
// translation as soon as its semicolon is seen. A parse method starts with its first token already
// in the lookahead and leaves the token after its construct there. A false result means that the
// error has been reported, so callers just pass it up. The recursive methods share the depth
// counter, which limits their nesting, while operator chains keep a count of their own. sqlyyparse
// ties one parser to one translation per input.
class SQL_PARSER {
public:
    // The first token is loaded here, because the parse methods look at the lookahead before they
    // shift.
    SQL_PARSER(std::istream& in, SQL_TRANSLATION& t) : scanner(in), translation(t) { shift(); }
    bool parseFile();

private:
    // Counts the nesting of the grammar's recursive rules while one runs.
    struct NESTING {
        SQL_PARSER& parser;
        explicit NESTING(SQL_PARSER& p) : parser(p) { ++parser.depth; }
        // Counting down in the destructor covers every return path, including those taken after an
        // error.
        ~NESTING() { --parser.depth; }
        // The constructor has already counted this level, so a depth equal to the limit is still
        // allowed and the next one is refused.
        bool tooDeep() const { return parser.depth > SQL_MAX_PARSER_DEPTH; }
    };

    void shift() { token = scanner.sqlyylex(); }
    bool is(int kind) const { return token.kind == kind; }
    bool isChar(char c) const { return token.isChar(c); }
    bool accept(int kind);
    bool acceptChar(char c);
    bool syntaxError();
    bool memoryExhausted();
    bool expectChar(char c) { return acceptChar(c) || syntaxError(); }
    bool expectIdent(std::string& out);

    bool parseStatement();
    bool parseSchemaList(std::vector<SQL_SCHEMA>& schemata);
    bool parseIdentList(std::vector<std::string>& out);
    bool parseQueryExpression(SQL_QUERY& query);
    bool parseWithElement(SQL_WITH_ELEMENT& element);
    bool parseUnless(SQL_QUERY& query);
    bool parseExistsList(int separator);
    bool parseUnion(SQL_QUERY_UNION& out);
    bool parseTerm(SQL_TERM& out);
    bool parsePrimary(SQL_PRIMARY& out);
    bool parseSelect(SQL_SELECT_BLOCK& out);
    bool parseSelectItem(std::unique_ptr<SSC_Node>& out);
    using OPERAND = bool (SQL_PARSER::*)(std::unique_ptr<SSC_Node>&);
    template <class OPERATOR>
    bool parseChain(std::unique_ptr<SSC_Node>& out, OPERAND operand, OPERATOR opOf);
    bool parseExpression(std::unique_ptr<SSC_Node>& out);
    bool parseProduct(std::unique_ptr<SSC_Node>& out);
    bool parseFactor(std::unique_ptr<SSC_Node>& out);
    bool parseTableRef(SQL_TABLE_REF& out);
    bool parseAlias(SQL_TABLE_REF& out);
    bool parseCondition(std::unique_ptr<SSC_Node>& out);
    bool parseConjunction(std::unique_ptr<SSC_Node>& out);
    bool parseComparison(std::unique_ptr<SSC_Node>& out);
    bool parseValue(std::unique_ptr<SSC_Node>& out);
    bool parseColumnRef(std::unique_ptr<SSC_Node>& out);
    std::unique_ptr<SSC_Node> numberNode(bool negative);
    void warnAll();

    SQL_SCANNER scanner;
    SQL_TRANSLATION& translation;
    SQL_TOKEN token;  // the lookahead
    unsigned depth = 0;
    // Set with the first "memory exhausted" report and not reset; it keeps further errors of this
    // parser out of the output and the count.
    bool exhausted = false;
};

bool SQL_PARSER::accept(int kind)
{
    // On a mismatch the token stays in place, so a caller can try another alternative or skip an
    // optional word.
    if (!is(kind)) return false;
    shift();
    return true;
}

bool SQL_PARSER::acceptChar(char c)
{
    if (!isChar(c)) return false;
    shift();
    return true;
}

bool SQL_PARSER::syntaxError()
{
    // The result is false in either case, so that callers can report and fail in one return
    // statement.
    if (!exhausted) {
        sqlyyerror("syntax error");
        ++parser_errors;
    }
    return false;
}

bool SQL_PARSER::memoryExhausted()
{
    if (!exhausted) {
        sqlyyerror("memory exhausted");
        ++parser_errors;
        exhausted = true;
    }
    return false;
}

bool SQL_PARSER::expectIdent(std::string& out)
{
    if (!is(SQL_IDENT)) return syntaxError();
    // The text has to be copied before shift, which overwrites the token. On failure the output
    // string is left as it was.
    out = token.text;
    shift();
    return true;
}

// Duplicates are not kept: a result is a set of rows.
void SQL_PARSER::warnAll()
{
    std::cout.flush();
    std::cerr << "Warning: ALL: Datalog doesn't support duplicates";
}

bool SQL_PARSER::parseFile()
{
    // The loop body runs before the test for the end, so an input without any statement is a
    // syntax error. Statements before a failing one have already been translated.
    do {
        if (!parseStatement()) return false;
    } while (!is(SQL_END));
    return true;
}

bool SQL_PARSER::parseStatement()
{
    if (accept(SQL_DATALOG_SCHEMA)) {
        std::vector<SQL_SCHEMA> schemata;
        if (!parseSchemaList(schemata)) return false;
        // The semicolon is tested but not yet consumed, as for queries below: shift comes after
        // declareSchemata, so the scanner has not moved past this line when the schemata are
        // declared.
        if (!isChar(';')) return syntaxError();
        translation.declareSchemata(schemata);
        shift();
        return true;
    }
    SQL_QUERY query;
    if (!parseQueryExpression(query)) return false;
    // The statement is translated once its ";" is read: the lookahead
    // is not read before, so messages name the line of the ";".
    if (!isChar(';')) return syntaxError();
    translation.translateStatement(query);
    shift();
    return true;
}

bool SQL_PARSER::parseSchemaList(std::vector<SQL_SCHEMA>& schemata)
{
    // At least one schema with at least one attribute is needed: emp(a,b), dept(d) gives two
    // entries, while emp() fails in parseIdentList.
    do {
        SQL_SCHEMA schema;
        if (!expectIdent(schema.relation) || !expectChar('(') || !parseIdentList(schema.attributes) ||
            !expectChar(')'))
            return false;
        schemata.push_back(std::move(schema));
    } while (acceptChar(','));
    return true;
}

bool SQL_PARSER::parseIdentList(std::vector<std::string>& out)
{
    do {
        std::string name;
        if (!expectIdent(name)) return false;
        out.push_back(std::move(name));
    } while (acceptChar(','));
    return true;
}

bool SQL_PARSER::parseQueryExpression(SQL_QUERY& query)
{
    NESTING nesting(*this);
    if (nesting.tooDeep()) return memoryExhausted();
    if (!accept(SQL_WITH)) return parseUnion(query.body);
    // RECURSIVE is optional, and the tree does not record whether it was written.
    accept(SQL_RECURSIVE);
    do {
        query.with.emplace_back();
        if (!parseWithElement(query.with.back())) return false;
    } while (acceptChar(','));
    if (is(SQL_UNLESS) && !parseUnless(query)) return false;
    // A second WITH opens a nested query. WITH a AS (...) WITH b AS (...) SELECT ... puts a in
    // this query and b in inner together with the SELECT, so body stays empty here whenever inner
    // is set.
    if (is(SQL_WITH)) {
        query.inner = std::make_unique<SQL_QUERY>();
        return parseQueryExpression(*query.inner);
    }
    return parseUnion(query.body);
}

bool SQL_PARSER::parseWithElement(SQL_WITH_ELEMENT& element)
{
    NESTING nesting(*this);
    if (nesting.tooDeep()) return memoryExhausted();
    if (!expectIdent(element.name)) return false;
    if (acceptChar('(')) {
        // The flag tells an element without a column list from one that has it; an empty pair of
        // parentheses is refused, since parseIdentList needs a name.
        element.hasColumns = true;
        if (!parseIdentList(element.columns) || !expectChar(')')) return false;
    }
    if (!accept(SQL_AS)) return syntaxError();
    element.query = std::make_unique<SQL_QUERY>();
    return expectChar('(') && parseQueryExpression(*element.query) && expectChar(')');
}

// UNLESS ( EXISTS select ) [OR ...] [SUCH THAT ( EXISTS select ) [AND ...]]:
// read for the message that refuses it.
bool SQL_PARSER::parseUnless(SQL_QUERY& query)
{
    query.unless = true;
    // Skips UNLESS without a test, as the caller has already seen it in the lookahead.
    shift();
    if (!parseExistsList(SQL_OR)) return false;
    // The SUCH THAT part may be missing, but SUCH without THAT is an error.
    if (!accept(SQL_SUCH)) return true;
    if (!accept(SQL_THAT)) return syntaxError();
    return parseExistsList(SQL_AND);
}

bool SQL_PARSER::parseExistsList(int separator)
{
    do {
        SQL_SELECT_BLOCK ignored;
        if (!expectChar('(')) return false;
        if (!is(SQL_EXISTS)) return syntaxError();
        shift();
        // parseSelect drops its first token unchecked, so SELECT must be confirmed here. The
        // parsed block itself is thrown away.
        if (!is(SQL_SELECT)) return syntaxError();
        if (!parseSelect(ignored) || !expectChar(')')) return false;
    } while (accept(separator));
    return true;
}

bool SQL_PARSER::parseUnion(SQL_QUERY_UNION& out)
{
    NESTING nesting(*this);
    if (nesting.tooDeep()) return memoryExhausted();
    out.terms.emplace_back();
    if (!parseTerm(out.terms.back())) return false;
    while (is(SQL_UNION) || is(SQL_EXCEPT)) {
        // One flag serves the whole union and stays set once an EXCEPT was seen: A UNION B EXCEPT
        // C gives three terms and except true, without the place of the EXCEPT.
        out.except |= is(SQL_EXCEPT);
        shift();
        if (accept(SQL_ALL)) warnAll();
        out.terms.emplace_back();
        if (!parseTerm(out.terms.back())) return false;
    }
    return true;
}

bool SQL_PARSER::parseTerm(SQL_TERM& out)
{
    // INTERSECT is handled below UNION and so binds tighter: A UNION B INTERSECT C gives the terms
    // A and (B, C).
    for (;;) {
        out.primaries.emplace_back();
        if (!parsePrimary(out.primaries.back())) return false;
        if (!accept(SQL_INTERSECT)) return true;
        accept(SQL_ALL);
    }
}

bool SQL_PARSER::parsePrimary(SQL_PRIMARY& out)
{
    NESTING nesting(*this);
    if (nesting.tooDeep()) return memoryExhausted();
    if (is(SQL_SELECT)) {
        out.kind = SQL_PRIMARY::SELECT;
        out.select = std::make_unique<SQL_SELECT_BLOCK>();
        return parseSelect(*out.select);
    }
    // Of VALUES and TABLE just the kind is kept. Their contents are read to check the syntax and
    // to reach the token that follows.
    if (accept(SQL_VALUES)) {
        out.kind = SQL_PRIMARY::VALUES;
        do {
            std::unique_ptr<SSC_Node> ignored;
            if (!parseValue(ignored)) return false;
        } while (acceptChar(','));
        return true;
    }
    if (accept(SQL_TABLE)) {
        out.kind = SQL_PRIMARY::TABLE;
        std::string ignored;
        return expectIdent(ignored);
    }
    if (!acceptChar('(')) return syntaxError();
    out.kind = SQL_PRIMARY::PARENTHESIZED;
    out.parenthesized = std::make_unique<SQL_QUERY_UNION>();
    // Parentheses hold a union, not a full query expression, so a WITH directly inside them is a
    // syntax error.
    return parseUnion(*out.parenthesized) && expectChar(')');
}

bool SQL_PARSER::parseSelect(SQL_SELECT_BLOCK& out)
{
    // Drops the SELECT that both callers have checked.
    shift();
    if (accept(SQL_ALL)) warnAll();
    else accept(SQL_DISTINCT);
    if (isChar('*')) {
        // No correlation is called "*": the column reference reports it.
        out.items.push_back(std::make_unique<SSC_RelSpec>("*", "", token.line));
        shift();
    } else {
        do {
            out.items.emplace_back();
            if (!parseSelectItem(out.items.back())) return false;
        } while (acceptChar(','));
    }
    if (!accept(SQL_FROM)) return syntaxError();
    do {
        out.from.emplace_back();
        if (!parseTableRef(out.from.back())) return false;
    } while (acceptChar(','));
    // Without WHERE the condition pointer stays null, which is how the tree shows that there is
    // none.
    return !accept(SQL_WHERE) || parseCondition(out.where);
}

bool SQL_PARSER::parseSelectItem(std::unique_ptr<SSC_Node>& out)
{
    if (!parseExpression(out)) return false;
    std::string alias;  // names the column of a result that is never named
    if (accept(SQL_AS)) return expectIdent(alias);
    // An alias may also follow without AS, as in SELECT a b FROM t; b is skipped here, or the
    // missing FROM would be reported at it.
    if (is(SQL_IDENT)) shift();
    return true;
}

// One level of left-associative operators: operands joined by the
// operators that `opOf` sees in the lookahead (-1 for none). The tree
// grows one level per operator, and it is walked recursively: a chain
// longer than the grammar's stack is refused like deep nesting.
template <class OPERATOR>
bool SQL_PARSER::parseChain(std::unique_ptr<SSC_Node>& out, OPERAND operand, OPERATOR opOf)
{
    // For a - b - c the loop first builds (a - b) and then puts that under a new node as its left
    // side, giving (a - b) - c. A single operand comes back without an operator node.
    if (!(this->*operand)(out)) return false;
    unsigned operators = 0;
    for (int op = opOf(); op >= 0; op = opOf()) {
        if (++operators > SQL_MAX_PARSER_DEPTH) return memoryExhausted();
        // The line is taken before shift, so the node carries the operator's line and not that of
        // its right operand.
        unsigned line = token.line;
        shift();
        std::unique_ptr<SSC_Node> right;
        if (!(this->*operand)(right)) return false;
        out = std::make_unique<SSC_Operator>(op, std::move(out), std::move(right), line);
    }
    return true;
}

bool SQL_PARSER::parseExpression(std::unique_ptr<SSC_Node>& out)
{
    // Products are the operands here, which gives the usual precedence: a + b * c becomes a + (b *
    // c).
    return parseChain(out, &SQL_PARSER::parseProduct,
                      [this] { return isChar('+') ? SSC_Operator::PLUS : isChar('-') ? SSC_Operator::MINUS : -1; });
}

bool SQL_PARSER::parseProduct(std::unique_ptr<SSC_Node>& out)
{
    return parseChain(out, &SQL_PARSER::parseFactor,
                      [this] { return isChar('*') ? SSC_Operator::TIMES : isChar('/') ? SSC_Operator::DIVIDE : -1; });
}

bool SQL_PARSER::parseFactor(std::unique_ptr<SSC_Node>& out)
{
    bool minus = isChar('-');
    // Sign and line are read before the sign is shifted away. At most one sign is taken, and an
    // operand is a number or a column; parentheses are not part of this grammar level.
    unsigned line = token.line;
    if (minus || isChar('+')) shift();
    if (is(SQL_EXACT_NUMBER) || is(SQL_APPROXIMATE_NUMBER)) {
        out = numberNode(false);
    } else if (!parseColumnRef(out)) {
        return false;
    }
    // The minus becomes a node with an empty left side, so -5 is UNARY_MINUS over 5, whereas
    // parseValue puts the sign into the number. Code that walks the tree must expect the null left
    // child. A plus leaves no trace.
    if (minus) out = std::make_unique<SSC_Operator>(SSC_Operator::UNARY_MINUS, nullptr, std::move(out), line);
    return true;
}

std::unique_ptr<SSC_Node> SQL_PARSER::numberNode(bool negative)
{
    // The caller must have seen a number in the lookahead. The node is built before shift, because
    // text, kind and line all come from the current token.
    auto node = std::make_unique<SSC_Number>(token.text, negative, is(SQL_APPROXIMATE_NUMBER), token.line);
    shift();
    return node;
}

bool SQL_PARSER::parseColumnRef(std::unique_ptr<SSC_Node>& out)
{
    unsigned line = token.line;
    std::string first, second;
    if (!expectIdent(first)) return false;
    if (acceptChar('.')) {
        if (!expectIdent(second)) return false;
        out = std::make_unique<SSC_RelSpec>(first, second, line);
    } else {
        // An empty correlation marks an unqualified column, whose correlation columnCell infers
        // later from the FROM entries.
        out = std::make_unique<SSC_RelSpec>("", first, line);
    }
    return true;
}

bool SQL_PARSER::parseTableRef(SQL_TABLE_REF& out)
{
    NESTING nesting(*this);
    if (nesting.tooDeep()) return memoryExhausted();
    out.line = token.line;
    if (is(SQL_IDENT)) {
        out.relation = token.text;
        shift();
        return parseAlias(out);
    }
    // Reached when no plain name comes first, so TABLE has to be followed by a parenthesized
    // query. For such an entry relation stays empty and nested holds the query.
    out.tableKeyword = accept(SQL_TABLE);
    if (!expectChar('(')) return false;
    out.nested = std::make_unique<SQL_QUERY>();
    return parseQueryExpression(*out.nested) && expectChar(')') && parseAlias(out);
}

bool SQL_PARSER::parseAlias(SQL_TABLE_REF& out)
{
    if (accept(SQL_AS)) {
        if (!expectIdent(out.alias)) return false;
    } else if (is(SQL_IDENT)) {
        out.alias = token.text;
        shift();
    } else {
        // A column list needs an alias before it: emp e(x,y) is read in full, but in emp (x,y) the
        // parenthesis is left over and leads to a syntax error further up.
        return true;
    }
    if (!acceptChar('(')) return true;
    return parseIdentList(out.columns) && expectChar(')');
}

bool SQL_PARSER::parseCondition(std::unique_ptr<SSC_Node>& out)
{
    // OR joins conjunctions and so binds weakest: a = 1 OR b = 2 AND c = 3 groups the last two
    // comparisons first.
    return parseChain(out, &SQL_PARSER::parseConjunction, [this] { return is(SQL_OR) ? SSC_Operator::OR : -1; });
}

bool SQL_PARSER::parseConjunction(std::unique_ptr<SSC_Node>& out)
{
    return parseChain(out, &SQL_PARSER::parseComparison, [this] { return is(SQL_AND) ? SSC_Operator::AND : -1; });
}

bool SQL_PARSER::parseComparison(std::unique_ptr<SSC_Node>& out)
{
    std::unique_ptr<SSC_Node> left, right;
    if (!parseValue(left)) return false;
    if (!is(SQL_COMPARISON)) return syntaxError();
    // Operator and line are saved before shift replaces the token. The scanner's operator code
    // goes unchanged into SSC_Operator.
    int op = token.op;
    unsigned line = token.line;
    // This is a warning and not a syntax error: parsing goes on, parser_errors is not raised, and
    // the node keeps the operator that was read.
    if (op != SQL_EQ) {
        std::cout.flush();
        std::cerr << "Comparison operators other than = are not supported yet\n";
    }
    shift();
    if (!parseValue(right)) return false;
    out = std::make_unique<SSC_Operator>(op, std::move(left), std::move(right), line);
    return true;
}

bool SQL_PARSER::parseValue(std::unique_ptr<SSC_Node>& out)
{
    bool minus = isChar('-');
    if (minus || isChar('+')) {
        shift();
        // A sign must be followed by a number here, so -b is refused although a select item allows
        // it. Arithmetic is not read either: in a = b + 1 the plus is left over and the statement
        // fails.
        if (!is(SQL_EXACT_NUMBER) && !is(SQL_APPROXIMATE_NUMBER)) return syntaxError();
        out = numberNode(minus);
        return true;
    }
    if (is(SQL_EXACT_NUMBER) || is(SQL_APPROXIMATE_NUMBER)) {
        out = numberNode(false);
        return true;
    }
    return parseColumnRef(out);
}

}  // namespace

int sqlyyparse(std::istream& in)
{
    // The parser keeps a reference to the translation, so the translation is declared first and
    // outlives it. The result is 0 when the whole input was read and 1 after a syntax error.
    SQL_TRANSLATION translation;
    SQL_PARSER parser(in, translation);
    return parser.parseFile() ? 0 : 1;
}
