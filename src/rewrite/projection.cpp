// Projection rewriting of rules and constraints. Consider
// `a(X) :- p(X, Y), q(X), X < 5.`: Y only asks whether some value exists, so
// p(X, Y) becomes an atom over X defined by `new(X) :- X < 5, p(X, Y).`, and
// the grounder keeps one instance per X instead of one per pair. The new
// predicate is named by a key describing the pattern, so the same pattern in
// other statements shares one predicate and one auxiliary rule.
#include "rewrite/projection.h"

#include <string>
#include <vector>

#include "core/aggregate.h"

bool ProjectionsExist = false;

namespace {

// Only occurrence count 1 makes a variable projectable; every occurrence
// outside positive ordinary literals pins it with this value.
constexpr unsigned PINNED = 2;

bool isBuiltinLiteral(const LITERAL& l) { return !l.atom.isAggregate() && l.atom.isBuiltin(); }

// Every term of an atom; for an aggregate its guards, aggregated terms and
// conjunction (one atom once bodies are standardized).
template <class F>
void forEachTerm(const ATOM& atom, F&& f)
{
    if (!atom.isAggregate()) {
        for (const TERM& t : atom.getParams()) f(t);
        return;
    }
    const AGGREGATEATOM& a = atom.getAggregate();
    f(a.lowerGuard);
    f(a.upperGuard);
    const AGGREGATEFUNCTION& fn = a.getFunction();
    for (const TERM& t : fn.localVariables) f(t);
    for (const LITERAL& l : fn.conjunction)
        for (const TERM& t : l.atom.getParams()) f(t);
}

// One more than the highest variable number of the statement.
unsigned variableCount(const DISJUNCTION* head, const CONJUNCTION& body)
{
    unsigned n = 0;
    auto note = [&n](const TERM& t) {
        if (t.isVar() && t.index + 1 > n) n = t.index + 1;
    };
    if (head)
        for (const ATOM& a : *head) forEachTerm(a, note);
    for (const LITERAL& l : body) forEachTerm(l.atom, note);
    return n;
}

void appendConstant(std::string& key, const TERM& t)
{
    if (t.isInt()) key += "int[" + std::to_string(t.getInt()) + "]";
    else if (t.isConst()) key += t.getName();
    else key += "NullConst";
}

// The projection of one statement. Literal numbers count the positive
// non-built-in literals from 1 in body order; `positions` holds, per such
// literal and variable, the variable's last argument position (from 1).
class PROJECTOR {
public:
    PROJECTOR(const DISJUNCTION* head, const CONJUNCTION& body, RULES& auxiliaryRules)
        : head(head), body(body), auxiliaryRules(auxiliaryRules), vars(variableCount(head, body)),
          occurrences(vars, 0), lastLiteral(vars, 0), seen(vars, 0)
    {
    }

    // Fills `result` and returns true when some literal was replaced.
    bool run(CONJUNCTION& result)
    {
        analyse();
        for (unsigned v = 0; v < vars; ++v) {
            if (occurrences[v] != 1 || literalDone[lastLiteral[v]]) continue;
            literalDone[lastLiteral[v]] = true;
            project(lastLiteral[v], result);
        }
        if (!builtins.empty()) pushFiltersDown(result);
        if (result.empty()) return false;
        std::vector<bool> replaced(body.size(), false);
        for (size_t b = 0; b < builtins.size(); ++b) replaced[builtins[b]] = builtinDone[b];
        for (unsigned j = 1; j <= literals.size(); ++j) replaced[literals[j - 1]] = literalDone[j];
        for (size_t i = 0; i < body.size(); ++i)
            if (!replaced[i]) result.add(body[i]);
        return true;
    }

private:
    void pin(const ATOM& atom)
    {
        forEachTerm(atom, [this](const TERM& t) {
            if (t.isVar()) occurrences[t.index] = PINNED;
        });
    }

    void analyse()
    {
        if (head)
            for (const ATOM& a : *head) pin(a);
        for (size_t i = 0; i < body.size(); ++i) {
            const LITERAL& l = body[i];
            if (isBuiltinLiteral(l)) {
                builtins.push_back(i);
                pin(l.atom);
            } else if (l.negative) {
                pin(l.atom);
            } else {
                literals.push_back(i);
                unsigned j = static_cast<unsigned>(literals.size());
                positions.resize(positions.size() + vars, 0);
                // The aggregate's guards and the atom standing for its
                // conjunction are read outside the literal list.
                if (l.atom.isAggregate()) {
                    pin(l.atom);
                    continue;
                }
                const TERMS& args = l.atom.getParams();
                for (unsigned k = 0; k < args.size(); ++k) {
                    if (!args[k].isVar()) continue;
                    unsigned v = args[k].index;
                    position(j, v) = k + 1;
                    if (lastLiteral[v] != j) {
                        ++occurrences[v];
                        lastLiteral[v] = j;
                    }
                }
            }
        }
        literalDone.assign(literals.size() + 1, false);
        builtinDone.assign(builtins.size(), false);
    }

    unsigned& position(unsigned j, unsigned v) { return positions[(j - 1) * vars + v]; }
    const LITERAL& literal(unsigned j) const { return body[literals[j - 1]]; }
    bool projectable(const TERM& t) const { return t.isVar() && occurrences[t.index] == 1; }

    // True when every argument of the built-in is a constant or a variable
    // of literal j.
    bool readsOnly(const LITERAL& builtin, unsigned j)
    {
        for (const TERM& t : builtin.atom.getParams())
            if (t.isVar() && position(j, t.index) == 0) return false;
        return true;
    }

    // Moves every built-in that reads only literal j into its auxiliary
    // body, describing each in the key. Returns whether one was moved.
    bool moveBuiltins(unsigned j, std::string& key, CONJUNCTION& auxBody)
    {
        bool moved = false;
        for (size_t b = 0; b < builtins.size(); ++b) {
            const LITERAL& builtin = body[builtins[b]];
            if (!readsOnly(builtin, j)) continue;
            key += builtin.atom.getPredicateName();
            const TERMS& args = builtin.atom.getParams();
            for (unsigned m = 0; m < args.size(); ++m) {
                if (args[m].isVar()) {
                    key += ',' + std::to_string(position(j, args[m].index));
                } else {
                    key += ",[";
                    addInfoAboutInstantiatedPar(key, builtin.atom, m + 1);
                    key += ']';
                }
            }
            auxBody.add(builtin);
            builtinDone[b] = true;
            moved = true;
        }
        return moved;
    }

    void resetSeen(const ATOM& atom)
    {
        for (const TERM& t : atom.getParams())
            if (t.isVar()) seen[t.index] = 0;
    }

    // The key fragments of atom's arguments: its constants and the variables
    // it repeats. When projecting (kept given), projectable variables are
    // named by position and dropped; the other variables go to kept.
    void appendArgumentKeys(const ATOM& atom, std::string& key, TERMS* kept)
    {
        resetSeen(atom);
        const TERMS& args = atom.getParams();
        for (unsigned k = 1; k <= args.size(); ++k) {
            const TERM& t = args[k - 1];
            if (!t.isVar()) {
                key += ",[";
                addInfoAboutInstantiatedPar(key, atom, k);
                key += ']';
                continue;
            }
            if (kept && projectable(t)) {
                key += ',';
                addInfoAboutPar(key, atom, k, seen);
            } else {
                if (seen[t.index]) key += ",[" + std::to_string(k) + '=' + std::to_string(seen[t.index]) + ']';
                if (kept) kept->push_back(t);
            }
            seen[t.index] = k;
        }
    }

    // Replaces literal j by an atom over its variables that are not
    // projectable: p(X, Y, a) with Y projectable gives "_p,2,[3=a]"(X).
    void project(unsigned j, CONJUNCTION& result)
    {
        const ATOM& atom = literal(j).atom;
        std::string key = "\"_" + atom.getPredicateName();
        TERMS kept;
        appendArgumentKeys(atom, key, &kept);
        CONJUNCTION auxBody;
        moveBuiltins(j, key, auxBody);
        key += '"';
        result.add(LITERAL(auxiliaryAtom(key, kept, auxBody, literal(j)), false));
    }

    // Literals that projection left alone still take the built-ins that
    // read only them, with all their arguments kept.
    void pushFiltersDown(CONJUNCTION& result)
    {
        for (unsigned j = 1; j <= literals.size(); ++j) {
            const ATOM& atom = literal(j).atom;
            if (literalDone[j] || atom.isAggregate() || atom.getParams().empty()) continue;
            std::string key = "\"_" + atom.getPredicateName();
            appendArgumentKeys(atom, key, nullptr);
            const TERMS& args = atom.getParams();
            CONJUNCTION auxBody;
            if (!moveBuiltins(j, key, auxBody)) continue;
            literalDone[j] = true;
            key += '"';
            result.add(LITERAL(auxiliaryAtom(key, args, auxBody, literal(j)), false));
        }
    }

    // The atom of the auxiliary predicate named by key, over args. Its rule
    // (moved built-ins, then the literal) is added when the key is new. A
    // user predicate that happens to bear the key's text is not ours: a
    // variant of the key is used instead.
    ATOM auxiliaryAtom(std::string key, const TERMS& args, CONJUNCTION& auxBody, const LITERAL& source)
    {
        std::string name = key;
        for (unsigned n = 1;; ++n) {
            auto [index, found] = ATOM::Predicates.find(name);
            if (!found) break;
            if (ATOM::Predicates.isInternal(index) && ATOM::Predicates.getArity(index) == args.size())
                return ATOM(index, args);
            name = key.substr(0, key.size() - 1) + '#' + std::to_string(n) + '"';
        }
        ATOM atom(name, &args, PREDICATE_NAMES::IDB);
        ATOM::Predicates.setInternal(atom.getIndex(), true);
        auxBody.add(source);
        auxiliaryRules.emplace_back(DISJUNCTION{atom}, std::move(auxBody));
        return atom;
    }

    const DISJUNCTION* head;
    const CONJUNCTION& body;
    RULES& auxiliaryRules;
    unsigned vars;
    std::vector<unsigned> occurrences, lastLiteral, seen;
    std::vector<unsigned> positions;
    std::vector<size_t> literals, builtins;  // body positions
    std::vector<bool> literalDone, builtinDone;
};

bool qualifies(const CONJUNCTION& body)
{
    unsigned count = 0;
    for (auto l = body.pos_begin(); l != body.pos_end(); ++l)
        if (!isBuiltinLiteral(*l) && ++count == 2) return true;
    return false;
}

// Rewrites one statement; auxiliary rules are appended to `rules` only
// once the statement is done, as `head` and `body` may live in it.
// The auxiliary rules keep the statement's origin: messages about them
// point at what the user wrote.
void projectStatement(const DISJUNCTION* head, CONJUNCTION& body, RULES& rules, ORIGIN_INDEX origin)
{
    if (!qualifies(body)) return;
    ProjectionsExist = true;
    RULES auxiliary;
    CONJUNCTION result;
    if (PROJECTOR(head, body, auxiliary).run(result)) body = std::move(result);
    for (RULE& r : auxiliary) {
        r.origin.index = origin;
        rules.push_back(std::move(r));
    }
}

}  // namespace

void addInfoAboutPar(std::string& key, const ATOM& atom, unsigned argument, const std::vector<unsigned>& seen)
{
    key += std::to_string(argument);
    unsigned before = seen[atom.getParams()[argument - 1].index];
    if (before) key += '=' + std::to_string(before);
}

void addInfoAboutInstantiatedPar(std::string& key, const ATOM& atom, unsigned argument)
{
    key += std::to_string(argument) + '=';
    appendConstant(key, atom.getParams()[argument - 1]);
}

void ProjectionRewriting(RULES& idb)
{
    size_t count = idb.size();
    for (size_t i = 0; i < count; ++i) projectStatement(&idb[i].head, idb[i].body, idb, idb[i].origin.index);
}

void ProjectionRewriting(CONSTRAINTS& constraints, RULES& idb)
{
    size_t count = constraints.size();
    for (size_t i = 0; i < count; ++i) projectStatement(nullptr, constraints[i].body, idb, constraints[i].origin.index);
}

void Project(size_t index, bool isRule)
{
    if (isRule) projectStatement(&IDB[index].head, IDB[index].body, IDB, IDB[index].origin.index);
    else projectStatement(nullptr, Constraints[index].body, IDB, Constraints[index].origin.index);
}
