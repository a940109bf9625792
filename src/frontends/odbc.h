// Database access for the #import and #export statements: imports fill
// predicates with facts before grounding; exports write the first printed
// answer set, or the answers of the query, back into tables. The driver
// calls these entry points; a build without unixODBC gets odbc_absent.cpp.
#pragma once

#include <string>
#include <vector>

#include "core/atom.h"
#include "core/atomset.h"
#include "core/ginterpret.h"

bool OdbcAvailable();  // this build can reach databases

// Runs every #import statement and adds its rows as facts. False, with a
// one-line message naming the statement and the data source, on the first
// failure; nothing is then left half-imported that the run would use.
bool OdbcImport(std::string& error);

// The export hook of the answer-set printer, called once after the first
// printed answer set: runs every #export statement over its atoms. False,
// with a one-line message, when some export failed; every database touched
// is then rolled back.
bool odbcExport(const INTERPRET* interpret, const GINTERPRET* ginterpret, std::string& error);

// Writes the answers of a query with variables (one atom per answer, its
// arguments the values of the query's variables) for every
// #exportQueryResult statement, like odbcExport.
bool OdbcExportQueryResult(const std::vector<ATOM>& answers, std::string& error);
