// The printed form of a dependency graph (--depgraph): sizes, properties,
// nodes, the edge-count matrix and every component with its rules.
#include <iostream>

#include "depgraph/depgraph.h"

namespace {

void printMember(std::ostream& out, const ATOM& a, bool byPredicate)
{
    // In predicate mode a node stands for all atoms of its predicate, so the arguments of its
    // representative would mislead.
    if (byPredicate) out << a.getPredicateName();
    else out << a;
}
void printMember(std::ostream& out, const GATOM& a, bool byPredicate)
{
    if (byPredicate) out << a.getTheRealOne().getPredicateName();
    else out << a;
}

template <class A>
void printHeadAtom(std::ostream& out, const A& a)
{
    out << a;
}

template <class L>
void printBodyLiterals(std::ostream& out, const L& body)
{
    // Serves rule and constraint bodies alike; an empty body prints nothing, so the caller decides
    // about the ":-".
    bool first = true;
    for (const auto& l : body) {
        if (!first) out << ", ";
        first = false;
        if (l.negative) out << "not ";
        out << l.atom;
    }
}

const char* truth(bool b) { return b ? "true" : "false"; }

}  // namespace

template <class A, class R, class C>
void DEPGRAPH<A, R, C>::debug(std::ostream& out)
{
    out << "DEPGRAPH: (" << nodes.size() << " atoms, " << components.size() << " components)\n";
    // These properties are meant for components built from positive dependencies. With allEdges,
    // negative and head-to-head edges also merge components, so the summary is left out.
    if (!allEdges) {
        out << "DEPGRAPH::isCyclic() : " << truth(isCyclic()) << '\n';
        out << "DEPGRAPH::isHCF() : " << truth(isHCF()) << '\n';
        out << "DEPGRAPH::isStronglyHCF() : " << truth(isStronglyHCF()) << '\n';
    }
    out << '\n';
    // Gaps are skipped in this list but keep their zero row and column in the matrix below, which
    // is therefore indexed by node number and not by position in the list.
    for (const A* n : nodes)
        if (n) out << *n << ' ';
    out << '\n';
    // One counter row serves the whole matrix. Parallel edges add up, so two rules "a :- b" print
    // 2 in row b, column a. Each counter is reset once printed, leaving the row zeroed for the
    // next node.
    std::vector<unsigned> row(nodes.size(), 0);
    for (size_t a = 0; a < nodes.size(); ++a) {
        for (unsigned b : graph[a]) ++row[b];
        for (size_t b = 0; b < nodes.size(); ++b) {
            out << row[b] << ' ';
            row[b] = 0;
        }
        out << '\n';
    }
    out << '\n';
    for (unsigned c = 0; c < components.size(); ++c) {
        // Printed numbers start at 1, while getComponent() and the other accessors count from 0.
        out << "COMPONENT " << c + 1 << ':';
        // The graph with all edges can show whether negation or disjunction falls inside a
        // component; the positive graph reports the cycle-based properties instead.
        if (allEdges) {
            out << (isStratified(c) ? "  stratified" : "  not stratified");
            out << (isDisjunctive(c) ? "  disjunctive" : "  not disjunctive");
        } else {
            out << (isHCF(c) ? "  hcf" : "  not hcf");
            out << (isStronglyHCF(c) ? "  strongly hcf" : "  not strongly hcf");
            out << (isCyclic(c) ? "  cyclic" : "  acyclic");
        }
        out << "\n   { ";
        bool first = true;
        for (unsigned n : components[c]) {
            if (!first) out << " , ";
            first = false;
            printMember(out, *nodes[n], byPredicate);
        }
        out << " }\n";
        // Exit rules come before recursive ones, without a mark between them. A rule whose heads
        // lie in several components is printed under each of them.
        for (const R* rule : componentPrograms[c]) {
            out << "   ";
            for (size_t i = 0; i < rule->head.size(); ++i) {
                if (i) out << " v ";
                printHeadAtom(out, rule->head[i]);
            }
            // A rule without a body ends right after its head, as in "a v b.".
            if (!rule->body.empty()) {
                out << " :- ";
                printBodyLiterals(out, rule->body);
            }
            out << ".\n";
        }
        // Only constraints attached to a component appear; one with an unregistered positive
        // literal is not printed anywhere.
        for (const C& constraint : componentConstraints[c]) {
            out << "   :- ";
            printBodyLiterals(out, constraint.body);
            out << ".\n";
        }
    }
}

// The body of debug() is visible only here, so both instantiations have to be requested here for
// other users of the header to link.
template void DEPGRAPH<ATOM, RULE, CONSTRAINT>::debug(std::ostream&);
template void DEPGRAPH<GATOM, GRULE, GCONSTRAINT>::debug(std::ostream&);

void testDEPGRAPH(const RULES& rules, const CONSTRAINTS& constraints, const GRULES& groundRules,
                  const GCONSTRAINTS& groundConstraints)
{
    std::ostream& out = std::cout;
    out << "The non-ground graph without negations and disjunctions orders its components specially.\n";
    out << "DG with negations and disjunctions:\n\n";
    // Each graph is a temporary that lives for one debug() call and points into the rules passed
    // in, which outlast it.
    NONGROUND_DEPGRAPH(rules, &constraints, DG_BY_PREDICATE | DG_ALL_EDGES).debug(out);
    out << "\n\nDG without negations and disjunctions:\n\n";
    // Negative dependencies are no edges here, yet they still influence the order in which
    // unrelated components are numbered and printed.
    NONGROUND_DEPGRAPH(rules, &constraints, DG_BY_PREDICATE | DG_SPECIAL_ORDERING).debug(out);
    out << "\n\nGDG with negations and disjunctions:\n\n";
    // Without DG_BY_PREDICATE the members print as full ground atoms, and recursion is judged by
    // atom equality.
    GROUND_DEPGRAPH(groundRules, &groundConstraints, DG_ALL_EDGES).debug(out);
    out << "\n\nGDG without negations and disjunctions:\n\n";
    GROUND_DEPGRAPH(groundRules, &groundConstraints, 0).debug(out);
    out << "\n\n";
    out.flush();
}
