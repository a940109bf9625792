// Writing action-language records as main-language text, and feeding the
// text to the main parser.
#include "frontends/plan_text.h"

#include <iostream>

#include "base/messages.h"
#include "base/options.h"
#include "parser/parser.h"

// Turns atoms and literals into rule text on a stream, with writeLiteral handing everything but
// two-argument comparisons to writeAtom, and passes finished text to parseStringStream, ending the
// run when that fails.
bool languageC() { return OptionFrontend == FRONTEND_PLANNING_C; }

void writeAtom(std::ostream& out, const KATOM& atom, const std::string& time)
{
    // The sign belongs to the atom, so the "not" of writeLiteral comes before it: not -p(X).
    if (atom.negative) out << '-';
    out << atom.predicateName;
    if (atom.params.empty() && time.empty()) return;
    out << '(';
    for (size_t i = 0; i < atom.params.size(); ++i) out << (i ? "," : "") << atom.params[i];
    if (!time.empty()) out << (atom.params.empty() ? "" : ",") << time;
    out << ')';
}

void writeLiteral(std::ostream& out, const KLITERAL& literal, const std::string& time)
{
    const KATOM& atom = literal.atom;
    if (literal.naf) out << "not ";
    bool comparison = atom.predicateName == "==" || atom.predicateName == "!=" || atom.predicateName == "<" ||
                      atom.predicateName == ">" || atom.predicateName == "<=" || atom.predicateName == ">=";
    // Comparisons are written infix and drop the time: < with A and B becomes A < B. With another
    // number of arguments they fall through to writeAtom.
    if (comparison && atom.params.size() == 2) {
        out << atom.params[0] << ' ' << atom.predicateName << ' ' << atom.params[1];
        return;
    }
    writeAtom(out, atom, time);
}

void parseOrExit(std::stringstream& text, const char* header, const std::string& detail)
{
    if (parseStringStream(text)) return;
    ExitWithError(std::string(header) + "\n   " + detail);
}
