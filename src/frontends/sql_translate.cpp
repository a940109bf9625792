// Query expressions to rules: WITH scopes, the branches of a UNION, one
// rule per SELECT block, equalities as unification of column
// terms, and the checks that refuse what has no translation.
#include "frontends/sql_translate.h"

#include <iostream>

#include "base/messages.h"
#include "core/term.h"
#include "frontends/sql_scanner.h"

// Turns parsed SQL queries into rule text that accumulates in SQLGenerated, which outlives a
// single query. A statement is first walked for constructs without a translation; then
// translateQuery and translateUnion hand one predicate name down the tree, and a SELECT block they
// reach adds a rule with that predicate as its head. Within a block, columns and numbers are cells
// in a union-find structure: WHERE equalities merge cells, and integrateRule finally writes each
// class as a variable or a constant. Correlations must therefore exist before columns are looked
// up, and all equalities must be joined before terms are written. Errors leave through refuse,
// which does not return.
SQL_GENERATED SQLGenerated;

namespace {

// The first construct of the statement that the translation does not
// support, in reading order; empty when there is none.
std::string unsupportedIn(const SQL_QUERY& query);

// Only nesting in FROM is looked for here. Select items and conditions are refused later, when
// process and conditions reach them.
std::string unsupportedIn(const SQL_SELECT_BLOCK& select)
{
    for (const SQL_TABLE_REF& ref : select.from)
        if (ref.nested) return "Error: Queries nested in FROM are not supported yet.";
    return "";
}

std::string unsupportedIn(const SQL_QUERY_UNION& body)
{
    for (size_t t = 0; t < body.terms.size(); ++t) {
        const SQL_TERM& term = body.terms[t];
        for (size_t p = 0; p < term.primaries.size(); ++p) {
            // Tested at the second primary, after the first has been searched, so the message
            // names what comes first in the text: TABLE r INTERSECT ... is refused for TABLE, not
            // for INTERSECT.
            if (p == 1) return "Error: INTERSECT is not supported yet.";
            const SQL_PRIMARY& primary = term.primaries[p];
            std::string found;
            switch (primary.kind) {
            case SQL_PRIMARY::VALUES: return "Error: VALUES is not supported yet.";
            case SQL_PRIMARY::TABLE: return "Error: TABLE is not supported yet.";
            case SQL_PRIMARY::SELECT: found = unsupportedIn(*primary.select); break;
            case SQL_PRIMARY::PARENTHESIZED: found = unsupportedIn(*primary.parenthesized); break;
            }
            if (!found.empty()) return found;
        }
        // Looked at once the first term has passed, because the operator stands after that term.
        if (t == 0 && body.except) return "Error: EXCEPT is not supported yet.";
    }
    return "";
}

std::string unsupportedIn(const SQL_QUERY& query)
{
    // WITH elements precede the body in the text, so their constructs are reported before those of
    // the body.
    for (const SQL_WITH_ELEMENT& element : query.with) {
        std::string found = unsupportedIn(*element.query);
        if (!found.empty()) return found;
    }
    if (query.unless) return "Error: UNLESS is not supported yet.";
    return query.inner ? unsupportedIn(*query.inner) : unsupportedIn(query.body);
}

}  // namespace

std::string DuplicateName(const std::vector<std::string>& names)
{
    // The result is the earliest name that is repeated, not the earliest repetition: a, b, b, a
    // gives a.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (names[i] == names[j]) return names[i];
    return "";
}

void SQLParseError()
{
    // Flushing standard output first keeps syntax errors already written there ahead of this line
    // when both streams go to the same place.
    std::cout.flush();
    std::cerr << "In statement ending at line " << parser_line << ":" << std::endl;
}

// Callers put no return after a call and rely on control not coming back, for instance before a
// cast or the use of a map entry.
void SQL_TRANSLATION::refuse(const std::string& message, int status)
{
    SQLParseError();
    TerminateWithError(message, status);
}

void SQL_TRANSLATION::declareSchemata(const std::vector<SQL_SCHEMA>& schemata)
{
    for (const SQL_SCHEMA& schema : schemata) {
        std::string twice = DuplicateName(schema.attributes);
        if (!twice.empty())
            refuse("Error: Attribute " + twice + " occurs twice in the schema of " + schema.relation + ".", SQL_FAILED);
        // A later declaration of the same relation replaces the earlier one.
        sql_schemata[schema.relation] = schema.attributes;
    }
}

void SQL_TRANSLATION::translateStatement(SQL_QUERY& query)
{
    // Must run before translation: translateUnion reads only the first primary of a term and takes
    // whatever is not a SELECT as parenthesized.
    std::string unsupported = unsupportedIn(query);
    if (!unsupported.empty()) refuse(unsupported);
    // The counter lives in SQLGenerated rather than in this object, so predicates stay distinct
    // when several files are translated: sql2dl__intern0, then sql2dl__intern1.
    std::string predicate = "sql2dl__intern" + std::to_string(SQLGenerated.queries++);
    if (SQLGenerated.SQL_Interesting_Predicate.empty()) SQLGenerated.SQL_Interesting_Predicate = predicate;
    translateQuery(query, predicate);
}

// Each WITH element gets a predicate of its own, so that an element never
// adds rows to a relation of the program or to an element of the same
// name elsewhere. It is visible from its own query on (so it may be
// recursive), in the later elements and in the body.
void SQL_TRANSLATION::translateQuery(SQL_QUERY& query, const std::string& predicate)
{
    if (query.with.empty()) return translateUnion(query.body, predicate);
    withScopes.emplace_back();
    for (SQL_WITH_ELEMENT& element : query.with) {
        // Only the scope just opened is searched, so an element may reuse a name from an enclosing
        // WITH.
        if (withScopes.back().count(element.name))
            refuse("Error: WITH element " + element.name + " is defined twice.", SQL_FAILED);
        std::string twice = DuplicateName(element.columns);
        if (!twice.empty())
            refuse("Error: Column " + twice + " occurs twice in WITH element " + element.name + ".", SQL_FAILED);
        RELATION relation;
        relation.name = element.name;
        relation.predicate = "sql2dl__with" + std::to_string(withElements++) + "_" + element.name;
        relation.hasSchema = element.hasColumns;
        relation.attributes = element.columns;
        withElementOf[relation.predicate] = element.name;
        // A written column list fixes the arity in advance, so integrateRule checks even the first
        // SELECT against it. Without a list, the first rule written for the predicate fixes it.
        if (element.hasColumns) headArity[relation.predicate] = element.columns.size();
        withScopes.back()[element.name] = relation;
        translateQuery(*element.query, relation.predicate);
    }
    if (query.inner) translateQuery(*query.inner, predicate);
    else translateUnion(query.body, predicate);
    withScopes.pop_back();
}

void SQL_TRANSLATION::translateUnion(SQL_QUERY_UNION& body, const std::string& predicate)
{
    // A union needs no operator in the rules: the branches share one head predicate, so each
    // contributes its own rows to it.
    for (SQL_TERM& term : body.terms) {
        SQL_PRIMARY& primary = term.primaries.front();
        if (primary.kind == SQL_PRIMARY::SELECT) translateSelect(*primary.select, predicate);
        else translateUnion(*primary.parenthesized, predicate);
    }
}

void SQL_TRANSLATION::translateSelect(SQL_SELECT_BLOCK& select, const std::string& predicate)
{
    // Cells are indices into parent, constant and hasConstant. Bindings or head arguments left
    // from the previous block would point at unrelated cells, so everything is cleared together.
    correlations.clear();
    current_bindings.clear();
    head_arguments.clear();
    parent.clear();
    constant.clear();
    hasConstant.clear();
    for (const SQL_TABLE_REF& ref : select.from) newCorrelation(ref);
    for (auto& item : select.items) item->process(*this);
    if (select.where) conditions(*select.where);
    integrateRule(predicate);
}

void SSC_RelSpec::process(SQL_TRANSLATION& translation) { translation.selectColumn(*this); }

void SSC_Operator::process(SQL_TRANSLATION& translation)
{
    translation.refuse("Error: Complex select lists not supported yet.");
}

void SSC_Number::process(SQL_TRANSLATION& translation)
{
    translation.refuse("Error: Numbers in select lists are not supported yet.");
}

// The head keeps the cell, not a finished term, so a later equality still reaches it: with WHERE
// r.a = 5, a selected r.a is written as 5.
void SQL_TRANSLATION::selectColumn(const SSC_RelSpec& column) { head_arguments.push_back(columnCell(column)); }

// Descends through AND and merges cells at each equality. The kind tests must come before the
// static_cast, which checks nothing itself.
void SQL_TRANSLATION::conditions(const SSC_Node& node)
{
    if (node.kind == SSC_Node::SCALAR) refuse("Error: Scalar value encountered where boolean was expected.", SQL_NOT_BOOLEAN);
    if (node.kind != SSC_Node::OPERATOR) refuse("Internal Error: Undefined SSC_Tree Nodetype", SQL_INTERNAL);
    const SSC_Operator& op = static_cast<const SSC_Operator&>(node);
    if (op.op == SSC_Operator::AND) {
        conditions(*op.left);
        conditions(*op.right);
    } else if (op.op == SQL_EQ) {
        // The left side gets its own statement because the order in which call arguments are
        // evaluated is unspecified; this way an error on the left is reported first.
        unsigned left = scalarCell(*op.left);
        unify(left, scalarCell(*op.right));
    } else {
        refuse("Error: Operators other than = and AND are not supported yet.");
    }
}

unsigned SQL_TRANSLATION::scalarCell(const SSC_Node& node)
{
    if (node.kind == SSC_Node::OPERATOR) refuse("Error: Boolean operator encountered where scalar was expected.", SQL_NOT_SCALAR);
    if (node.kind != SSC_Node::SCALAR) refuse("Internal Error: Undefined SSC_Tree Nodetype", SQL_INTERNAL);
    if (auto number = dynamic_cast<const SSC_Number*>(&node)) return constantCell(*number);
    return columnCell(static_cast<const SSC_RelSpec&>(node));
}

// A new cell is its own root and has no constant. The three vectors grow in step, so one index
// serves them all.
unsigned SQL_TRANSLATION::newCell()
{
    parent.push_back(static_cast<unsigned>(parent.size()));
    constant.push_back(0);
    hasConstant.push_back(false);
    return parent.back();
}

// Halves the path while climbing: with 0 -> 1 -> 2 -> 3, find(0) points 0 at 2, moves there and
// ends at root 3.
unsigned SQL_TRANSLATION::find(unsigned cell)
{
    while (parent[cell] != cell) cell = parent[cell] = parent[parent[cell]];
    return cell;
}

// Integers of the rule language only: no sign but for zero, no fraction,
// no exponent, at most nine digits.
unsigned SQL_TRANSLATION::constantCell(const SSC_Number& number)
{
    // Leading zeros go before the digits are counted: 007 becomes 7, and 000, where nothing else
    // is found, becomes 0.
    size_t first = number.text.find_first_not_of('0');
    std::string digits = first == std::string::npos ? "0" : number.text.substr(first);
    // A point alone disqualifies a number, so 12. is refused although its value is whole.
    bool integer = !number.approximate && number.text.find('.') == std::string::npos;
    if (!integer || digits.size() > 9 || (number.negative && digits != "0"))
        refuse("Error: The number " + std::string(number.negative ? "-" : "") + number.text +
               " is not supported yet: only integers from 0 to 999999999 can be compared.");
    unsigned cell = newCell();
    // At most nine digits remain, so the conversion cannot overflow.
    constant[cell] = std::stoll(digits);
    hasConstant[cell] = true;
    return cell;
}

// Joins the classes of two cells: every column of either now stands for
// the same term, a constant if either class has one.
void SQL_TRANSLATION::unify(unsigned a, unsigned b)
{
    a = find(a);
    b = find(b);
    if (a == b) return;
    // Reached by r.a = 1 AND r.a = 2, where the second equality meets a class that already holds
    // 1. Equal constants pass.
    if (hasConstant[a] && hasConstant[b] && constant[a] != constant[b])
        refuse("Error: One condition will always be false.\n"
               "         The query will always be empty.\n"
               "Error: Cannot handle this yet.",
               SQL_ALWAYS_FALSE);
    parent[a] = b;
    // Constants are read at roots only, so the one held by a must move to b, the new root.
    if (hasConstant[a]) {
        hasConstant[b] = true;
        constant[b] = constant[a];
    }
}

// head(t1, ..., tk) :- r1(...), ..., rn(...).  with one body atom per
// correlation in name order; an attribute no column uses gets a variable
// of its own.
void SQL_TRANSLATION::integrateRule(const std::string& predicate)
{
    // emplace leaves an existing entry alone, so the first rule or the WITH column list sets the
    // arity and later rules are compared with it.
    auto arity = headArity.emplace(predicate, head_arguments.size());
    if (arity.first->second != head_arguments.size()) {
        auto element = withElementOf.find(predicate);
        refuse(element == withElementOf.end()
                   ? "Error: The branches of a UNION select different numbers of columns (" +
                         std::to_string(arity.first->second) + " and " + std::to_string(head_arguments.size()) + ")."
                   : "Error: WITH element " + element->second + " has " + std::to_string(arity.first->second) +
                         " columns, but its query selects " + std::to_string(head_arguments.size()) + ".",
               SQL_FAILED);
    }
    std::map<unsigned, std::string> variableOf;
    unsigned variables = 0;
    // Variables are numbered by first use, head before body, and cells of one class share a name.
    // A class with a constant uses up no variable.
    auto term = [&](unsigned cell) {
        unsigned root = find(cell);
        if (hasConstant[root]) return std::to_string(constant[root]);
        auto found = variableOf.find(root);
        if (found != variableOf.end()) return found->second;
        std::string name = "X" + std::to_string(variables++);
        variableOf.emplace(root, name);
        return name;
    };
    // With r(a,b) and s(b,c), SELECT x.a FROM r x, s y WHERE x.b = y.b gives the head argument X0
    // and the body r(X0,X1), s(X1,X2).
    std::string text = predicate + "(";
    for (size_t i = 0; i < head_arguments.size(); ++i) text += (i ? "," : "") + term(head_arguments[i]);
    text += ") :- ";
    bool firstAtom = true;
    for (const auto& [name, correlation] : correlations) {
        text += firstAtom ? "" : ", ";
        firstAtom = false;
        text += correlation.relation.predicate + "(";
        for (size_t i = 0; i < correlation.attributes.size(); ++i) {
            auto bound = current_bindings.find({name, correlation.attributes[i]});
            text += (i ? "," : "") + (bound != current_bindings.end() ? term(bound->second) : term(newCell()));
        }
        text += ")";
        // WITH predicates are left out because the generated rules define them; only relations
        // that come from the program are recorded.
        if (correlation.relation.fromProgram)
            SQLGenerated.relationsRead[correlation.relation.predicate] = static_cast<unsigned>(correlation.attributes.size());
    }
    // The count is complete only now, since attributes the query never mentions take variables
    // too. The rule is appended after this last check.
    if (variables > MAX_VARIABLES)
        refuse("Error: A rule of this query needs " + std::to_string(variables) + " variables; more than " +
               std::to_string(MAX_VARIABLES) + " are not supported yet.");
    SQLGenerated.rules << text << ".\n";
}
