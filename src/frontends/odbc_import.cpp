// #import: each statement's query runs once after parsing, and every row
// becomes a fact of the statement's predicate before grounding. Consider
// `#import(db, "", "", "SELECT name, age FROM person", person).` over the
// rows ('ann', 31) and ('Bob', 40): it adds person(ann, 31) and
// person("Bob", 40) ("Bob" would read as a variable unquoted).
#include <sqlext.h>

#include <cctype>
#include <set>

#include "base/messages.h"
#include "core/import_export.h"
#include "core/program.h"
#include "frontends/odbc.h"
#include "frontends/odbc_connection.h"
#include "frontends/odbc_types.h"
#include "parser/statements.h"

namespace {

struct IMPORT_RUN {
    const ODBC_IMPORT& record;
    std::string& error;
    // Shared by all statements of one OdbcImport call, so a connection used by several of them is
    // begun once and ended once.
    std::set<SQLHDBC>& opened;  // connections whose transaction is to be rolled back

    bool fail(const std::string& text)
    {
        error = OdbcStatementMessage(record.file, record.line, text);
        return false;
    }
    std::string source() const { return "data source " + OdbcSourceName(record.database); }
};

// A value as a message shows it: on one line, long ones cut.
std::string shown(std::string value)
{
    // A value of 41 characters or more becomes 37 characters and three dots, 40 in all; the quotes
    // come on top.
    if (value.size() > 40) value = value.substr(0, 37) + "...";
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    return "'" + value + "'";
}

// Reads column `column` of the current row as text; false for NULL.
bool readValue(SQLHSTMT stmt, SQLUSMALLINT column, std::string& value, bool& ok)
{
    value.clear();
    char buffer[4096];
    // Long values arrive in pieces, and each call continues where the last one stopped. For 5000
    // characters the first call reports 5000 and fills 4095 plus the terminating null; the second
    // reports the remaining 905 and ends the loop.
    for (;;) {
        SQLLEN length = 0;
        SQLRETURN r = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &length);
        if (r == SQL_NO_DATA) break;
        // A failed read returns true with `ok` false, so the caller has to test `ok` before it
        // takes the result as "not NULL".
        ok = OdbcSucceeded(r);
        if (!ok) return true;
        if (length == SQL_NULL_DATA) return false;
        if (length == SQL_NO_TOTAL || length >= static_cast<SQLLEN>(sizeof buffer)) {
            value.append(buffer, sizeof buffer - 1);  // more follows
            if (r == SQL_SUCCESS) break;
            continue;
        }
        value.append(buffer, static_cast<size_t>(length));
        break;
    }
    return true;
}

// A fact of a predicate that rules also define is a bodiless rule; the
// others go straight to the facts.
void addFact(unsigned predicate, const TERMS& args)
{
    PREDICATE_NAMES::TYPE kind = ATOM::Predicates.getType(predicate);
    if (kind == PREDICATE_NAMES::UNDEF || kind == PREDICATE_NAMES::EDB) {
        ATOM::Predicates.setType(predicate, PREDICATE_NAMES::EDB);
        // The store gets a bare pointer without a length, so `args` must hold as many terms as the
        // predicate's arity. The column check in runImport sees to that.
        EDB.add(predicate, args.data());
        return;
    }
    RULE rule;
    rule.head.push_back(ATOM(predicate, args));
    newRule(rule);
}

bool runImport(IMPORT_RUN& run)
{
    const ODBC_IMPORT& record = run.record;
    // A name must start with a lower-case letter or a double quote. The cast is needed because
    // islower is undefined for negative char values.
    if (record.predicate.empty() || !(std::islower(static_cast<unsigned char>(record.predicate[0])) ||
                                      record.predicate[0] == '"'))
        return run.fail(record.predicate + " is not a predicate name");
    // The type words are checked before connecting, so a misspelt one is reported without reaching
    // the database.
    std::vector<ODBC_TYPE> types;
    std::string word;
    if (!OdbcParseTypes(record.types, types, word))
        return run.fail("unknown type '" + word + "' (the types are int, const and string)");

    std::string reason;
    SQLHDBC connection = OdbcConnect({record.database, record.user, record.password}, reason);
    if (!connection) return run.fail("cannot connect to " + run.source() + ": " + reason);
    // The query runs inside a transaction that OdbcImport later rolls back; a connection already
    // in the set has its transaction open.
    if (!run.opened.count(connection) && OdbcBeginTransaction(connection)) run.opened.insert(connection);
    ODBC_STATEMENT stmt(connection);
    if (!stmt.valid()) return run.fail("cannot run a query on " + run.source());
    std::string query = record.query;
    if (!OdbcSucceeded(SQLExecDirect(stmt.handle(), reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS)))
        return run.fail("query on " + run.source() + " failed: " +
                        OdbcDiagnostics(SQL_HANDLE_STMT, stmt.handle(), record.password));
    // Stays 0 for a statement without a result set, such as an UPDATE, which is then refused.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt.handle(), &columns);
    if (columns <= 0) return run.fail("query on " + run.source() + " gives no columns");
    std::string columnCount = std::to_string(columns) + (columns == 1 ? " column" : " columns");
    if (!types.empty() && types.size() != static_cast<size_t>(columns))
        return run.fail("query on " + run.source() + " gives " + columnCount + ", but " +
                        std::to_string(types.size()) + " types are given");
    // An existing predicate must have exactly one argument per column. This is checked before any
    // row is read, since addFact relies on it.
    auto [predicate, known] = ATOM::Predicates.find(record.predicate);
    if (known && ATOM::Predicates.getArity(predicate) != static_cast<unsigned>(columns))
        return run.fail("query on " + run.source() + " gives " + columnCount + ", but " + record.predicate +
                        " has arity " + std::to_string(ATOM::Predicates.getArity(predicate)));
    // Without type words each column's type follows from its SQL type. The preset SQL_VARCHAR
    // makes a column that cannot be described a constant.
    if (types.empty()) {
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLSMALLINT sqlType = SQL_VARCHAR;
            SQLDescribeCol(stmt.handle(), c, nullptr, 0, nullptr, &sqlType, nullptr, nullptr, nullptr);
            types.push_back(OdbcDefaultType(sqlType));
        }
    }
    // A new predicate is registered only after the query ran and its shape was accepted, so a
    // refused statement leaves no name behind. It starts as UNDEF, and the first fact turns it
    // into EDB; a query without rows leaves it UNDEF.
    if (!known) predicate = ATOM::Predicates.add(record.predicate, columns, PREDICATE_NAMES::UNDEF).first;

    // Reused for all rows; each slot is overwritten before addFact sees the row.
    TERMS args(static_cast<size_t>(columns));
    std::string value;
    for (size_t row = 1;; ++row) {
        SQLRETURN r = SQLFetch(stmt.handle());
        if (r == SQL_NO_DATA) break;
        if (!OdbcSucceeded(r))
            return run.fail("query on " + run.source() + " failed at row " + std::to_string(row) + ": " +
                            OdbcDiagnostics(SQL_HANDLE_STMT, stmt.handle(), record.password));
        // Columns are read from left to right, the order every ODBC driver supports for
        // SQLGetData.
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            std::string where = "row " + std::to_string(row) + ", column " + std::to_string(c);
            bool ok = true;
            bool notNull = readValue(stmt.handle(), c, value, ok);
            if (!ok)
                return run.fail("query on " + run.source() + " failed at " + where + ": " +
                                OdbcDiagnostics(SQL_HANDLE_STMT, stmt.handle(), record.password));
            // NULL has no matching term, so it stops the import instead of becoming some constant.
            if (!notNull) return run.fail("query on " + run.source() + " gives NULL in " + where);
            // OdbcTermOf leaves a phrase in `reason` that completes the sentence, as in "gives
            // '-5' in row 2, column 1, which is negative".
            if (!OdbcTermOf(value, types[c - 1], args[c - 1], reason))
                return run.fail("query on " + run.source() + " gives " + shown(value) + " in " + where + ", which " +
                                reason);
        }
        addFact(predicate, args);
    }
    return true;
}

}  // namespace

bool OdbcAvailable() { return true; }

// Imports only read: whatever a query might have changed is rolled back.
bool OdbcImport(std::string& error)
{
    std::set<SQLHDBC> opened;
    bool ok = true;
    for (const ODBC_IMPORT& record : ODBC_Imports) {
        IMPORT_RUN run{record, error, opened};
        // Stops at the first failure, so `error` keeps that statement's message.
        if (!(ok = runImport(run))) break;
    }
    // Runs after success and failure alike. The statement handles are already freed by then, and
    // ending the transaction also turns autocommit on again for a later export on the same
    // connection.
    for (SQLHDBC connection : opened) OdbcEndTransaction(connection, false);
    return ok;
}
