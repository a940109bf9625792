// The SQL front end as the driver sees it: reading .sql files, feeding the
// rules they translate to into the program, and printing the rows of the
// first query from the interpretation that grounding decides.
#pragma once

#include <istream>
#include <ostream>

#include "core/atomset.h"
#include "generate/model_callback.h"

// Reads one .sql file (syntax errors are counted in parser_errors).
void ReadSQLInput(std::istream& in);

// After parsing: the translated rules go through the main grammar, after
// a check that the relations they read have the arity of their schema.
void SQLCallbackAfterParsing();
// After grounding: the rows are read off the grounder's interpretation,
// so a program that grounding does not decide (rules remain) ends the run.
void SQLCallbackAfterGrounding();

// Prints the rows of the first query: one line per atom of its predicate,
// each value followed by a tab, with one tab more before it for integers
// and texts of at most 7 characters.
void SQLCallback(const INTERPRET* interpret, std::ostream& out);
// SQLCallback on standard output, as the model callback of the run.
bool SQLModelCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret);

// Forgets what the .sql files produced (for tests).
void ResetSQLFrontend();
