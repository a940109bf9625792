// Drawing programs in the object notation and translating them for the
// peer (see object_programs.h for the translation).
#include "object_programs.h"

#include <algorithm>

namespace {

// Draws a random list of statements and renders that one list twice, in object notation and as
// plain rules for the peer. generate() first fixes the predicates and the inheritance graph, then
// draws statements, each of which may look at those drawn before it. Next it records in which
// polarities each predicate occurs, which the peer rendering needs through both(). The members
// collect all of this by appending, so a generator object serves a single generate() call.
std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? separator : "") + items[i];
    return s;
}

}  // namespace

// The multiplier is odd, so distinct seeds stay distinct after the 64-bit wrap-around. Adding,
// removing or reordering calls of pick and chance changes the program that a seed stands for.
OBJECT_PROGRAM_GENERATOR::OBJECT_PROGRAM_GENERATOR(uint64_t seed) : rng(seed * 0x9E3779B97F4A7C15ull + 4242) {}

// Objects with parents say "-p" more often, mostly of what an ancestor
// says, so that they override what they inherit rather than contradict
// unrelated objects.
OBJECT_PROGRAM_GENERATOR::ATOM_REF OBJECT_PROGRAM_GENERATOR::randomAtom(bool variableAllowed, int object)
{
    ATOM_REF a{pick(0, predicates - 1), false, NO_ARG};
    // The global program contradicting an object cannot be overridden:
    // it says "-p" of predicates used in one polarity only, mostly.
    if (object == 0 && negatable[a.predicate] && chance(0.8)) a.predicate = pick(0, predicates - 1);
    // False for the global program and for objects without parents, which have nothing to
    // override.
    bool descendant = object > 0 && !parents[object].empty(), inheritedArg = false;
    a.negated = negatable[a.predicate] && chance(descendant ? 0.5 : 0.05);
    if (descendant && chance(0.35)) {
        // Collects the positive heads of ancestors' facts and rules that may be negated. The test
        // kind <= RULE depends on FACT and RULE coming first in KIND.
        std::vector<ATOM_REF> inherited;
        for (const STATEMENT& s : statements)
            if (s.kind <= RULE && s.object > 0 && isAncestor(s.object, object))
                for (const ATOM_REF& h : s.head)
                    if (!h.negated && negatable[h.predicate]) inherited.push_back(h);
        if (!inherited.empty()) {
            a = inherited[pick(0, static_cast<int>(inherited.size()) - 1)];
            a.negated = true;
            // A fact must stay ground, so it cannot take over the X of an inherited head such as
            // p1(X); its argument is then drawn afresh below.
            inheritedArg = chance(0.5) && (variableAllowed || a.arg != VAR_X);
        }
    }
    if (arity[a.predicate] == 0) a.arg = NO_ARG;
    else if (!inheritedArg) a.arg = variableAllowed && chance(0.6) ? VAR_X : pick(0, 1);
    return a;
}

// Bodies mostly avoid the head's predicate: "-p(X) :- p(X)" contradicts
// whatever says p and leaves most programs without an answer set.
std::vector<OBJECT_PROGRAM_GENERATOR::LITERAL_REF> OBJECT_PROGRAM_GENERATOR::randomBody(int object,
                                                                                     const std::vector<ATOM_REF>& head)
{
    std::vector<LITERAL_REF> body;
    int n = pick(1, 2);
    for (int i = 0; i < n; ++i) {
        LITERAL_REF l;
        l.atom = randomAtom(true, object);
        // The replacement is drawn from all predicates and may hit the head's predicate again, so
        // this lowers the frequency without ruling it out.
        for (const ATOM_REF& h : head)
            if (h.predicate == l.atom.predicate && chance(0.8)) l.atom = randomAtom(true, object);
        if (arity[l.atom.predicate] == 1 && chance(0.12)) {
            l.aggregate = true;
            l.atom.arg = VAR_X;  // printed as the aggregate's own variable Y
        } else {
            l.naf = chance(0.35);
        }
        body.push_back(l);
    }
    return body;
}

// X must be bound by a positive ordinary literal wherever it is used.
void OBJECT_PROGRAM_GENERATOR::makeSafe(STATEMENT& s)
{
    bool used = false, bound = false;
    for (const ATOM_REF& h : s.head) used |= h.arg == VAR_X;
    for (const LITERAL_REF& l : s.body) {
        // An aggregate's variable is its own Y, so it neither uses nor binds the rule's X.
        if (l.aggregate || l.atom.arg != VAR_X) continue;
        used = true;
        bound |= !l.naf;
    }
    if (!used || bound) return;
    // Never empty, because generate() makes sure that at least one predicate is unary; pick would
    // otherwise get an invalid range.
    std::vector<int> unary;
    for (int p = 0; p < predicates; ++p)
        if (arity[p] == 1) unary.push_back(p);
    LITERAL_REF binder;
    binder.atom.predicate = unary[pick(0, static_cast<int>(unary.size()) - 1)];
    // A strongly negated literal binds X just as a positive one does; only "not" fails to bind.
    binder.atom.negated = negatable[binder.atom.predicate] && chance(0.15);
    binder.atom.arg = VAR_X;
    // For example, "p0(X) :- not p1(X)." becomes "p0(X) :- p2(X), not p1(X)." when p2 is picked.
    s.body.insert(s.body.begin(), binder);
}

OBJECT_PROGRAM_GENERATOR::STATEMENT OBJECT_PROGRAM_GENERATOR::randomRule(int object)
{
    STATEMENT s{RULE, object, false, {}, {}};
    int heads = chance(0.2) ? 2 : 1;
    for (int i = 0; i < heads; ++i) s.head.push_back(randomAtom(true, object));
    // The body needs the finished heads to avoid their predicates, and makeSafe has to come last
    // because it inspects both.
    s.body = randomBody(object, s.head);
    makeSafe(s);
    return s;
}

OBJECT_PROGRAM_GENERATOR::STATEMENT OBJECT_PROGRAM_GENERATOR::randomBodyOnly(KIND kind, int object)
{
    STATEMENT s{kind, object, false, {}, randomBody(object, {})};
    // Two literals: a constraint of one literal too often kills everything.
    while (kind == CONSTRAINT && s.body.size() < 2) s.body = randomBody(object, {});
    // Printed for weak constraints only; an ordinary constraint draws a weight too and ignores it.
    s.weight = pick(1, 3);
    makeSafe(s);
    return s;
}

OBJECT_PROGRAM OBJECT_PROGRAM_GENERATOR::generate()
{
    predicates = pick(2, 5);
    for (int p = 0; p < predicates; ++p) {
        arity.push_back(chance(0.7) ? 1 : 0);
        negatable.push_back(chance(0.6));
    }
    if (std::find(arity.begin(), arity.end(), 1) == arity.end()) arity[0] = 1;
    objects = pick(2, 5);
    // Index 0 is the global program and keeps an empty parent list; the objects start at 1.
    parents.assign(objects + 1, {});
    for (int o = 2; o <= objects; ++o) {
        // Parents always have smaller numbers, so the graph has no cycles and isAncestor
        // terminates. The bound o - 1 also lets the loop below finish: object 2 has just one
        // candidate, and asking for two different parents would never end.
        int k = chance(0.1) ? 0 : pick(1, std::min(2, o - 1));
        while (static_cast<int>(parents[o].size()) < k) {
            int p = pick(1, o - 1);
            if (std::find(parents[o].begin(), parents[o].end(), p) == parents[o].end()) parents[o].push_back(p);
        }
    }
    // An object holding both p(a) and -p(a) as facts has no answer set.
    auto fact = [&](int object) {
        ATOM_REF a = randomAtom(false, object);
        // Takes over the sign of an earlier fact about the same atom: if the object already holds
        // p0(a), a drawn -p0(a) turns into p0(a). The result may be a repeated fact, which is
        // harmless.
        for (const STATEMENT& s : statements)
            if (s.kind == FACT && s.object == object && s.head[0].predicate == a.predicate && s.head[0].arg == a.arg)
                a.negated = s.head[0].negated;
        return STATEMENT{FACT, object, false, {a}, {}};
    };
    for (int i = pick(1, 3); i > 0; --i) statements.push_back(fact(0));
    // Objects are filled in ascending order, so the statements of all ancestors exist by the time
    // randomAtom looks for something to override.
    for (int o = 1; o <= objects; ++o)
        for (int i = pick(1, 4); i > 0; --i) statements.push_back(chance(0.45) ? fact(o) : randomRule(o));
    if (chance(0.3)) statements.push_back(randomRule(0));
    if (chance(0.3)) {
        // Drawn from the object's point of view and printed inside it, but the peer's translation
        // assigns it to the global program.
        STATEMENT strict = randomRule(pick(1, objects));
        strict.strict = true;
        statements.push_back(strict);
    }
    if (chance(0.35)) statements.push_back(randomBodyOnly(CONSTRAINT, pick(0, objects)));
    bool weak = chance(0.35);
    if (weak) statements.push_back(randomBodyOnly(WEAK, pick(0, objects)));

    // Heads and bodies both count: a predicate with only positive heads gets the object argument
    // as soon as some body mentions its negation. This must be complete before peerProgram(), or
    // the same predicate would be translated with differing arities.
    usedPositive.assign(predicates, 0);
    usedNegated.assign(predicates, 0);
    for (const STATEMENT& s : statements) {
        for (const ATOM_REF& h : s.head) (h.negated ? usedNegated : usedPositive)[h.predicate] = 1;
        for (const LITERAL_REF& l : s.body) (l.atom.negated ? usedNegated : usedPositive)[l.atom.predicate] = 1;
    }

    // Our text: global statements before or after the objects, each object
    // with its own statements (constraints and strict rules included).
    OBJECT_PROGRAM program;
    program.weak = weak;
    std::string before, after;
    for (const STATEMENT& s : statements)
        if (s.object == 0) (chance(0.5) ? before : after) += statementOurs(s) + "\n";
    program.ours = before;
    for (int o = 1; o <= objects; ++o) {
        std::vector<std::string> names;
        for (int p : parents[o]) names.push_back(objectName(p));
        program.ours += objectName(o) + (names.empty() ? "" : " : " + joined(names, ", ")) + " {\n";
        for (const STATEMENT& s : statements)
            if (s.object == o) program.ours += "  " + statementOurs(s) + "\n";
        program.ours += "}\n";
    }
    program.ours += after;
    program.peer = peerProgram();
    // The peer pays 1 unconditionally, so that it always optimises (and
    // prints every optimal answer set) even when no weak constraint can
    // be violated; its costs are read minus 1.
    if (weak) program.peer += ":~ #true. [1@1,always]\n";
    // peerProgram() sets the member as a side effect, so it is read only after that call.
    program.overrides = overrides;
    return program;
}

std::string OBJECT_PROGRAM_GENERATOR::atomOurs(const ATOM_REF& a, const char* variable) const
{
    std::string s = (a.negated ? "-p" : "p") + std::to_string(a.predicate);
    if (a.arg == NO_ARG) return s;
    return s + "(" + (a.arg == VAR_X ? std::string(variable) : a.arg == 0 ? "a" : "b") + ")";
}

std::string OBJECT_PROGRAM_GENERATOR::literalOurs(const LITERAL_REF& l) const
{
    // The atom stores VAR_X, and passing "Y" renames it so that the aggregate's variable stays
    // local.
    if (l.aggregate) return "#count{Y : " + atomOurs(l.atom, "Y") + "} >= 1";
    return (l.naf ? "not " : "") + atomOurs(l.atom);
}

std::string OBJECT_PROGRAM_GENERATOR::statementOurs(const STATEMENT& s) const
{
    std::vector<std::string> heads, body;
    for (const ATOM_REF& h : s.head) heads.push_back(atomOurs(h));
    for (const LITERAL_REF& l : s.body) body.push_back(literalOurs(l));
    switch (s.kind) {
    case FACT: return heads[0] + ".";
    case RULE: return joined(heads, " v ") + " :- " + joined(body, ", ") + (s.strict ? "!" : ".");
    case CONSTRAINT: return ":- " + joined(body, ", ") + ".";
    default: return ":~ " + joined(body, ", ") + ". [" + std::to_string(s.weight) + ":1]";
    }
}

std::string OBJECT_PROGRAM_GENERATOR::name(const ATOM_REF& a) const
{
    return (a.negated ? "-p" : "p") + std::to_string(a.predicate);
}

// "(object, argument)", without the object when it is empty or the
// predicate is used in one polarity only.
std::string OBJECT_PROGRAM_GENERATOR::argsPeer(const ATOM_REF& a, const std::string& object, const char* variable) const
{
    // With both polarities in use, p1(b) in o2 gives "(o2,b)", and "(b)" when the object is empty.
    // With nothing to list the result has no parentheses at all, since "p1()" would be a different
    // atom.
    std::vector<std::string> args;
    if (!object.empty() && both(a.predicate)) args.push_back(object);
    if (a.arg != NO_ARG) args.push_back(a.arg == VAR_X ? variable : a.arg == 0 ? "a" : "b");
    return args.empty() ? "" : "(" + joined(args, ",") + ")";
}

std::string OBJECT_PROGRAM_GENERATOR::headPeer(const ATOM_REF& a, const std::string& object) const
{
    return name(a) + argsPeer(a, object);
}

std::string OBJECT_PROGRAM_GENERATOR::literalPeer(const LITERAL_REF& l, bool weak) const
{
    const ATOM_REF& a = l.atom;
    // proj_p1(T) holds when at least one object holds p1(T), so "not proj_p1(X)" says that no
    // object does.
    std::string proj = std::string(a.negated ? "proj_np" : "proj_p") + std::to_string(a.predicate);
    if (l.aggregate)
        return "#count{Y : " + (both(a.predicate) ? proj + "(Y)" : name(a) + argsPeer(a, "", "Y")) + "} >= 1";
    std::string prefix = l.naf ? "not " : "";
    if (!both(a.predicate)) return prefix + name(a) + argsPeer(a, "");
    if (l.naf || weak) return prefix + proj + argsPeer(a, "");
    // A positive body literal accepts the atom from any object, as in "p1(_,X)".
    return name(a) + argsPeer(a, "_");
}

// Climbs the parent lists recursively. An object is not its own ancestor, so it never overrides
// itself.
bool OBJECT_PROGRAM_GENERATOR::isAncestor(int ancestor, int object) const
{
    for (int p : parents[object])
        if (p == ancestor || isAncestor(ancestor, p)) return true;
    return false;
}

// Every head unifies with the complement of a head of some descendant.
bool OBJECT_PROGRAM_GENERATOR::overridable(const STATEMENT& s) const
{
    for (const ATOM_REF& h : s.head) {
        bool found = false;
        for (const STATEMENT& t : statements) {
            if ((t.kind != FACT && t.kind != RULE) || t.strict || t.object == 0 || !isAncestor(s.object, t.object))
                continue;
            // Two constants must be equal, while X on either side matches anything: p0(a) meets
            // -p0(X) and -p0(a), but not -p0(b).
            for (const ATOM_REF& g : t.head)
                found |= g.predicate == h.predicate && g.negated != h.negated &&
                         (h.arg == NO_ARG || h.arg == VAR_X || g.arg == VAR_X || h.arg == g.arg);
        }
        // One head without a counterpart settles it, because a rule is blocked only when all its
        // heads are overridden. The test ignores bodies, so true means only that overriding is
        // possible.
        if (!found) return false;
    }
    return true;
}

std::string OBJECT_PROGRAM_GENERATOR::statementPeer(const STATEMENT& s, int& ruleNumber, int weakNumber) const
{
    std::vector<std::string> heads, body;
    for (const LITERAL_REF& l : s.body) body.push_back(literalPeer(l, s.kind == WEAK));
    if (s.kind == CONSTRAINT) return ":- " + joined(body, ", ") + ".";
    if (s.kind == WEAK) {
        // X belongs in the tuple so that each violating value pays: weight 2 violated for a and b
        // costs 4, but only 2 without it. The statement's number keeps equal tuples of different
        // weak constraints apart.
        bool x = false;
        for (const LITERAL_REF& l : s.body) x |= !l.aggregate && l.atom.arg == VAR_X;
        return ":~ " + joined(body, ", ") + ". [" + std::to_string(s.weight) + "@1," + std::to_string(weakNumber) +
               (x ? ",X]" : "]");
    }
    // As part of the global program a strict rule gets no blocking literal, so no descendant can
    // override it.
    int object = s.strict ? 0 : s.object;
    std::string id = objectName(object);
    for (const ATOM_REF& h : s.head) heads.push_back(headPeer(h, id));
    std::string extra;
    if (object > 0 && overridable(s)) {
        // A rule p1(X) :- p0(X) in o1, with p0 in one polarity, becomes "p1(o1,X) :- p0(X), not
        // ovr_r0(o1,X)." plus "ovr_r0(o1,X) :- ovr_p1(o1,X).". With two heads, both reasons are
        // joined in the second rule.
        std::vector<std::string> args{id}, reasons;
        for (const ATOM_REF& h : s.head) {
            if (h.arg != NO_ARG) args.push_back(h.arg == VAR_X ? "X" : h.arg == 0 ? "a" : "b");
            reasons.push_back((h.negated ? "ovr_np" : "ovr_p") + std::to_string(h.predicate) + argsPeer(h, id));
        }
        std::string blocked = "ovr_r" + std::to_string(ruleNumber++) + "(" + joined(args, ",") + ")";
        body.push_back("not " + blocked);
        extra = blocked + " :- " + joined(reasons, ", ") + ".\n";
    }
    // Rules end in a newline, constraints and weak constraints do not; peerProgram() evens this
    // out.
    return joined(heads, " ; ") + (body.empty() ? "" : " :- " + joined(body, ", ")) + ".\n" + extra;
}

std::string OBJECT_PROGRAM_GENERATOR::peerProgram()
{
    std::string peer = "#show.\n";  // only what the #show statements below name
    // Writes the transitive closure as facts: with o3 below o2 and o2 below o1, o3 precedes both.
    // The first argument is the more specific object.
    for (int o = 1; o <= objects; ++o)
        for (int a = 1; a <= objects; ++a)
            if (isAncestor(a, o)) peer += "prec(" + objectName(o) + "," + objectName(a) + ").\n";
    for (int p = 0; p < predicates; ++p) {
        // For a unary p1 these give "p1(_,T)" and "proj_p1(T)", for arity 0 "p1(_)" and "proj_p1".
        std::string i = std::to_string(p), t = arity[p] ? ",T" : "", bare = arity[p] ? "(T)" : "";
        if (!both(p)) {
            peer += "#show p" + i + "/" + std::to_string(arity[p]) + ". #show -p" + i + "/" + std::to_string(arity[p]) + ".\n";
            continue;
        }
        peer += "proj_p" + i + bare + " :- p" + i + "(_" + t + ").\n";
        peer += "proj_np" + i + bare + " :- -p" + i + "(_" + t + ").\n";
        // What object O says positively is overridden once a more specific D holds the negation;
        // the next rule mirrors this.
        peer += "ovr_p" + i + "(O" + t + ") :- -p" + i + "(D" + t + "), prec(D,O).\n";
        peer += "ovr_np" + i + "(O" + t + ") :- p" + i + "(D" + t + "), prec(D,O).\n";
        // Applies to any pair of objects, related or not, so a contradiction that was not
        // overridden leaves no answer set.
        peer += ":- p" + i + "(O1" + t + "), -p" + i + "(O2" + t + ").\n";
        peer += "#show p" + i + bare + " : p" + i + "(_" + t + "). #show -p" + i + bare + " : -p" + i + "(_" + t + ").\n";
    }
    // weakNumber advances with every statement, ruleNumber only with overridable ones; both need
    // only be unique.
    int ruleNumber = 0, weakNumber = 0;
    for (const STATEMENT& s : statements) {
        std::string text = statementPeer(s, ruleNumber, ++weakNumber);
        // Depends on the spelling of the blocking literal in statementPeer.
        overrides |= text.find("not ovr_r") != std::string::npos;
        peer += text.back() == '\n' ? text : text + "\n";
    }
    return peer;
}
