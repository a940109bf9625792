// Records of the #import and #export statements. This build has no
// database access: the statements are recorded so that the driver can say
// that they are ignored, and the export hook does nothing.
#pragma once

#include <string>
#include <vector>

#include "core/atomset.h"
#include "core/ginterpret.h"

struct ODBC_IMPORT {
    std::string database;   // data source name
    std::string user;       // quotes removed
    std::string password;   // quotes removed
    std::string query;      // quotes removed
    std::string predicate;  // predicate to fill
    std::string types;      // type names joined with ", ", or empty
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
};

extern std::vector<ODBC_IMPORT> ODBC_Imports;
extern std::vector<ODBC_EXPORT> ODBC_Exports;

// Inserts before the first record of the same data source, else at the end:
// records of one source stay together, newest first.
void odbcAddImport(const char* database, const char* user, const char* password, const char* query,
                   const char* predicate, const char* types);
void odbcAddExport(const ODBC_EXPORT& record);

bool odbcImportsRead();  // some #import statement was read
bool odbcExportsRead();  // some #export or #exportQueryResult statement was read

// Called after the first printed answer set; without database access it
// has nothing to do.
void odbcExport(const INTERPRET* interpret, const GINTERPRET* ginterpret);

void resetOdbc();  // forgets every record (for tests)
