// Random SQL queries over random integer relations, written for both the
// SQL front end (facts and a DATALOG SCHEMA statement) and sqlite3 (CREATE
// TABLE and INSERT). The queries stay in the subset both read alike: joins
// of aliased relations with qualified columns, equalities between columns
// and with integers, UNION, chains of WITH elements and linear recursion.
#pragma once

#include <cstdint>
#include <string>

struct SQL_CASE {
    std::string facts;   // the relations as facts of a program
    std::string schema;  // DATALOG SCHEMA statement of the relations
    std::string tables;  // the relations as CREATE TABLE and INSERT
    std::string query;   // one statement, ending with ";"
};

SQL_CASE generateSqlCase(uint64_t seed);

// Constructs the front end refuses; refusedVariant puts the kind's
// construct into a query of the case and says which message and status
// must follow.
enum SQL_REFUSAL { SR_EXCEPT, SR_INTERSECT, SR_VALUES, SR_NESTED, SR_NUMBER, SR_OR, SR_LESS, SR_COMPUTED, SR_KINDS };
struct SQL_REFUSED {
    std::string query;
    std::string message;  // the last line on the error stream
    int status;
};
SQL_REFUSED refusedVariant(uint64_t seed, SQL_REFUSAL kind);
