// What the grounder does around the instantiation proper: the final
// simplification of the ground rules by the atoms found true, skipping
// constraints that disjunctive definitions already guarantee, and the
// report of a clause that stopped grounding.
#include <iostream>
#include <sstream>

#include "base/messages.h"
#include "grounding/grounding.h"

// Prunes ground rules, finds constraints that need no grounding and reports clauses that stopped
// it. SimplifyGroundIDB asks isTrueAtom which atoms are true in I, drops or shortens rules
// accordingly and rebuilds the undefined atoms from the remaining heads. Atoms still in delta do
// not count as true, and exportTo empties the store, so it belongs after the last merge and before
// the export. ignoreConstraint looks only at the non-ground rules, through findSingleDefinition.
// The failedInstantiation overloads report an error status and finish in stopped, which cleans up.
bool GROUNDING::isTrueAtom(const GATOM& g)
{
    const ATOM& a = g.getTheRealOne();
    if (a.isAggregate()) return false;
    RELATION* r = store.relation(a.getIndex());
    if (!r) return false;
    uint32_t row = r->find(a.getParams().data());
    return row != TUPLESET::NONE && store.inITrue(*r, row);
}

void GROUNDING::SimplifyGroundIDB()
{
    // Undefined marks are rebuilt from nothing, so an atom that was undefined only through dropped
    // rules loses its mark.
    store.resetUndefined();
    size_t i = 0;
    while (i < GroundIDB.size()) {
        GRULE& rule = GroundIDB[i];
        bool drop = false;
        // A true head atom satisfies the rule, and a true atom under negation makes its body
        // false; either way the rule has no effect.
        for (const GATOM& h : rule.head) drop = drop || isTrueAtom(h);
        for (auto l = rule.body.neg_begin(); l != rule.body.neg_end() && !drop; ++l)
            drop = !l->atom.isAggregate() && isTrueAtom(l->atom);
        if (drop) {
            // The last rule fills the gap, so i stays put to examine it next. The order of
            // GroundIDB is not kept, and the reference rule must not be used after this.
            if (i + 1 != GroundIDB.size()) GroundIDB[i] = std::move(GroundIDB.back());
            GroundIDB.pop_back();
            continue;
        }
        for (const GATOM& h : rule.head) {
            const ATOM& a = h.getTheRealOne();
            RELATION* r = store.relation(a.getIndex());
            uint32_t row = r ? r->find(a.getParams().data()) : TUPLESET::NONE;
            if (row != TUPLESET::NONE) store.markUndefined(*r, row);  // not so for atoms made after matching
        }
        // True positive literals are cut from the body: with c true, a v b :- c, d, not e becomes
        // a v b :- d, not e. Negative literals and aggregates stay, and the start of the negative
        // part is recomputed because the positive part may have shrunk.
        std::vector<GLITERAL>& items = rule.body.raw();
        size_t w = 0;
        for (size_t j = 0; j < items.size(); ++j)
            if (items[j].negative || items[j].atom.isAggregate() || !isTrueAtom(items[j].atom)) items[w++] = items[j];
        items.resize(w);
        rule.body.recomputeNegBegin();
        ++i;
    }
}

// Succeeds only if exactly one rule of the component has the predicate in its head. With a second
// such rule it returns false while found still points to the first, so callers must go by the
// result.
bool GROUNDING::findSingleDefinition(unsigned component, unsigned predicate, const RULE*& found)
{
    found = nullptr;
    for (const RULE* rule : depgraph->getComponentProgram(component)) {
        bool defines = false;
        for (const ATOM& h : rule->head) defines |= h.getIndex() == predicate;
        if (!defines) continue;
        if (found) return false;
        found = rule;
    }
    return found != nullptr;
}

// Consider p(X) v q(X) :- r(X). as the only rule for p and q: no answer set
// holds both p(a) and q(a), so :- p(X), q(X). can never be violated.
bool GROUNDING::ignoreConstraint(const CONSTRAINT& constraint)
{
    const CONJUNCTION& body = constraint.body;
    auto isIDB = [](const LITERAL& l) { return !l.atom.isAggregate() && l.atom.getType() == PREDICATE_NAMES::IDB; };
    // Only positive literals over IDB predicates matter here; the first of them is the one the
    // others are compared with.
    size_t first = body.posSize();
    for (size_t i = 0; i < body.posSize() && first == body.posSize(); ++i)
        if (isIDB(body[i])) first = i;
    if (first == body.posSize()) return false;
    const ATOM& p = body[first].atom;
    unsigned pn = p.getIndex();
    if (!depgraph->isNode(pn) || depgraph->getComponent(pn) < 0) return true;
    unsigned c = static_cast<unsigned>(depgraph->getComponent(pn));
    const RULE* definition;
    if (!findSingleDefinition(c, pn, definition) || first + 1 == body.posSize()) return false;
    bool found = false;
    for (size_t i = first + 1; i < body.posSize(); ++i) {
        if (!isIDB(body[i])) continue;
        const ATOM& q = body[i].atom;
        unsigned qn = q.getIndex();
        if (!depgraph->isNode(qn) || depgraph->getComponent(qn) < 0) return true;
        if (q.getParams().size() != p.getParams().size()) return false;
        for (size_t k = 0; k < q.getParams().size(); ++k)
            if (!(q.getParams()[k] == p.getParams()[k])) return false;
        // The predicate must differ from those of the earlier literals: p(X), p(X) names one atom
        // twice, which a single disjunctive rule does not exclude.
        for (size_t j = 0; j < i; ++j)
            if (!body[j].atom.isAggregate() && body[j].atom.getIndex() == qn) return false;
        const RULE* other;
        if (!findSingleDefinition(c, qn, other) || other != definition) return false;
        found = true;
    }
    if (!found) return false;
    // The head atoms must also share one argument list. From p(X) v q(Y) :- r(X,Y) with r(1,2) and
    // r(2,1), p(1) and q(1) come from different ground rules and can hold together.
    const TERMS& args = definition->head[0].getParams();
    for (const ATOM& h : definition->head) {
        if (h.getParams().size() != args.size()) return false;
        for (size_t k = 0; k < args.size(); ++k)
            if (!(h.getParams()[k] == args[k])) return false;
    }
    return true;
}

namespace {

// An integer weight is divided by 1000 for printing, so 3000 appears as 3; levels and other terms
// are printed as stored.
void renderWeightOrLevel(std::ostream& out, const TERM& t, bool weight)
{
    if (t.isInt() && weight) out << t.getInt() / 1000;
    else out << t;
}

}  // namespace

// error is written on each call and is true only for status 2. Any other non-zero status also ends
// grounding and frees memory, but without counting as an error.
bool GROUNDING::stopped(bool& error)
{
    error = status == 2;
    if (status == 0) return false;
    cleanMemory();
    return true;
}

// "Error occurs in" and the clause: as the user wrote the statement it
// comes from where that is known (an auxiliary rule shows its statement),
// else as stored.
bool GROUNDING::failedInstantiation(const RULE& rule, bool& error)
{
    // Only status 2 produces a message; the other overloads follow the same pattern and differ in
    // how they print the stored clause.
    if (status == 2) {
        std::ostringstream message;
        message << OriginLocation(rule.origin.index) << "Error occurs in \n";
        std::string text = OriginText(rule.origin.index);
        if (!text.empty()) {
            message << text;
        } else {
            for (size_t i = 0; i < rule.head.size(); ++i) message << (i ? " v " : "") << rule.head[i];
            if (rule.hasBody()) {
                message << " :- ";
                printConjunction(message, rule.body);
            }
            message << ".";
        }
        ReportError(message.str());
    }
    return stopped(error);
}

bool GROUNDING::failedInstantiation(const CONSTRAINT& constraint, bool& error)
{
    if (status == 2) {
        std::ostringstream message;
        message << OriginLocation(constraint.origin.index) << "Error occurs in \n";
        std::string text = OriginText(constraint.origin.index);
        if (!text.empty()) message << text;
        else printConstraint(message, constraint);
        ReportError(message.str());
    }
    return stopped(error);
}

bool GROUNDING::failedInstantiation(const WEAKCONSTRAINT& weak, bool& error)
{
    if (status == 2) {
        std::ostringstream message;
        message << OriginLocation(weak.origin.index) << "Error occurs in \n";
        std::string text = OriginText(weak.origin.index);
        if (!text.empty()) {
            message << text;
        } else {
            message << ":~ ";
            printConjunction(message, weak.body);
            message << ". [";
            renderWeightOrLevel(message, weak.weight, true);
            message << ':';
            renderWeightOrLevel(message, weak.level, false);
            message << "]";
        }
        ReportError(message.str());
    }
    return stopped(error);
}
