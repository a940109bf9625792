// Definitions of the program stores and the printed forms of rules,
// constraints and weak constraints, ground and non-ground.
#include "core/program.h"

#include "base/options.h"

// Holds the program in two sets of global stores, one that may contain variables and one that is
// ground, and writes statements of either as text. The public printers for rules, bodies and weak
// constraints are thin overloads over templates shared by both forms. Overload resolution on the
// element type then picks how an atom or literal is written.
VATOMSET EDB;
RULES IDB;
CONSTRAINTS Constraints;
WEAKCONSTRAINTS WConstraints;
CONJUNCTION* Query = nullptr;

GRULES GroundIDB;
GCONSTRAINTS GroundConstraints;
GWEAKCONSTRAINTS GroundWConstraints;
GWEAKCONSTRAINTS ViolatedWConstraints;
INTERPRET I;
uint64_t MaxWeakConstraintLevel = 0;

// True is the right start for an empty program, since a store without statements holds no
// variables.
bool IsIDBGround = true, IsConstraintsGround = true, IsWConstraintsGround = true, IsQueryGround = true;

void printGAtom(std::ostream& out, const GATOM& g)
{
    // Aggregates keep their full form even under the option; only ordinary atoms shrink to their
    // index.
    if (OptionPrintSATlike && !g.isAggregate()) out << g.getIndex();
    else out << g.getTheRealOne();
}

void printLiteral(std::ostream& out, const LITERAL& l)
{
    if (l.negative) out << "not ";
    out << l.atom;
}

void printLiteral(std::ostream& out, const GLITERAL& l)
{
    if (l.negative) out << "not ";
    printGAtom(out, l.atom);
}

// The separator goes before every literal but the first, so an empty body prints nothing and no
// separator trails.
template <class C>
static void printBody(std::ostream& out, const C& body, const char* separator)
{
    bool first = true;
    for (const auto& l : body) {
        if (!first) out << separator;
        first = false;
        printLiteral(out, l);
    }
}

void printConjunction(std::ostream& out, const CONJUNCTION& body, const char* sep) { printBody(out, body, sep); }
void printConjunction(std::ostream& out, const GCONJUNCTION& body, const char* sep) { printBody(out, body, sep); }

static void printHeadAtom(std::ostream& out, const ATOM& a) { out << a; }
static void printHeadAtom(std::ostream& out, const GATOM& a) { printGAtom(out, a); }

template <class R>
static void printAnyRule(std::ostream& out, const R& r)
{
    for (size_t i = 0; i < r.head.size(); ++i) {
        if (i) out << " v ";
        printHeadAtom(out, r.head[i]);
    }
    // A fact has an empty body and prints without the arrow, as "a."
    if (!r.body.empty()) {
        out << " :- ";
        printBody(out, r.body, ", ");
    }
    out << '.';
}

void printRule(std::ostream& out, const RULE& r) { printAnyRule(out, r); }
void printRule(std::ostream& out, const GRULE& r) { printAnyRule(out, r); }

void printConstraint(std::ostream& out, const CONSTRAINT& c)
{
    out << ":- ";
    printBody(out, c.body, ", ");
    out << '.';
}

void printConstraint(std::ostream& out, const GCONSTRAINT& c)
{
    out << ":- ";
    printBody(out, c.body, ", ");
    out << '.';
}

void printWeight(std::ostream& out, int64_t v)
{
    // The sign is written first because integer division would lose it: -500 / 1000 is 0, yet the
    // output must be -0.500.
    if (v < 0) {
        out << '-';
        v = -v;
    }
    out << v / 1000;
    // Padding to three digits keeps the value right: 2050 prints as 2.050, not 2.50. With no
    // remainder the fraction is dropped, so 2000 prints as 2.
    if (v % 1000) {
        char buf[8];
        snprintf(buf, sizeof buf, ".%03d", static_cast<int>(v % 1000));
        out << buf;
    }
}

template <class W>
static void printAnyWeak(std::ostream& out, const W& w)
{
    out << ":~ ";
    printBody(out, w.body, ", ");
    out << ". [";
    // An integer weight counts thousandths and is scaled for display; any other term, such as a
    // variable, prints as it is.
    if (w.weight.isInt()) printWeight(out, w.weight.getInt());
    else out << w.weight;
    out << ':' << w.level << ']';
}

void printWeakConstraint(std::ostream& out, const WEAKCONSTRAINT& w) { printAnyWeak(out, w); }
void printWeakConstraint(std::ostream& out, const GWEAKCONSTRAINT& w) { printAnyWeak(out, w); }
