// The connection pool of the database statements: one environment, one
// connection per (source, user, password), closed at exit. Messages are
// built here from the driver's diagnostics, never showing the password.
#include "frontends/odbc_connection.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <tuple>

namespace {

// Null until openEnvironment succeeds and null again after closeAll, so this value alone tells
// whether an environment exists.
SQLHENV Environment = SQL_NULL_HENV;
// The key holds the source as written, quotes included, so `"sales"` and `sales` open two
// connections. Only connections that really opened are entered here.
std::map<std::tuple<std::string, std::string, std::string>, SQLHDBC> Connections;

// Open transactions are rolled back: an export commits explicitly, so
// whatever is pending at exit was not meant to stay.
void closeAll()
{
    // The order matters: ODBC refuses to disconnect while a transaction is open, to free a
    // connection that is still connected, and to free an environment that still has connections.
    for (auto& [key, connection] : Connections) {
        SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
        SQLDisconnect(connection);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
    }
    Connections.clear();
    if (Environment != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, Environment);
    Environment = SQL_NULL_HENV;
}

bool openEnvironment()
{
    if (Environment != SQL_NULL_HENV) return true;
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Environment))) return false;
    // The ODBC version has to be set before the first connection handle is allocated from the
    // environment.
    SQLSetEnvAttr(Environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Registered once, since later calls return at the top. The map above was constructed before
    // this call, so closeAll runs before the map's destructor.
    atexit(closeAll);
    return true;
}

std::string unquoted(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

bool isConnectionString(const std::string& database) { return database.find('=') != std::string::npos; }

// A value in a connection string, in braces so that ';' and '=' in it
// cannot end it early ('}' doubled inside).
std::string braced(const std::string& value)
{
    // For example `a;b}c` becomes `{a;b}}c}`.
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

std::string lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

SQLHDBC OdbcConnect(const ODBC_SOURCE& source, std::string& error)
{
    // A repeated source gets its open connection back. A failed attempt is not remembered, so the
    // next statement naming that source tries again.
    auto key = std::make_tuple(source.database, source.user, source.password);
    auto known = Connections.find(key);
    if (known != Connections.end()) return known->second;
    if (!openEnvironment()) {
        error = "the ODBC environment could not be set up";
        return SQL_NULL_HDBC;
    }
    SQLHDBC connection = SQL_NULL_HDBC;
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_DBC, Environment, &connection))) {
        error = OdbcDiagnostics(SQL_HANDLE_ENV, Environment, source.password);
        return SQL_NULL_HDBC;
    }
    std::string name = unquoted(source.database);
    SQLRETURN r;
    // User and password are appended as further pairs: `DSN=sales` with user `ann` and no password
    // becomes `DSN=sales;UID={ann};`. An empty user or password adds nothing, so the string's own
    // values stay in force. SQL_DRIVER_NOPROMPT makes the call fail instead of opening a dialog
    // when something is missing.
    if (isConnectionString(name)) {
        std::string text = name;
        if (!text.empty() && text.back() != ';') text += ';';
        if (!source.user.empty()) text += "UID=" + braced(source.user) + ";";
        if (!source.password.empty()) text += "PWD=" + braced(source.password) + ";";
        r = SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                             nullptr, SQL_DRIVER_NOPROMPT);
    } else {
        // Copies, because SQLConnect takes pointers to non-const characters.
        std::string user = source.user, password = source.password;
        r = SQLConnect(connection, reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS,
                       reinterpret_cast<SQLCHAR*>(user.data()), SQL_NTS, reinterpret_cast<SQLCHAR*>(password.data()),
                       SQL_NTS);
    }
    if (!OdbcSucceeded(r)) {
        // The driver's reason belongs to the handle, so it is read before the handle is freed.
        error = OdbcDiagnostics(SQL_HANDLE_DBC, connection, source.password);
        SQLFreeHandle(SQL_HANDLE_DBC, connection);
        return SQL_NULL_HDBC;
    }
    Connections.emplace(key, connection);
    return connection;
}

bool OdbcBeginTransaction(SQLHDBC connection)
{
    return OdbcSucceeded(
        SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
}

bool OdbcEndTransaction(SQLHDBC connection, bool commit)
{
    // The result is that of this first call. After a failed commit the rollback must come before
    // autocommit is turned on again, because ODBC commits a transaction that is still open at that
    // switch.
    bool ok = OdbcSucceeded(SQLEndTran(SQL_HANDLE_DBC, connection, commit ? SQL_COMMIT : SQL_ROLLBACK));
    if (!ok && commit) SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
    SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return ok;
}

std::string OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& password)
{
    std::string text;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native;
    SQLSMALLINT length;
    // Diagnostic records are numbered from 1, and at most five are joined with "; ". A message
    // longer than the buffer arrives cut but null-terminated, which still counts as success.
    for (SQLSMALLINT i = 1; i <= 5; ++i) {
        if (!OdbcSucceeded(SQLGetDiagRec(handleType, handle, i, state, &native, message, sizeof message, &length)))
            break;
        if (!text.empty()) text += "; ";
        text += reinterpret_cast<const char*>(message);
    }
    if (text.empty()) text = "no reason given by the driver";
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    // Drivers do not echo passwords, but a message must never show one;
    // very short ones would mask ordinary words instead.
    if (password.size() >= 3)
        for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
            text.replace(at, password.size(), "***");
    return text;
}

std::string OdbcSourceName(const std::string& database)
{
    if (!isConnectionString(database)) return database;
    // KEY=value pairs separated by ';'; a value in braces may hold ';'.
    std::string shown;
    size_t at = 0;
    // Each round copies one pair. `DSN=sales;PWD={a;b};` is shown as `DSN=sales;PWD=***;`: the
    // inner loop steps over the braces, so the ';' between a and b does not end the value. A
    // doubled '}' inside braces is skipped as part of the value.
    while (at < database.size()) {
        size_t equal = database.find('=', at);
        if (equal == std::string::npos) {
            shown += database.substr(at);
            break;
        }
        std::string key = lower(database.substr(at, equal - at));
        size_t end = equal + 1;
        if (end < database.size() && database[end] == '{') {
            for (++end; end < database.size(); ++end)
                if (database[end] == '}' && (end + 1 >= database.size() || database[++end] != '}')) break;
        }
        end = database.find(';', end);
        if (end == std::string::npos) end = database.size();
        // The first key of a quoted string still carries the opening quote, which is dropped here
        // along with blanks. For a key of blanks only, both calls work on npos and leave it empty.
        key.erase(0, key.find_first_not_of(" \""));
        key.erase(key.find_last_not_of(' ') + 1);
        // Masking the last value would swallow the closing quote of a quoted string, so it is put
        // back: `"DSN=s;PWD=x"` gives `"DSN=s;PWD=***"`.
        if (key == "pwd" || key == "password")
            shown += database.substr(at, equal + 1 - at) + "***" + (database.back() == '"' && end == database.size() ? "\"" : "");
        else shown += database.substr(at, end - at);
        if (end < database.size()) shown += ';';
        at = end + 1;
    }
    return shown;
}

ODBC_STATEMENT::ODBC_STATEMENT(SQLHDBC connection)
{
    // A constructor cannot return failure, so callers test valid() before using the handle.
    if (!OdbcSucceeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &stmt))) stmt = SQL_NULL_HSTMT;
}

ODBC_STATEMENT::~ODBC_STATEMENT()
{
    if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

std::string OdbcStatementMessage(const std::string& file, unsigned line, const std::string& text)
{
    std::string message = file.empty() ? "" : file + ": ";
    // The full stop is added here; OdbcDiagnostics strips those at the end of a driver's text so
    // that they do not double.
    return message + "line " + std::to_string(line) + ": " + text + ".";
}
