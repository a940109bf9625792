// Connections to the data sources named by #import and #export statements.
// Statements naming the same source (and user) share one connection; every
// connection is closed at exit, rolling back what was not committed.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

// What a statement names: a DSN of odbc.ini, or a connection string
// (anything holding '='), written bare or in double quotes.
struct ODBC_SOURCE {
    std::string database;
    std::string user;
    std::string password;
};

// The connection of the source, opened on first use; null, with the
// driver's reason in `error`, when it cannot be opened.
SQLHDBC OdbcConnect(const ODBC_SOURCE& source, std::string& error);

// Turns autocommit off, so that what follows is one transaction, which
// OdbcEndTransaction commits or rolls back (turning autocommit on again).
bool OdbcBeginTransaction(SQLHDBC connection);
bool OdbcEndTransaction(SQLHDBC connection, bool commit);

// The diagnostics of a handle as one line, the password masked.
std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& password);

// The data source as messages show it: a connection string loses the
// value of its password keys.
std::string OdbcSourceName(const std::string& database);

// A message about the statement read at file:line, as parse errors read:
// "file: line N: text." (no file for standard input).
std::string OdbcStatementMessage(const std::string& file, unsigned line, const std::string& text);

// A statement handle that is freed with its scope.
class ODBC_STATEMENT {
public:
    explicit ODBC_STATEMENT(SQLHDBC connection);
    ~ODBC_STATEMENT();
    ODBC_STATEMENT(const ODBC_STATEMENT&) = delete;
    ODBC_STATEMENT& operator=(const ODBC_STATEMENT&) = delete;
    SQLHSTMT handle() const { return stmt; }
    bool valid() const { return stmt != SQL_NULL_HSTMT; }

private:
    SQLHSTMT stmt = SQL_NULL_HSTMT;
};

inline bool OdbcSucceeded(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
