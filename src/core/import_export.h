// Records of the #import and #export statements, filled by the parser.
// The database front end (frontends/odbc.h) runs them; a build without
// database access only reports that they are ignored.
#pragma once

#include <string>
#include <vector>

struct ODBC_IMPORT {
    std::string database;   // data source name
    std::string user;       // quotes removed
    std::string password;   // quotes removed
    std::string query;      // quotes removed
    std::string predicate;  // predicate to fill
    std::string types;      // type names joined with ", ", or empty
    std::string file;       // where the statement was read, for messages
    unsigned line = 0;
};

// Data source, user, password, predicate, table (empty for
// #exportQueryResult), delete condition (empty when absent).
struct ODBC_EXPORT {
    std::string database;
    std::string user;
    std::string password;
    std::string predicate;
    std::string table;
    std::string deleteCondition;
    std::string file;  // where the statement was read, for messages
    unsigned line = 0;
};

extern std::vector<ODBC_IMPORT> ODBC_Imports;
extern std::vector<ODBC_EXPORT> ODBC_Exports;

// Both record the file and line being parsed with the statement.
// Inserts before the first record of the same data source, else at the end:
// records of one source stay together, newest first.
void odbcAddImport(const char* database, const char* user, const char* password, const char* query,
                   const char* predicate, const char* types);
void odbcAddExport(const ODBC_EXPORT& record);

bool odbcImportsRead();  // some #import statement was read
bool odbcExportsRead();  // some #export or #exportQueryResult statement was read

void resetOdbc();  // forgets every record (for tests)
