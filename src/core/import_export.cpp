// The import and export stores. Imports of one data source are kept
// together so that a connection could be opened once per source.
#include "core/import_export.h"

#include <algorithm>

#include "base/messages.h"

std::vector<ODBC_IMPORT> ODBC_Imports;
std::vector<ODBC_EXPORT> ODBC_Exports;

void odbcAddImport(const char* database, const char* user, const char* password, const char* query,
                   const char* predicate, const char* types)
{
    ODBC_IMPORT record{database, user, password, query, predicate, types, parser_file, parser_line};
    auto sameSource = std::find_if(ODBC_Imports.begin(), ODBC_Imports.end(),
                                   [&](const ODBC_IMPORT& r) { return r.database == record.database; });
    ODBC_Imports.insert(sameSource, std::move(record));
}

void odbcAddExport(const ODBC_EXPORT& record)
{
    ODBC_Exports.push_back(record);
    ODBC_Exports.back().file = parser_file;
    ODBC_Exports.back().line = parser_line;
}

bool odbcImportsRead() { return !ODBC_Imports.empty(); }
bool odbcExportsRead() { return !ODBC_Exports.empty(); }

void resetOdbc()
{
    ODBC_Imports.clear();
    ODBC_Exports.clear();
}
