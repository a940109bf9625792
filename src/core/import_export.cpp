// The import and export stores. Imports of one data source are kept
// together so that a connection could be opened once per source.
#include "core/import_export.h"

#include <algorithm>

std::vector<ODBC_IMPORT> ODBC_Imports;
std::vector<ODBC_EXPORT> ODBC_Exports;

void odbcAddImport(const char* database, const char* user, const char* password, const char* query,
                   const char* predicate, const char* types)
{
    ODBC_IMPORT record{database, user, password, query, predicate, types};
    auto sameSource = std::find_if(ODBC_Imports.begin(), ODBC_Imports.end(),
                                   [&](const ODBC_IMPORT& r) { return r.database == record.database; });
    ODBC_Imports.insert(sameSource, std::move(record));
}

void odbcAddExport(const ODBC_EXPORT& record) { ODBC_Exports.push_back(record); }

bool odbcImportsRead() { return !ODBC_Imports.empty(); }
bool odbcExportsRead() { return !ODBC_Exports.empty(); }

void odbcExport(const INTERPRET*, const GINTERPRET*) {}

void resetOdbc()
{
    ODBC_Imports.clear();
    ODBC_Exports.clear();
}
