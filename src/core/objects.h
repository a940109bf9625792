// Object records of the object notation: every object has its own facts and
// rules, and a list of parents it inherits from. The parser fills them; the
// inheritance rewriting compiles them into one program after parsing.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "core/atom.h"
#include "core/program.h"

// One object. Copies share the stores: a record is a handle.
struct OID {
    TERM id;                                 // the object's name as a constant
    std::vector<unsigned>* parents = nullptr; // direct parents, indices into ObjectIDs; null if none
    VATOMSET* facts = nullptr;               // the object's facts (EDB for the default object)
    RULES* rules = nullptr;                  // the object's rules (IDB for the default object)
    std::set<ATOM>* defeasible = nullptr;    // atoms some descendant contradicts; null for the default object
};

extern std::vector<OID> ObjectIDs;  // record 0 is the default object
extern unsigned CurrentOID;         // object receiving the statements being read; 0 outside objects
extern bool StrictRulesExist;       // a strict rule ("!") was read

// Appends the default object (#defaultobject, facts EDB, rules IDB) if
// there is none yet; the driver calls it before parsing.
void createDefaultObject();
// The object receiving statements now (creates the default one if needed).
OID& currentObject();
// True when an object besides the default one was defined.
bool userObjectsDefined();

// Appends an object record named `name` with the given parents (taken
// over; null for none) and makes it current.
void newObjectID(const char* name, std::vector<unsigned>* parents);
// Resolves a parent name to the first object of that name and appends its
// index to `list`; reports and counts "Undefined object identifier" if
// there is none. Returns `list`.
std::vector<unsigned>* newOIDindex(std::vector<unsigned>* list, const char* name);

// Name of the complementary predicate: "-p" for "p", "p" for "-p".
std::string compl_predname(const std::string& name);
// Records as defeasible, in every ancestor reached through `parents`, each
// fact and rule head that unifies with `atom` (the complement of an atom a
// more specific object concludes).
void set_defeasible(const ATOM& atom, const std::vector<unsigned>* parents);

// Forgets every object and flag (for tests); the default object must be
// created again afterwards.
void resetObjects();
