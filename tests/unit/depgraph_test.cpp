// Dependency graph: component order (including the ordering by negative
// dependencies), properties, component programs and constraints, and the
// printed form.
#include <gtest/gtest.h>

#include <sstream>

#include "depgraph/depgraph.h"
#include "parser_test_support.h"

namespace {

// Parses small programs into the global IDB and Constraints, builds a NONGROUND_DEPGRAPH over them
// and checks the numbering of components, their properties, the rules and constraints filed under
// them, and the debug output. Predicates are looked up by name in ATOM::Predicates, and that index
// leads to the component, so a program must be parsed before its names are asked for. Each program
// uses its own predicate names, because that table outlives a single test.
unsigned pred(const char* name)
{
    auto [index, found] = ATOM::Predicates.find(name);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // unsigned cannot do. An unknown name is therefore reported and the test runs on.
    EXPECT_TRUE(found) << name;
    return index;
}

int componentOf(NONGROUND_DEPGRAPH& g, const char* name) { return g.getComponent(pred(name)); }

TEST(Depgraph, DependenciesComeFirst)
{
    // The rules are written against the dependency order, so numbering by first appearance would
    // fail. dgs occurs only in a body and still has a component.
    parseProgramText("dgp(X) :- dgq(X). dgq(X) :- dgr(X). dgr(1) :- dgs(1).");
    NONGROUND_DEPGRAPH g(IDB, &Constraints, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    EXPECT_LT(componentOf(g, "dgs"), componentOf(g, "dgr"));
    EXPECT_LT(componentOf(g, "dgr"), componentOf(g, "dgq"));
    EXPECT_LT(componentOf(g, "dgq"), componentOf(g, "dgp"));
}

// nq is registered first, so the plain numbering puts np (unrelated to nq
// by positive edges) before nq; the special ordering grounds nq first.
TEST(Depgraph, NegativeDependenciesOrderUnrelatedComponents)
{
    parseProgramText("dgnq :- dgns. dgnp :- not dgnq. dgns :- dgnt.");
    NONGROUND_DEPGRAPH plain(IDB, nullptr, DG_BY_PREDICATE);
    EXPECT_LT(componentOf(plain, "dgnp"), componentOf(plain, "dgnq"));
    NONGROUND_DEPGRAPH special(IDB, nullptr, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    // The positive chain dgnt, dgns, dgnq has to stay intact while dgnp moves behind all of it.
    EXPECT_LT(componentOf(special, "dgnt"), componentOf(special, "dgns"));
    EXPECT_LT(componentOf(special, "dgns"), componentOf(special, "dgnq"));
    EXPECT_LT(componentOf(special, "dgnq"), componentOf(special, "dgnp"));
}

TEST(Depgraph, Properties)
{
    // In the second row both atoms of one head lie on the same positive cycle, which costs it both
    // HCF properties. In the last, an atom that depends on its own negation counts as cyclic and
    // loses only the strong one.
    struct CASE {
        const char* program;
        bool cyclic, hcf, stronglyHCF;
        unsigned components;
    } cases[] = {
        {"dga1 :- dgb1. dgb1 :- dga1.", true, true, true, 1},
        {"dga2 v dgb2. dga2 :- dgb2. dgb2 :- dga2.", true, false, false, 1},
        {"dga3 v dgb3.", false, true, true, 2},
        {"dgp4 :- not dgp4.", true, true, false, 1},
    };
    for (const CASE& c : cases) {
        parseProgramText(c.program);
        NONGROUND_DEPGRAPH g(IDB, nullptr, DG_BY_PREDICATE);
        EXPECT_EQ(g.isCyclic(), c.cyclic) << c.program;
        EXPECT_EQ(g.isHCF(), c.hcf) << c.program;
        EXPECT_EQ(g.isStronglyHCF(), c.stronglyHCF) << c.program;
        EXPECT_EQ(g.getComponentsCount(), c.components) << c.program;
    }
    parseProgramText("dgp4 :- not dgp4.");
    NONGROUND_DEPGRAPH all(IDB, nullptr, DG_BY_PREDICATE | DG_ALL_EDGES);
    EXPECT_FALSE(all.isStratified(0));
}

TEST(Depgraph, ExitRulesBeforeRecursiveRules)
{
    // The fact takes no slot in IDB, so IDB[0] is the recursive rule and IDB[1] the exit rule. The
    // component program must swap them, with the recursive part starting at position 1.
    parseProgramText("dge(1,2). dgpath(X,Z) :- dgpath(X,Y), dge(Y,Z). dgpath(X,Y) :- dge(X,Y). dgq2(X) :- dgpath(X,X).");
    NONGROUND_DEPGRAPH g(IDB, nullptr, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    unsigned c = static_cast<unsigned>(componentOf(g, "dgpath"));
    const auto& program = g.getComponentProgram(c);
    // Fatal, since the checks below index both entries.
    ASSERT_EQ(program.size(), 2u);
    EXPECT_EQ(g.getRecursiveBegin(c), 1u);
    EXPECT_EQ(program[0], &IDB[1]);
    EXPECT_EQ(program[1], &IDB[0]);
    EXPECT_TRUE(g.isSelfDependent(c));
}

TEST(Depgraph, ConstraintsGoToTheirLastComponent)
{
    // dcc has no rule either, but it occurs only negated and does not keep the first constraint
    // from being attached.
    parseProgramText("dca :- dcd. dcb :- dca. dcd v dce. :- dcb, not dcc. :- dcx, not dcb. :- dca, not dce.");
    NONGROUND_DEPGRAPH g(IDB, &Constraints, DG_BY_PREDICATE);
    unsigned attached = 0;
    for (unsigned c = 0; c < g.getComponentsCount(); ++c) attached += g.getComponentConstraints(c).size();
    EXPECT_EQ(attached, 2u);  // dcx has no node: the second is attached nowhere
    EXPECT_EQ(g.getComponentConstraints(componentOf(g, "dcb")).size(), 1u);
    // No edge relates dca and dce, so their order is left open and the later of the two is
    // computed.
    int latest = std::max(componentOf(g, "dca"), componentOf(g, "dce"));
    EXPECT_EQ(g.getComponentConstraints(latest).size(), 1u);
}

TEST(Depgraph, PrintedForm)
{
    parseProgramText("dga :- dgb, not dgc. dgb :- dga. dgc :- dgd. dgd.");
    NONGROUND_DEPGRAPH g(IDB, &Constraints, DG_BY_PREDICATE);
    std::ostringstream out;
    g.debug(out);
    // Slots follow predicate indices, so n also counts predicates registered by other tests; their
    // rows and columns stay zero.
    unsigned n = g.nodeSlots(), a = pred("dga"), b = pred("dgb"), c = pred("dgc"), d = pred("dgd");
    std::string matrix;
    for (unsigned x = 0; x < n; ++x) {
        // The row is the body atom and the column the head: dgc :- dgd sets (d, c). The negated
        // dgc in the first rule sets nothing.
        for (unsigned y = 0; y < n; ++y) matrix += (x == a && y == b) || (x == b && y == a) || (x == d && y == c) ? "1 " : "0 ";
        matrix += '\n';
    }
    // Components are printed from 1, though the accessors count from 0. dgd is a fact, so its
    // component lists no rule.
    EXPECT_EQ(out.str(), "DEPGRAPH: (" + std::to_string(n) + " atoms, 3 components)\n"
                         "DEPGRAPH::isCyclic() : true\n"
                         "DEPGRAPH::isHCF() : true\n"
                         "DEPGRAPH::isStronglyHCF() : true\n"
                         "\n"
                         "dga dgb dgc dgd \n" + matrix + "\n"
                         "COMPONENT 1:  hcf  strongly hcf  acyclic\n"
                         "   { dgd }\n"
                         "COMPONENT 2:  hcf  strongly hcf  acyclic\n"
                         "   { dgc }\n"
                         "   dgc :- dgd.\n"
                         "COMPONENT 3:  hcf  strongly hcf  cyclic\n"
                         "   { dga , dgb }\n"
                         "   dga :- dgb, not dgc.\n"
                         "   dgb :- dga.\n");
}

}  // namespace
