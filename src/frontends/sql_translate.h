// The translation of SQL statements into positive rules. Every SELECT
// block becomes one rule whose head is the predicate of its query
// and whose body has one atom per correlation of its FROM list; equalities
// of the WHERE clause unify the terms of columns. WITH elements are
// predicates of their own, visible in their query expression.
#pragma once

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/sql_tree.h"

// DATALOG SCHEMA r(a1, ..., an)
struct SQL_SCHEMA {
    std::string relation;
    std::vector<std::string> attributes;
};

// The first name that occurs twice in the list; empty when none does.
std::string DuplicateName(const std::vector<std::string>& names);

// What the .sql files of a run produced: the rules (program text for the
// main grammar), the relations they read from the program with their
// arities, and the predicate of the first query, whose rows are printed.
struct SQL_GENERATED {
    std::stringstream rules;
    std::map<std::string, unsigned> relationsRead;
    std::string SQL_Interesting_Predicate;
    unsigned queries = 0;  // top-level queries so far, over all files
};
extern SQL_GENERATED SQLGenerated;

// Writes "In statement ending at line N:" to the error stream.
void SQLParseError();

// Translation errors end the run with these statuses.
enum SQL_STATUS : int {
    SQL_FAILED = 1,         // errors without a status of their own
    SQL_ALWAYS_FALSE = 3,   // two different constants must be equal
    SQL_UNSUPPORTED = 4,    // a construct the translation does not support
    SQL_INTERNAL = 5,
    SQL_NOT_SCALAR = 6,     // a condition where a value is expected
    SQL_NOT_BOOLEAN = 7,    // a value where a condition is expected
    SQL_NO_CORRELATION = 9  // a qualified column of an unknown correlation
};

// The translation state of one .sql file: its schemas, the WITH elements
// in scope, and the correlations and column bindings of the SELECT
// block being translated.
class SQL_TRANSLATION {
public:
    void declareSchemata(const std::vector<SQL_SCHEMA>& schemata);
    // A top-level query: its own predicate, then its rules.
    void translateStatement(SQL_QUERY& query);

    // Select-list items (SSC_Node::process).
    void selectColumn(const SSC_RelSpec& column);
    [[noreturn]] void refuse(const std::string& message, int status = SQL_UNSUPPORTED);

    // Conditions of a WHERE clause; public for tests that build trees the
    // grammar cannot produce.
    void conditions(const SSC_Node& node);

private:
    // A relation a FROM list can name: a WITH element or a declared schema.
    struct RELATION {
        std::string name;       // as the query writes it
        std::string predicate;  // in the rules
        bool hasSchema = false;
        std::vector<std::string> attributes;
        bool fromProgram = false;  // a relation of the program, not a WITH element
    };
    struct CORRELATION {
        RELATION relation;
        std::vector<std::string> attributes;  // the alias's column names, or the relation's
        bool aliased = false;
    };

    void translateQuery(SQL_QUERY& query, const std::string& predicate);
    void translateUnion(SQL_QUERY_UNION& body, const std::string& predicate);
    void translateSelect(SQL_SELECT_BLOCK& select, const std::string& predicate);
    void integrateRule(const std::string& predicate);

    // Correlations and columns (sql_columns.cpp).
    RELATION findRelation(const std::string& name) const;
    void newCorrelation(const SQL_TABLE_REF& ref);
    unsigned columnCell(const SSC_RelSpec& column);
    std::string inferCorrelation(const std::string& attribute, unsigned line);
    bool attributeKnown(const std::string& attribute) const;
    [[noreturn]] void ambiguous(const std::string& attribute, const std::vector<std::string>& candidates,
                                unsigned line);

    // Column terms: cells joined by equalities, a class holding at most
    // one constant (sql_translate.cpp).
    unsigned newCell();
    unsigned find(unsigned cell);
    unsigned scalarCell(const SSC_Node& node);
    unsigned constantCell(const SSC_Number& number);
    void unify(unsigned a, unsigned b);

    std::map<std::string, std::vector<std::string>> sql_schemata;
    std::vector<std::map<std::string, RELATION>> withScopes;  // innermost last
    std::map<std::string, size_t> headArity;                  // by predicate
    std::map<std::string, std::string> withElementOf;        // predicate -> element name
    unsigned withElements = 0;

    std::map<std::string, CORRELATION> correlations;
    std::map<std::pair<std::string, std::string>, unsigned> current_bindings;
    std::vector<unsigned> head_arguments;
    std::vector<unsigned> parent;
    std::vector<int64_t> constant;
    std::vector<bool> hasConstant;
};
