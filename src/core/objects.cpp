// Object records as the parser creates them, and the marking of inherited
// atoms that a more specific object contradicts (defeasible atoms).
#include "core/objects.h"

#include <unordered_map>
#include <utility>

#include "base/messages.h"

std::vector<OID> ObjectIDs;
unsigned CurrentOID = 0;
bool StrictRulesExist = false;

namespace {
// Name (string index) to the first object of that name.
std::unordered_map<unsigned, unsigned> firstObjectNamed;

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

bool definesAtom(const OID& object, const ATOM& atom)
{
    if (object.facts && object.facts->contains(atom)) return true;
    if (object.rules)
        for (const RULE& rule : *object.rules)
            for (const ATOM& head : rule.head)
                if (head == atom) return true;
    return false;
}

}  // namespace

// Walks the ancestors depth first, parents in the order written. Finding
// the atom already recorded in a parent ends the walk of that parent's
// list (its later siblings are not visited). An ancestor reached a second
// time through another path is not walked again: a repeated walk could only
// record what the first one recorded, which keeps diamond-shaped
// hierarchies linear instead of exponential.
void set_defeasible(const ATOM& atom, const std::vector<unsigned>* parents)
{
    if (!parents) return;
    std::vector<char> visited(ObjectIDs.size(), 0);
    std::vector<std::pair<const std::vector<unsigned>*, size_t>> stack{{parents, 0}};
    while (!stack.empty()) {
        auto& [list, position] = stack.back();
        if (position == list->size()) {
            stack.pop_back();
            continue;
        }
        unsigned p = (*list)[position++];
        OID& parent = ObjectIDs[p];
        if (parent.defeasible && parent.defeasible->count(atom)) {
            stack.pop_back();
            continue;
        }
        if (visited[p]) continue;
        visited[p] = 1;
        if (parent.defeasible && definesAtom(parent, atom)) parent.defeasible->insert(atom);
        if (parent.parents) stack.emplace_back(parent.parents, 0);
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
    CurrentOID = 0;
    StrictRulesExist = false;
}
