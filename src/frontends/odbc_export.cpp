// #export and #exportQueryResult: the atoms of a predicate in the first
// printed answer set (or the answers of the query) become rows of a table.
// All statements of one data source run in one transaction: the delete
// condition first, then one INSERT per atom with the values bound as
// parameters. Nothing is committed anywhere unless every statement worked.
#include <sqlext.h>

#include <map>
#include <set>

#include "core/gatom.h"
#include "core/import_export.h"
#include "core/program.h"
#include "frontends/odbc.h"
#include "frontends/odbc_connection.h"

namespace {

using ROWS = std::vector<const TERMS*>;

// The bound values of one row: integers as 64-bit numbers, constants as
// their text without quotes.
struct ROW_BUFFER {
    // SQLBindParameter keeps addresses, not values, so a buffer must stay alive and unmoved until
    // SQLExecute has run. Each vector has one slot per argument, and an integer leaves its text
    // slot unused.
    std::vector<SQLBIGINT> numbers;
    std::vector<std::string> texts;
    std::vector<SQLLEN> lengths;
};

struct EXPORT_RUN {
    std::string& error;
    // An entry means the transaction has begun and finish must end it. The record is kept for the
    // message of a failed commit, which concerns the connection and not one statement.
    std::map<SQLHDBC, const ODBC_EXPORT*> touched;  // open transactions, each with its first statement

    bool fail(const ODBC_EXPORT& record, const std::string& text)
    {
        error = OdbcStatementMessage(record.file, record.line, text);
        return false;
    }
};

std::string source(const ODBC_EXPORT& record) { return "data source " + OdbcSourceName(record.database); }

bool bindRow(SQLHSTMT stmt, const TERMS& args, ROW_BUFFER& buffer)
{
    size_t n = args.size();
    // All three vectors get their full size before the first bind, since growing them later would
    // move slots whose addresses the driver already holds.
    buffer.numbers.resize(n);
    buffer.texts.resize(n);
    buffer.lengths.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const TERM& t = args[i];
        // ODBC numbers parameters from 1, the arguments count from 0.
        SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN r;
        if (t.isInt()) {
            buffer.numbers[i] = t.getInt();
            // The length of a fixed-size number is ignored, but the slot also serves as the NULL
            // indicator, so it must not keep a stray value.
            buffer.lengths[i] = 0;
            r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &buffer.numbers[i], 0,
                                 &buffer.lengths[i]);
        } else {
            std::string& text = buffer.texts[i];
            text = t.getName();
            // The quotes belong to the program's notation and not to the value: `"Bob"` is written
            // to the table as Bob.
            if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
            buffer.lengths[i] = static_cast<SQLLEN>(text.size());
            // The declared column size is at least 1, because drivers may reject a size of 0. The
            // length slot still says 0, so an empty string is sent as empty.
            r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                 text.empty() ? 1 : text.size(), 0, text.data(), buffer.lengths[i],
                                 &buffer.lengths[i]);
        }
        if (!OdbcSucceeded(r)) return false;
    }
    return true;
}

// One statement: the delete, then the rows. Its transaction stays open.
bool exportRecord(EXPORT_RUN& run, const ODBC_EXPORT& record, const std::string& table, const ROWS& rows,
                  unsigned arity)
{
    std::string reason;
    SQLHDBC connection = OdbcConnect({record.database, record.user, record.password}, reason);
    if (!connection) return run.fail(record, "cannot connect to " + source(record) + ": " + reason);
    // Statements that share a connection share its transaction, so only the first one begins it.
    // The entry is made after the begin succeeded, so finish never ends a transaction that was not
    // started.
    if (!run.touched.count(connection)) {
        if (!OdbcBeginTransaction(connection))
            return run.fail(record, "cannot start a transaction on " + source(record) + ": " +
                                        OdbcDiagnostics(SQL_HANDLE_DBC, connection, record.password));
        run.touched.emplace(connection, &record);
    }
    std::string what = "export to table " + table + " on " + source(record) + " failed";
    ODBC_STATEMENT stmt(connection);
    if (!stmt.valid()) return run.fail(record, what);
    // Diagnostics describe the latest call on the handle, so this has to run directly after the
    // call that failed.
    auto failed = [&](const std::string& step) {
        return run.fail(record, what + " (" + step + "): " +
                                    OdbcDiagnostics(SQL_HANDLE_STMT, stmt.handle(), record.password) +
                                    "; nothing was written");
    };
    if (!record.deleteCondition.empty()) {
        std::string text = "DELETE FROM " + table + " WHERE " + record.deleteCondition;
        SQLRETURN r = SQLExecDirect(stmt.handle(), reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        // A DELETE that matches no row reports SQL_NO_DATA in ODBC 3, which is a normal outcome
        // here.
        if (!OdbcSucceeded(r) && r != SQL_NO_DATA) return failed("delete");
        // Closes the result of the delete but keeps the handle, which the insert below prepares
        // again.
        SQLFreeStmt(stmt.handle(), SQL_CLOSE);
    }
    // Without atoms the delete above still counts, so the export can leave the table with fewer
    // rows. A predicate the program does not know also ends here, with arity 0.
    if (rows.empty()) return true;
    if (arity == 0)
        return run.fail(record, what + ": " + record.predicate + " has no arguments to write; nothing was written");
    // The values go in by position, so the argument order must match the table's column order.
    // Arity 3 gives `INSERT INTO t VALUES (?, ?, ?)`.
    std::string insert = "INSERT INTO " + table + " VALUES (?";
    for (unsigned i = 1; i < arity; ++i) insert += ", ?";
    insert += ")";
    if (!OdbcSucceeded(SQLPrepare(stmt.handle(), reinterpret_cast<SQLCHAR*>(insert.data()), SQL_NTS)))
        return failed("insert");
    ROW_BUFFER buffer;
    // The insert is prepared once and executed for each row with fresh bindings. The first row
    // that fails ends the statement, and the rows sent before it are undone when the caller passes
    // false to finish.
    for (const TERMS* row : rows) {
        SQLFreeStmt(stmt.handle(), SQL_RESET_PARAMS);
        if (!bindRow(stmt.handle(), *row, buffer) || !OdbcSucceeded(SQLExecute(stmt.handle()))) return failed("insert");
    }
    return true;
}

// Commits every transaction when all statements worked, else rolls all
// back.
bool finish(EXPORT_RUN& run, bool ok)
{
    // When called with false, `error` already holds the reason and is left alone. When a commit
    // fails, its message is stored and `ok` turns false, so the connections that follow in the map
    // are rolled back.
    for (auto [connection, record] : run.touched) {
        if (!OdbcEndTransaction(connection, ok) && ok) {
            run.fail(*record, "export to " + source(*record) + " could not be committed: " +
                                  OdbcDiagnostics(SQL_HANDLE_DBC, connection, record->password));
            ok = false;
        }
    }
    return ok;
}

// The atoms of each exported predicate in the answer set: the facts, the
// atoms grounding decided, the atoms true in the model.
std::map<unsigned, std::vector<TERMS>> atomsOf(const std::set<unsigned>& predicates, const INTERPRET* interpret,
                                                const GINTERPRET* ginterpret)
{
    // Holds copies of the argument lists, grouped by predicate. Either interpretation may be null
    // and then adds nothing.
    std::map<unsigned, std::vector<TERMS>> out;
    auto take = [&](const ATOM& atom) { out[atom.getIndex()].push_back(atom.getParams()); };
    for (unsigned p : predicates) {
        EDB.forEachIn(p, take);
        if (interpret) interpret->trueAtoms.forEachIn(p, take);
    }
    if (ginterpret)
        for (unsigned i = 0; i < ginterpret->values.size(); ++i) {
            // The position in `values` is the index of the ground atom. This list is not sorted by
            // predicate, so every true atom is checked against the wanted set.
            if (!isTrueValue(ginterpret->values[i])) continue;
            const ATOM& atom = GATOM::fromIndex(i).getTheRealOne();
            if (predicates.count(atom.getIndex())) take(atom);
        }
    return out;
}

}  // namespace

bool odbcExport(const INTERPRET* interpret, const GINTERPRET* ginterpret, std::string& error)
{
    // The predicates are collected first, so the atoms are gathered in one pass even when several
    // statements export the same predicate. A record with an empty table is an #exportQueryResult
    // statement and is left to OdbcExportQueryResult.
    std::set<unsigned> predicates;
    for (const ODBC_EXPORT& record : ODBC_Exports) {
        auto [p, found] = ATOM::Predicates.find(record.predicate);
        if (!record.table.empty() && found) predicates.insert(p);
    }
    std::map<unsigned, std::vector<TERMS>> atoms = atomsOf(predicates, interpret, ginterpret);
    EXPORT_RUN run{error, {}};
    for (const ODBC_EXPORT& record : ODBC_Exports) {
        if (record.table.empty()) continue;
        auto [p, found] = ATOM::Predicates.find(record.predicate);
        // Points into `atoms`, which must stay alive until the last exportRecord returns. For an
        // unknown predicate it stays empty, and only the delete condition runs.
        ROWS rows;
        if (found)
            for (const TERMS& args : atoms[p]) rows.push_back(&args);
        if (!exportRecord(run, record, record.table, rows, found ? ATOM::Predicates.getArity(p) : 0))
            return finish(run, false);
    }
    return finish(run, true);
}

bool OdbcExportQueryResult(const std::vector<ATOM>& answers, std::string& error)
{
    // Every statement writes the same rows, held as pointers into `answers`. In these records the
    // `predicate` field carries the table name. Without answers the arity is 0, which is harmless
    // because exportRecord returns before using it.
    ROWS rows;
    for (const ATOM& atom : answers) rows.push_back(&atom.getParams());
    unsigned arity = answers.empty() ? 0 : static_cast<unsigned>(answers.front().getParams().size());
    EXPORT_RUN run{error, {}};
    for (const ODBC_EXPORT& record : ODBC_Exports)
        if (record.table.empty() && !exportRecord(run, record, record.predicate, rows, arity))
            return finish(run, false);
    return finish(run, true);
}
