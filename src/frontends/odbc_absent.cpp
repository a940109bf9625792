// The database entry points of a build without unixODBC: the driver then
// reports the statements as ignored, and nothing is imported or exported.
#include "frontends/odbc.h"

bool OdbcAvailable() { return false; }
bool OdbcImport(std::string&) { return true; }
bool odbcExport(const INTERPRET*, const GINTERPRET*, std::string&) { return true; }
bool OdbcExportQueryResult(const std::vector<ATOM>&, std::string&) { return true; }
