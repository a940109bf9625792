// Per-predicate atom sets and the printing of their visible atoms.
#include "core/atomset.h"

const char* const RangeName[3] = {"rI", "rDeltaNF", "rI_DeltaNF"};
bool ObjectsExist = false;

static const ATOMSET emptySet;

void VATOMSET::grow(unsigned predicate)
{
    if (predicate >= sets.size()) {
        unsigned n = std::max(ATOM::Predicates.size(), predicate + 1);
        sets.resize(n);
    }
}

void VATOMSET::add(const ATOM& atom)
{
    grow(atom.getIndex());
    sets[atom.getIndex()].insert(atom);
}

void VATOMSET::add(ATOM&& atom)
{
    unsigned p = atom.getIndex();
    grow(p);
    sets[p].insert(std::move(atom));
}

bool VATOMSET::contains(const ATOM& atom) const
{
    unsigned p = atom.getIndex();
    return p < sets.size() && sets[p].count(atom) != 0;
}

bool VATOMSET::erase(const ATOM& atom)
{
    unsigned p = atom.getIndex();
    return p < sets.size() && sets[p].erase(atom) != 0;
}

const ATOMSET& VATOMSET::slot(unsigned predicate) const
{
    return predicate < sets.size() ? sets[predicate] : emptySet;
}

ATOMSET& VATOMSET::slotForWrite(unsigned predicate)
{
    grow(predicate);
    return sets[predicate];
}

void VATOMSET::clearSlot(unsigned predicate)
{
    if (predicate < sets.size()) sets[predicate].clear();
}

size_t VATOMSET::size() const
{
    size_t n = 0;
    for (const ATOMSET& s : sets) n += s.size();
    return n;
}

void printAnswerAtom(std::ostream& out, const ATOM& atom)
{
    if (!ObjectsExist || atom.isAggregate() || !atom.occursComplementary()) {
        out << atom;
        return;
    }
    out << atom.getPredicateName();
    const TERMS& args = atom.getParams();
    if (args.size() > 1) {
        out << '(';
        for (size_t i = 1; i < args.size(); ++i) {
            if (i > 1) out << ',';
            out << args[i];
        }
        out << ')';
    }
}

bool VATOMSET::printCensored(std::ostream& out, bool printedBefore) const
{
    for (unsigned p = 0; p < sets.size(); ++p) {
        if (sets[p].empty() || isPredicateCensored(p)) continue;
        for (const ATOM& a : sets[p]) {
            if (printedBefore) out << ", ";
            printAnswerAtom(out, a);
            printedBefore = true;
        }
    }
    return printedBefore;
}
