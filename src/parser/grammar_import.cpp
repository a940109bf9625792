// The line-oriented #import, #export and #exportQueryResult statements.
// They are recorded only; each must end its line.
#include "base/messages.h"
#include "core/import_export.h"
#include "parser/grammar.h"

bool PARSER::expectText(std::string& out)
{
    if (kind() != ID) return false;
    out = takeText();
    return true;
}

// A quoted string, whose quotes are removed; anything else is reported
// (and taken as it stands).
bool PARSER::expectQuoted(std::string& out, const char* what)
{
    if (!expectText(out)) return false;
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"') out = out.substr(1, out.size() - 2);
    else parseError(std::string(what) + " must be enclosed by double quotes");
    return true;
}

// #import(Source, "User", "Password", "Query", predicate[, type: T1, ...]).
bool PARSER::parseImport()
{
    shift();
    std::string source, user, password, query, predicate, types;
    if (!accept(PARAM_OPEN) || !expectText(source) || !accept(COMMA) || !expectQuoted(user, "user string") ||
        !accept(COMMA) || !expectQuoted(password, "password string") || !accept(COMMA) ||
        !expectQuoted(query, "select string") || !accept(COMMA) || !expectText(predicate))
        return false;
    if (accept(COMMA)) {
        std::string keyword, type;
        if (!expectText(keyword)) return false;
        if (keyword != "type") parseError("type definition must be start with keyword 'type'");
        if (!accept(COLON) || !expectText(type)) return false;
        types = type;
        while (accept(COMMA)) {
            if (!expectText(type)) return false;
            types += ", " + type;
        }
    }
    if (!accept(PARAM_CLOSE) || !accept(DOT)) return false;
    odbcAddImport(source.c_str(), user.c_str(), password.c_str(), query.c_str(), predicate.c_str(), types.c_str());
    return accept(NEWLINE);
}

// #export(Source, "User", "Password", predicate, table[, "Condition"]).
// #exportQueryResult(Source, "User", "Password", predicate[, "Condition"]).
bool PARSER::parseExport(bool queryResult)
{
    shift();
    ODBC_EXPORT record;
    if (!accept(PARAM_OPEN) || !expectText(record.database) || !accept(COMMA) ||
        !expectQuoted(record.user, "user string") || !accept(COMMA) ||
        !expectQuoted(record.password, "password string") || !accept(COMMA) || !expectText(record.predicate))
        return false;
    if (!queryResult && (!accept(COMMA) || !expectText(record.table))) return false;
    if (accept(COMMA) && !expectQuoted(record.deleteCondition, "delete condition")) return false;
    if (!accept(PARAM_CLOSE) || !accept(DOT)) return false;
    odbcAddExport(record);
    return accept(NEWLINE);
}
