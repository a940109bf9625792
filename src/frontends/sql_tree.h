// The syntax tree of one SQL statement, built by the grammar and read by
// the translation once the statement's ";" is read. Scalar and boolean
// expressions are SSC_ nodes; queries are plain structures that own them.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SQL_TRANSLATION;

// An expression node. process() handles the node as an item of a select
// list.
class SSC_Node {
public:
    enum KIND { SCALAR = 0, OPERATOR = 1 };
    SSC_Node(KIND k, unsigned l) : kind(k), line(l) {}
    virtual void process(SQL_TRANSLATION& translation) = 0;
    virtual ~SSC_Node() = default;
    KIND kind;
    unsigned line;  // where the node was read
};

class SSC_Operator : public SSC_Node {
public:
    // Codes 0 .. 5 are the comparisons of the scanner.
    enum OP { AND = 7, OR = 8, PLUS = 9, MINUS = 10, TIMES = 11, DIVIDE = 12, UNARY_MINUS = 13 };
    SSC_Operator(int o, std::unique_ptr<SSC_Node> l, std::unique_ptr<SSC_Node> r, unsigned line)
        : SSC_Node(OPERATOR, line), op(o), left(std::move(l)), right(std::move(r)) {}
    void process(SQL_TRANSLATION& translation) override;
    int op;
    std::unique_ptr<SSC_Node> left, right;  // left is null for unary minus
};

// A column reference: correlation "." attribute, or a bare attribute.
class SSC_RelSpec : public SSC_Node {
public:
    SSC_RelSpec(std::string c, std::string a, unsigned line)
        : SSC_Node(SCALAR, line), correlation(std::move(c)), attribute(std::move(a)) {}
    void process(SQL_TRANSLATION& translation) override;
    std::string correlation;  // empty when unqualified
    std::string attribute;
};

// A number as written, with the sign that stood before it.
class SSC_Number : public SSC_Node {
public:
    SSC_Number(std::string t, bool n, bool approximate, unsigned line)
        : SSC_Node(SCALAR, line), text(std::move(t)), negative(n), approximate(approximate) {}
    void process(SQL_TRANSLATION& translation) override;
    std::string text;
    bool negative;
    bool approximate;  // written with an exponent
};

struct SQL_QUERY;
struct SQL_QUERY_UNION;

// An entry of a FROM list: a relation or a nested query, with its alias
// and the alias's column names.
struct SQL_TABLE_REF {
    std::string relation;              // empty for a nested query
    std::unique_ptr<SQL_QUERY> nested;
    bool tableKeyword = false;         // written as TABLE ( query )
    std::string alias;                 // empty without alias
    std::vector<std::string> columns;  // the alias's column list
    unsigned line = 0;
};

// SELECT [ALL|DISTINCT] items FROM list [WHERE condition].
struct SQL_SELECT_BLOCK {
    std::vector<std::unique_ptr<SSC_Node>> items;  // a "*" column for SELECT *
    std::vector<SQL_TABLE_REF> from;
    std::unique_ptr<SSC_Node> where;
};

// Operand of UNION, EXCEPT and INTERSECT.
struct SQL_PRIMARY {
    enum KIND { SELECT, VALUES, TABLE, PARENTHESIZED } kind = SELECT;
    std::unique_ptr<SQL_SELECT_BLOCK> select;
    std::unique_ptr<SQL_QUERY_UNION> parenthesized;
};

// Primaries joined by INTERSECT (one primary when there is none).
struct SQL_TERM {
    std::vector<SQL_PRIMARY> primaries;
};

// Terms joined by UNION or EXCEPT.
struct SQL_QUERY_UNION {
    std::vector<SQL_TERM> terms;
    bool except = false;  // some operator is EXCEPT
};

// name [(columns)] AS ( query )
struct SQL_WITH_ELEMENT {
    std::string name;
    bool hasColumns = false;
    std::vector<std::string> columns;
    std::unique_ptr<SQL_QUERY> query;
};

// A query expression: an optional WITH clause, then either another query
// expression (`inner`) or a union of terms.
struct SQL_QUERY {
    std::vector<SQL_WITH_ELEMENT> with;
    bool unless = false;  // an UNLESS part was read
    std::unique_ptr<SQL_QUERY> inner;
    SQL_QUERY_UNION body;
};
