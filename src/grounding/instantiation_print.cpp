// Printing of the instantiation. Facts and derived atoms can be millions of
// lines, so they are formatted into a buffer rather than through the
// stream operators one term at a time.
#include "grounding/instantiation_print.h"

#include <string>

#include "base/options.h"
#include "core/program.h"

namespace {

// Prints the instantiation: input facts, derived facts, then the residual rules, constraints and
// weak constraints. The two fact sets pass through LINE_BUFFER, which gathers text and writes it
// out in large pieces, with the remainder written by its destructor. The residual statements go
// straight to the stream, so a buffer must be gone before they start; printFacts sees to that by
// keeping its buffer local.
class LINE_BUFFER {
public:
    explicit LINE_BUFFER(std::ostream& out) : out(out) { text.reserve(1 << 16); }
    ~LINE_BUFFER() { flush(); }
    void flush()
    {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    void atom(const std::string& name, const TERM* args, unsigned k)
    {
        text += name;
        // Arity 0 prints no parentheses: p gives "p." while p with 1 and a gives "p(1,a)."
        if (k) {
            text += '(';
            for (unsigned i = 0; i < k; ++i) {
                if (i) text += ',';
                term(args[i]);
            }
            text += ')';
        }
        text += ".\n";
        // Tested once per atom, so the text may pass 65536 bytes by part of an atom before it is
        // written; the string simply grows.
        if (text.size() > (1 << 16)) flush();
    }

private:
    void term(const TERM& t)
    {
        switch (t.type) {
        case TERM::CONSTANT: text += t.getName(); break;
        case TERM::INTEGER: text += std::to_string(t.getInt()); break;
        case TERM::VARIABLE: text += '_' + std::to_string(t.index); break;
        default: text += "NullConst";
        }
    }
    std::ostream& out;
    std::string text;
};

void printFacts(std::ostream& out, const VATOMSET& atoms)
{
    LINE_BUFFER buffer(out);
    for (unsigned p = 0; p < atoms.slots(); ++p) {
        const TUPLESET* t = atoms.tuples(p);
        // A predicate slot may have no tuple set at all.
        if (!t) continue;
        const std::string& name = ATOM::Predicates.getName(p);
        // Rows are visited in sorted order rather than by row number, so the listing does not
        // depend on the order of insertion.
        for (uint32_t r : t->sorted()) buffer.atom(name, t->row(r), t->arity());
    }
}

}  // namespace

void printNeverSatisfiedConstraint(std::ostream& out)
{
    // The atom must not be one the program can make true.
    std::string name = "a_Constant_Never_Occurring_In_Regular_Programs";
    // While the name is already a known predicate, the suffixes _1, _2 and so on are tried. With
    // an unused name nothing can derive the atom, so its negation holds and the constraint is
    // always violated.
    for (unsigned n = 1; ATOM::Predicates.find(name).second; ++n)
        name = "a_Constant_Never_Occurring_In_Regular_Programs_" + std::to_string(n);
    out << ":- not " << name << ".\n";
}

void printInstantiation(std::ostream& out)
{
    if (OptionPrintFacts) {
        out << "% EDB facts:\n";
        printFacts(out, EDB);
    }
    if (!I.trueAtoms.empty()) {
        out << "% Facts derived to be true in every answer set:\n";
        printFacts(out, I.trueAtoms);
    }
    // One heading serves all three kinds and is left out when none has statements; the blank lines
    // between the groups are printed regardless.
    if (!GroundIDB.empty() || !GroundConstraints.empty() || !GroundWConstraints.empty())
        out << "% Residual ground instantiation of the program:\n";
    for (const GRULE& r : GroundIDB) {
        printRule(out, r);
        out << '\n';
    }
    out << '\n';
    for (const GCONSTRAINT& c : GroundConstraints) {
        printConstraint(out, c);
        out << '\n';
    }
    out << '\n';
    for (const GWEAKCONSTRAINT& w : GroundWConstraints) {
        printWeakConstraint(out, w);
        out << '\n';
    }
    out << '\n';
    // Lists each interned ground atom after its index, one pair per line with a tab between.
    if (OptionPrintSATlike)
        for (unsigned i = 0; i < GATOM::size(); ++i) out << i << '\t' << GATOM::fromIndex(i).getTheRealOne() << '\n';
    out.flush();
}
