// Object records as the parser creates them, and the marking of inherited
// atoms that a more specific object contradicts (defeasible atoms).
#include "core/objects.h"

#include <algorithm>
#include <unordered_map>

#include "base/messages.h"

std::vector<OID> ObjectIDs;
unsigned CurrentOID = 0;
bool StrictRulesExist = false;

namespace {
// Name (string index) to the first object of that name.
std::unordered_map<unsigned, unsigned> firstObjectNamed;
// Per object, the atoms whose marking has already walked through it and
// all its ancestors: a later walk for the same atom stops there.
std::vector<std::set<ATOM>> walkedFor;

// The records are handles to stores they own; this frees the stores when
// the process ends (defined after ObjectIDs, so destroyed before it).
struct OBJECT_STORES_RELEASE {
    ~OBJECT_STORES_RELEASE() { resetObjects(); }
} releaseAtExit;
}  // namespace

void createDefaultObject()
{
    if (!ObjectIDs.empty()) return;
    OID object;
    object.id = TERM::constant("#defaultobject");
    object.facts = &EDB;
    object.rules = &IDB;
    ObjectIDs.push_back(object);
}

OID& currentObject()
{
    if (ObjectIDs.empty()) createDefaultObject();
    if (CurrentOID >= ObjectIDs.size()) CurrentOID = 0;
    return ObjectIDs[CurrentOID];
}

bool userObjectsDefined() { return ObjectIDs.size() > 1; }

void newObjectID(const char* name, std::vector<unsigned>* parents)
{
    if (ObjectIDs.empty()) createDefaultObject();
    OID object;
    object.id = TERM::constant(name);
    object.parents = parents;
    object.facts = new VATOMSET;
    object.rules = new RULES;
    object.defeasible = new std::set<ATOM>;
    unsigned index = static_cast<unsigned>(ObjectIDs.size());
    ObjectIDs.push_back(object);
    firstObjectNamed.try_emplace(object.id.index, index);
    CurrentOID = index;
}

std::vector<unsigned>* newOIDindex(std::vector<unsigned>* list, const char* name)
{
    unsigned text = 0;
    if (TERM::Strings.find(name, text)) {
        auto found = firstObjectNamed.find(text);
        if (found != firstObjectNamed.end()) {
            list->push_back(found->second);
            return list;
        }
    }
    parseError("Undefined object identifier");
    return list;
}

std::string compl_predname(const std::string& name)
{
    if (!name.empty() && name[0] == '-') return name.substr(1);
    return "-" + name;
}

namespace {

// Unification of two atoms of one predicate whose variables are apart
// (numbered per statement): p(X, X) and p(a, Y) unify, p(X, X) and
// p(a, b) do not. Terms are variables or constants, so a union-find over
// the variables of both sides, each class with at most one constant,
// decides it.
class UNIFIER {
public:
    bool unify(const ATOM& a, const ATOM& b)
    {
        if (a.getIndex() != b.getIndex() || a.arity() != b.arity() || a.isAggregate() || b.isAggregate())
            return false;
        offset = maxVariable(a) + 1;
        size_t size = offset + maxVariable(b) + 1;
        parent.assign(size, 0);
        for (size_t i = 0; i < size; ++i) parent[i] = static_cast<unsigned>(i);
        value.assign(size, TERM::null());
        const TERMS& x = a.getParams();
        const TERMS& y = b.getParams();
        for (size_t i = 0; i < x.size(); ++i)
            if (!join(x[i], 0, y[i], offset)) return false;
        return true;
    }

private:
    static unsigned maxVariable(const ATOM& atom)
    {
        unsigned m = 0;
        for (const TERM& t : atom.getParams())
            if (t.isVar()) m = std::max(m, static_cast<unsigned>(t.index));
        return m;
    }
    unsigned find(unsigned v)
    {
        while (parent[v] != v) v = parent[v] = parent[parent[v]];
        return v;
    }
    // A term's class: a variable's root, or the constant itself.
    bool join(const TERM& s, unsigned sOffset, const TERM& t, unsigned tOffset)
    {
        if (!s.isVar() && !t.isVar()) return s == t;
        if (!s.isVar()) return join(t, tOffset, s, sOffset);
        unsigned r = find(s.index + sOffset);
        if (!t.isVar()) {
            if (value[r].isNull()) value[r] = t;
            return value[r] == t;
        }
        unsigned q = find(t.index + tOffset);
        if (r == q) return true;
        if (!value[r].isNull() && !value[q].isNull() && !(value[r] == value[q])) return false;
        if (value[q].isNull()) value[q] = value[r];
        parent[r] = q;
        return true;
    }

    unsigned offset = 0;
    std::vector<unsigned> parent;
    std::vector<TERM> value;
};

// Records in `object` every fact and rule head of its own that unifies with
// `atom`. Consider bird { fly(X) :- b(X). } pen : bird { -fly(tux). }:
// fly(X) unifies with fly(tux), so bird's rule becomes defeasible, and the
// rewriting blocks it exactly for the instances pen contradicts.
void markUnifying(OID& object, const ATOM& atom, UNIFIER& unifier)
{
    if (object.facts)
        for (const ATOM& fact : object.facts->slot(atom.getIndex()))
            if (unifier.unify(fact, atom)) object.defeasible->insert(fact);
    if (object.rules)
        for (const RULE& rule : *object.rules)
            for (const ATOM& head : rule.head)
                if (unifier.unify(head, atom)) object.defeasible->insert(head);
}

}  // namespace

// Visits every ancestor once (a tower of diamonds stays linear). An
// ancestor that an earlier call already walked through for an equal atom
// is skipped with all its ancestors, but its siblings are still visited:
// in bird { fly(X) :- b(X). } winged { fly(X) :- w(X). }
// ostrich : bird { -fly(X) :- o(X). } emu : bird, winged { -fly(X) :- e(X). }
// emu's rule must still reach winged after ostrich's has reached bird.
void set_defeasible(const ATOM& atom, const std::vector<unsigned>* parents)
{
    if (!parents) return;
    if (walkedFor.size() < ObjectIDs.size()) walkedFor.resize(ObjectIDs.size());
    std::vector<char> visited(ObjectIDs.size(), 0);
    std::vector<unsigned> pending(parents->begin(), parents->end());
    UNIFIER unifier;
    while (!pending.empty()) {
        unsigned p = pending.back();
        pending.pop_back();
        if (visited[p]) continue;
        visited[p] = 1;
        OID& ancestor = ObjectIDs[p];
        if (!ancestor.defeasible || !walkedFor[p].insert(atom).second) continue;
        markUnifying(ancestor, atom, unifier);
        if (ancestor.parents) pending.insert(pending.end(), ancestor.parents->begin(), ancestor.parents->end());
    }
}

void resetObjects()
{
    for (size_t i = 1; i < ObjectIDs.size(); ++i) {
        delete ObjectIDs[i].parents;
        delete ObjectIDs[i].facts;
        delete ObjectIDs[i].rules;
        delete ObjectIDs[i].defeasible;
    }
    ObjectIDs.clear();
    firstObjectNamed.clear();
    walkedFor.clear();
    CurrentOID = 0;
    StrictRulesExist = false;
}
