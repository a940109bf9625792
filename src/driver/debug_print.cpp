// Debug printouts. They show weights of weak constraints in whole units
// (the stored thousandths divided by 1000), unlike the answer-set cost
// lines, because they mirror the program text the user wrote.
#include "driver/debug_print.h"

#include "base/options.h"
#include "core/program.h"

namespace {

// A blank follows each atom, the last one included, so a caller's braces give "{a b }", or "{}"
// for an empty set.
void printAtomSetBlank(std::ostream& out, const VATOMSET& atoms)
{
    atoms.forEach([&](const ATOM& atom) { out << atom << ' '; });
}

template <class W>
void printWeakWholeUnits(std::ostream& out, const W& weak)
{
    out << ":~ ";
    printConjunction(out, weak.body);
    out << ". [";
    // An integer weight of 3000 at level 2 ends the line with ". [3:2]". A weight that is not an
    // integer, such as a variable, cannot be divided and is written as it stands.
    if (weak.weight.isInt()) out << weak.weight.getInt() / 1000;
    else out << weak.weight;
    out << ':' << weak.level << ']';
}

template <class Rules>
void printRules(std::ostream& out, const Rules& rules)
{
    for (const auto& rule : rules) {
        printRule(out, rule);
        out << '\n';
    }
    // Written for an empty store too, so a requested section leaves at least a blank line.
    out << '\n';
}

template <class Constraints_>
void printConstraints(std::ostream& out, const Constraints_& constraints)
{
    for (const auto& constraint : constraints) {
        printConstraint(out, constraint);
        out << '\n';
    }
    out << '\n';
}

template <class Weak>
void printWeakConstraints(std::ostream& out, const Weak& weakConstraints)
{
    for (const auto& weak : weakConstraints) {
        printWeakWholeUnits(out, weak);
        out << '\n';
    }
    out << '\n';
}

// Each printout has its own bit in OptionDebugPrint, so several can be requested together; the
// callers test them one by one in a fixed output order.
bool wanted(unsigned bit) { return (OptionDebugPrint & bit) != 0; }

}  // namespace

void printNonGroundDebug(std::ostream& out)
{
    if (wanted(PRINT_EDB)) {
        out << '{';
        printAtomSetBlank(out, EDB);
        out << "}\n";
    }
    if (wanted(PRINT_IDB)) printRules(out, IDB);
    if (wanted(PRINT_CONSTRAINTS)) printConstraints(out, Constraints);
    if (wanted(PRINT_WCONSTRAINTS)) printWeakConstraints(out, WConstraints);
    out.flush();
}

void printGroundDebug(std::ostream& out)
{
    if (wanted(PRINT_GIDB)) printRules(out, GroundIDB);
    if (wanted(PRINT_GCONSTRAINTS)) printConstraints(out, GroundConstraints);
    if (wanted(PRINT_GWCONSTRAINTS)) printWeakConstraints(out, GroundWConstraints);
    // True atoms come first, then undefined ones, as in "< {a } , {b } >"; an atom in neither set
    // does not appear.
    if (wanted(PRINT_INTERPRET)) {
        out << "< {";
        printAtomSetBlank(out, I.trueAtoms);
        out << "} , {";
        printAtomSetBlank(out, I.undefinedAtoms);
        out << "} >\n";
    }
    out.flush();
}
