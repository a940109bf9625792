// Conversion between database values and terms. An #import may name a type
// per column (`type: int, const, string`); without one, integer columns
// are read as integers and every other column as constants.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "core/term.h"

enum class ODBC_TYPE {
    INT,     // a decimal integer in 0..999999999 (and #maxint when set)
    CONST,   // the text itself when it is a plain constant, else quoted
    STRING,  // the text in double quotes
};

// Reads a type list as the parser joined it ("int, const"); false with
// the offending word in `error` otherwise.
bool OdbcParseTypes(const std::string& joined, std::vector<ODBC_TYPE>& out, std::string& error);
// The type a column gets when the statement names none.
ODBC_TYPE OdbcDefaultType(SQLSMALLINT sqlType);

// The term for a value read as text; false with the reason in `error`
// ("is not an integer", ...).
bool OdbcTermOf(const std::string& text, ODBC_TYPE type, TERM& out, std::string& error);

// Text that may stand bare as a constant of the language: a lower-case
// letter, then letters, digits and '_'; not a keyword.
bool OdbcIsPlainConstant(const std::string& text);
