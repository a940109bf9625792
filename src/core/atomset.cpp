// Per-predicate atom sets over compact row tables, the ordered-set views
// kept for callers that want them, and the printing of visible atoms.
#include "core/atomset.h"

#include "base/messages.h"

// Keeps each predicate's atoms as argument rows in a slot, and builds an ordered set from them
// only when a caller asks for one. Normally the rows are authoritative and the set is a copy. A
// writable view reverses this: its set holds the truth until the next access, when sync() rebuilds
// the rows from it. Code that reads or changes rows therefore syncs first, and changing the rows
// discards the view. Const readers do this work too, through the mutable members.
const char* const RangeName[3] = {"rI", "rDeltaNF", "rI_DeltaNF"};
bool ObjectsExist = false;

static const ATOMSET emptySet;

VATOMSET::VATOMSET(const VATOMSET& other) { *this = other; }

VATOMSET& VATOMSET::operator=(const VATOMSET& other)
{
    // Without this test, clearing the slots below would also destroy the source.
    if (this == &other) return *this;
    // Only rows are copied, so changes still held in writable views of other must reach its rows
    // first.
    other.syncAll();
    sets.clear();
    sets.resize(other.sets.size());
    for (size_t p = 0; p < sets.size(); ++p)
        if (other.sets[p].rows) sets[p].rows = std::make_unique<TUPLESET>(*other.sets[p].rows);
    pendingViews = false;
    return *this;
}

void VATOMSET::grow(unsigned predicate)
{
    if (predicate >= sets.size()) {
        // Sizes for the whole predicate table at once: with 40 registered predicates, a first use
        // of index 7 makes 40 slots. Tables sit behind pointers, so references to them survive the
        // resize.
        unsigned n = std::max(ATOM::Predicates.size(), predicate + 1);
        sets.resize(n);
    }
}

void VATOMSET::dropView(unsigned predicate) const
{
    if (predicate < sets.size()) sets[predicate].view.reset();
}

void VATOMSET::sync(unsigned predicate) const
{
    if (!pendingViews || predicate >= sets.size()) return;
    SLOT& s = sets[predicate];
    if (!s.viewWritable) return;
    // From here on the view counts as a plain copy again. Writes through a reference kept from
    // slotForWrite() no longer reach the rows, so callers must request a new one.
    s.viewWritable = false;
    TUPLESET rows(ATOM::Predicates.getArity(predicate));
    for (const ATOM& a : *s.view) {
        // A row stores arguments alone. An atom of another predicate would silently turn into one
        // of this predicate, and a wrong argument count would not fit the row.
        if (a.getIndex() != predicate || a.isAggregate() || a.arity() != rows.arity())
            InternalError("VATOMSET slot view");
        rows.insert(a.getParams().data());
    }
    s.rows = std::make_unique<TUPLESET>(std::move(rows));
}

void VATOMSET::syncAll() const
{
    if (!pendingViews) return;
    for (unsigned p = 0; p < sets.size(); ++p) sync(p);
    pendingViews = false;
}

TUPLESET& VATOMSET::tuplesForWrite(unsigned predicate)
{
    grow(predicate);
    sync(predicate);
    SLOT& s = sets[predicate];
    // The caller may change the rows through the returned reference, which would leave an ordered
    // copy stale.
    s.view.reset();
    if (!s.rows) s.rows = std::make_unique<TUPLESET>(ATOM::Predicates.getArity(predicate));
    return *s.rows;
}

const TUPLESET* VATOMSET::tuples(unsigned predicate) const
{
    if (predicate >= sets.size()) return nullptr;
    sync(predicate);
    const TUPLESET* t = sets[predicate].rows.get();
    // An emptied table is reported like an absent one, so callers need only the null test.
    return t && !t->empty() ? t : nullptr;
}

void VATOMSET::adopt(unsigned predicate, TUPLESET&& rows)
{
    grow(predicate);
    sync(predicate);
    SLOT& s = sets[predicate];
    if (s.rows && !s.rows->empty()) InternalError("VATOMSET adopt");
    s.view.reset();
    s.rows = std::make_unique<TUPLESET>(std::move(rows));
}

void VATOMSET::add(unsigned predicate, const TERM* args) { tuplesForWrite(predicate).insert(args); }

void VATOMSET::add(const ATOM& atom)
{
    if (atom.isAggregate()) InternalError("VATOMSET add aggregate");
    TUPLESET& t = tuplesForWrite(atom.getIndex());
    // insert() receives a bare pointer and cannot check the length itself.
    if (atom.arity() != t.arity()) InternalError("VATOMSET arity");
    t.insert(atom.getParams().data());
}

bool VATOMSET::contains(unsigned predicate, const TERM* args) const
{
    const TUPLESET* t = tuples(predicate);
    return t && t->contains(args);
}

bool VATOMSET::contains(const ATOM& atom) const
{
    const TUPLESET* t = tuples(atom.getIndex());
    return t && !atom.isAggregate() && atom.arity() == t->arity() && t->contains(atom.getParams().data());
}

bool VATOMSET::erase(const ATOM& atom)
{
    unsigned p = atom.getIndex();
    if (p >= sets.size() || atom.isAggregate()) return false;
    sync(p);
    SLOT& s = sets[p];
    if (!s.rows || atom.arity() != s.rows->arity()) return false;
    s.view.reset();
    return s.rows->erase(atom.getParams().data());
}

const ATOMSET& VATOMSET::slot(unsigned predicate) const
{
    if (predicate >= sets.size()) return emptySet;
    sync(predicate);
    SLOT& s = sets[predicate];
    if (!s.view) {
        s.view = std::make_unique<ATOMSET>();
        forEachIn(predicate, [&](ATOM&& a) { s.view->insert(std::move(a)); });
    }
    return *s.view;
}

ATOMSET& VATOMSET::slotForWrite(unsigned predicate)
{
    grow(predicate);
    // Takes back an earlier writable view and builds the set if there is none, so the view is
    // non-null below.
    slot(predicate);
    SLOT& s = sets[predicate];
    s.viewWritable = true;
    // sync() returns at once while this is false, and the changes would be ignored.
    pendingViews = true;
    return *s.view;
}

void VATOMSET::clearSlot(unsigned predicate)
{
    if (predicate >= sets.size()) return;
    SLOT& s = sets[predicate];
    // Must go together with the view: a later sync() would otherwise dereference a null pointer.
    s.viewWritable = false;
    s.view.reset();
    if (s.rows) s.rows->clear();
}

size_t VATOMSET::slotSize(unsigned predicate) const
{
    const TUPLESET* t = tuples(predicate);
    return t ? t->size() : 0;
}

size_t VATOMSET::size() const
{
    syncAll();
    size_t n = 0;
    for (const SLOT& s : sets)
        if (s.rows) n += s.rows->size();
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
        // Starts at 1 to leave out the first argument: p(o,a,b) prints as p(a,b), and p(o) as
        // plain p.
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
        const TUPLESET* t = tuples(p);
        if (!t || isPredicateCensored(p)) continue;
        unsigned k = t->arity();
        const std::string& name = ATOM::Predicates.getName(p);
        for (uint32_t r : t->sorted()) {
            if (printedBefore) out << ", ";
            const TERM* args = t->row(r);
            // Only this case needs a temporary ATOM; otherwise the row is written directly.
            if (ObjectsExist) {
                printAnswerAtom(out, ATOM(p, TERMS(args, args + k)));
            } else {
                out << name;
                if (k) {
                    out << '(';
                    for (unsigned i = 0; i < k; ++i) {
                        if (i) out << ',';
                        out << args[i];
                    }
                    out << ')';
                }
            }
            printedBefore = true;
        }
    }
    return printedBefore;
}
