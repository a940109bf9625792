// Entry points of the SQL front end for the driver, and the printing of
// the result rows. The translated rules are positive, so grounding alone
// decides the answer and no search runs.
#include "frontends/sql.h"

#include <iostream>

#include "base/messages.h"
#include "core/atom.h"
#include "core/program.h"
#include "frontends/sql_parser.h"
#include "frontends/sql_translate.h"
#include "parser/parser.h"

// Carries a query from SQL text to printed rows, in steps that must run in order. Parsing the SQL
// leaves rule text, the relations read and the answer predicate in SQLGenerated; the rules are
// then parsed into the program, and after grounding the true atoms of that predicate become the
// rows. SQLGenerated keeps its contents between the steps until ResetSQLFrontend empties it.
void ReadSQLInput(std::istream& in) { sqlyyparse(in); }

void SQLCallbackAfterParsing()
{
    for (const auto& [relation, arity] : SQLGenerated.relationsRead) {
        auto [index, known] = ATOM::Predicates.find(relation);
        // A relation that the program has not used has no arity to compare and passes.
        if (known && ATOM::Predicates.getArity(index) != arity)
            ExitWithError("Error: Relation " + relation + " has " + std::to_string(arity) +
                          " attributes in its schema, but the program uses it with " +
                          std::to_string(ATOM::Predicates.getArity(index)) + " arguments.");
    }
    if (!parseStringStream(SQLGenerated.rules)) ExitWithError("Aborting due to parser errors.");
}

void SQLCallbackAfterGrounding()
{
    if (!GroundIDB.empty())
        ExitWithError("Error: Rules remain after grounding (the program is not positive), so the SQL front end "
                      "cannot read its answer from grounding.");
}

void SQLCallback(const INTERPRET* interpret, std::ostream& out)
{
    // Without an interpretation or an answer predicate nothing is printed, not even an empty line.
    if (!interpret || SQLGenerated.SQL_Interesting_Predicate.empty()) return;
    auto [predicate, known] = ATOM::Predicates.find(SQLGenerated.SQL_Interesting_Predicate);
    if (!known) return;
    interpret->trueAtoms.forEachIn(predicate, [&](const ATOM& atom) {
        for (const TERM& value : atom.getParams()) {
            std::string text;
            switch (value.type) {
            case TERM::CONSTANT: text = value.getName(); break;
            case TERM::INTEGER: text = std::to_string(value.getInt()); break;
            case TERM::NULL_CONST: text = "NullConst"; break;
            case TERM::VARIABLE: text = "_" + std::to_string(value.index); break;
            }
            out << text;
            // With tab stops every eight columns, abc with two tabs ends at column 16, and so does
            // the eight-character abcdefgh with one.
            if (value.isInt() || text.size() <= 7) out << '\t';
            out << '\t';
        }
        out << '\n';
    });
}

bool SQLModelCallback(MODEL_GENERATOR*, const INTERPRET* interpret, const GINTERPRET*)
{
    SQLCallback(interpret, std::cout);
    return false;
}

void ResetSQLFrontend()
{
    SQLGenerated.rules.str("");
    // str("") leaves the stream's state flags alone; an end-of-file flag left by reading would
    // block later rules without this clear.
    SQLGenerated.rules.clear();
    SQLGenerated.relationsRead.clear();
    SQLGenerated.SQL_Interesting_Predicate.clear();
    SQLGenerated.queries = 0;
}
