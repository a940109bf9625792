// Aggregate guards, the aggregated variables, and the auxiliary rules that
// replace aggregate conjunctions.
#include "parser_test_support.h"

#include <climits>

#include "base/options.h"
#include "core/aggregate.h"

namespace {

// Gives the number under which a predicate is registered. The tests ask after parsing, when the
// names they use are known.
unsigned predicateIndex(const char* name) { return ATOM::Predicates.find(name).first; }

// Finds the first aggregate in a rule's body. Without one it records a failure and still returns
// something, so that the calling test can finish.
const AGGREGATEATOM& aggregateOf(const RULE& rule)
{
    for (const LITERAL& l : rule.body)
        if (l.atom.isAggregate()) return l.atom.getAggregate();
    ADD_FAILURE() << "no aggregate";
    // Static, because a reference to it is returned.
    static AGGREGATEATOM none;
    return none;
}

std::string show(const ATOM& a)
{
    std::ostringstream s;
    s << a;
    return s.str();
}

// Every form is brought to "lower <= aggregate <= upper". Strict comparisons move the bound by
// one, so 2 < becomes 3 <= and < 1 becomes <= 0. A missing lower guard is 0 and a missing upper
// one is 2147483647. A guard on the right is mirrored. An invalid guard is printed as nothing, and
// the rule is stored all the same.
TEST(Aggregates, GuardsByForm)
{
    struct {
        const char* literal;
        const char* printed;
        const char* err;
    } cases[] = {
        {"2 < #count{X : a1(X)}", "3 <= #count{_0 : a1(_0)} <= 2147483647", ""},
        {"#count{X : a1(X)} < 1", "0 <= #count{_0 : a1(_0)} <= 0", ""},
        {"0 <= #count{X : a1(X)} <= 2", "0 <= #count{_0 : a1(_0)} <= 2", ""},
        {"#count{X : a1(X)} <= 2", "0 <= #count{_0 : a1(_0)} <= 2", ""},
        {"1 < #sum{X : a1(X)} < 4", "2 <= #sum{_0 : a1(_0)} <= 3", ""},
        {"#max{X : a1(X)} > 2", "3 <= #max{_0 : a1(_0)} <= 2147483647", ""},
        {"#min{X : a1(X)} >= 2", "2 <= #min{_0 : a1(_0)} <= 2147483647", ""},
        {"2 >= #times{X : a1(X)}", "0 <= #times{_0 : a1(_0)} <= 2", ""},
        {"2 > #count{X : a1(X)}", "0 <= #count{_0 : a1(_0)} <= 1", ""},
        {"#count{X : a1(X)} = 2", "2 <= #count{_0 : a1(_0)} <= 2", ""},
        {"#count{X : a1(X)} < 0", "0 <= #count{_0 : a1(_0)} <= ",
         "t.lp: line 1: Upper guard should be greater than 0.\n"},
        {"a < #count{X : a1(X)}", " <= #count{_0 : a1(_0)} <= 2147483647",
         "t.lp: line 1: A guard should be a number or a variable.\n"},
    };
    for (const auto& c : cases) {
        PARSE_RESULT r = parseProgramText(std::string("a2 :- ") + c.literal + ".");
        EXPECT_EQ(r.err, c.err) << c.literal;
        // Stops the test before IDB[0] is read from an empty store.
        ASSERT_EQ(IDB.size(), 1u) << c.literal;
        EXPECT_EQ(show(IDB[0].body[0].atom), c.printed) << c.literal;
    }
    // With this bound, "#maxint <" would need a lower guard of 2147483648, which an int cannot
    // hold. File name and line are still those set for the last row, whose text had no line end.
    MaxInteger = INT_MAX;
    std::istringstream in("a2 :- #maxint < #count{X : a1(X)}.");
    // parseProgramText left this true, which would change the beginning of the message.
    ParserStateInternal = false;
    testing::internal::CaptureStderr();
    ParseMainInput(in);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "t.lp: line 1: Lower guard should be less than MAXINT.\n");
}

// "Y = #sum" sets both guards to Y and so can give Y its value. "Y <= #sum" sets only the lower
// one and merely tests it.
TEST(Aggregates, AssignmentOnlyWhenBothGuardsAreTheSameVariable)
{
    parseProgramText("a3(Y) :- a4(Y), Y = #sum{X : a1(X)}. a3(Y) :- a4(Y), Y <= #sum{X : a1(X)}.");
    ASSERT_EQ(IDB.size(), 2u);
    EXPECT_TRUE(aggregateOf(IDB[0]).isAssignment);
    EXPECT_FALSE(aggregateOf(IDB[1]).isAssignment);
}

// Y == 2 replaces Y by 2 everywhere, guards included, so no variable is left to assign.
TEST(Aggregates, EqualityWithAConstantTurnsAnAssignmentIntoATest)
{
    PARSE_RESULT r = parseProgramText("a3(Y) :- a4(Y), Y == 2, Y = #count{X : a1(X)}.");
    EXPECT_EQ(r.err, "");
    ASSERT_FALSE(IDB.empty());
    std::ostringstream rule;
    printRule(rule, IDB.back());
    // Compares only the beginning, since the rest of the auxiliary name contains predicate numbers
    // that depend on the tests run before. The rule is the last one because its auxiliary rule is
    // stored first.
    EXPECT_EQ(rule.str().rfind("a3(2) :- a4(2), ==(2,2), 2 <= #count{_1 : aux#", 0), 0u) << rule.str();
    EXPECT_FALSE(aggregateOf(IDB.back()).isAssignment);
}

// Three ways to break the rule: X does not occur in the conjunction, X also occurs in the body
// outside the aggregate, or X is itself the guard.
TEST(Aggregates, AggregatedVariablesMustBeFree)
{
    const char* cases[] = {
        "a2 :- #count{X : a1(Y)} > 0.",
        "a3(X) :- a4(X), #count{X : a1(X)} > 0.",
        "a3(X) :- X = #count{X : a1(X)}.",
    };
    for (const char* c : cases) {
        PARSE_RESULT r = parseProgramText(c);
        // The message must come first; whatever follows it is not compared.
        EXPECT_EQ(r.err.find("t.lp: line 1: Variables to be aggregated over must be free.\n"), 0u) << c;
    }
}

// The second rule is the first with other variable names. As the auxiliary name is built from
// predicate numbers and variable positions, both rules arrive at the same name, and three rules
// are stored instead of four.
TEST(Aggregates, AuxiliaryRuleIsMadeOnceAndReused)
{
    PARSE_RESULT r = parseProgramText("a5(Y) :- a6(Y), #count{X : a7(X,Y)} > 0.\n"
                                      "a8(B) :- a6(B), #count{A : a7(A,B)} > 0.");
    EXPECT_EQ(r.err, "");
    // Composed at run time, because the predicate numbers depend on what was registered earlier in
    // the process.
    std::string aux = "aux#_0~" + std::to_string(predicateIndex("a6")) + "_1~" +
                      std::to_string(predicateIndex("a7")) + "_0_1|2";
    ASSERT_EQ(IDB.size(), 3u);
    EXPECT_EQ(storedProgram(), aux + "(_0,_1) :- a6(_0), a7(_1,_0).\n" +
                                   "a5(_0) :- a6(_0), 1 <= #count{_1 : " + aux + "(_0,_1)} <= 2147483647.\n" +
                                   "a8(_0) :- a6(_0), 1 <= #count{_1 : " + aux + "(_0,_1)} <= 2147483647.\n");
    EXPECT_TRUE(ATOM::Predicates.isInternal(predicateIndex(aux.c_str())));
    // A conjunction of one atom over the aggregated variables needs none.
    parseProgramText("a2 :- #count{X : a1(X)} > 0.");
    EXPECT_EQ(IDB.size(), 1u);
}

// Sharing the predicate is not enough: if its arguments followed the written order of the
// literals, the two aggregates could pass Y and Z in different places.
TEST(Aggregates, ReorderedConjunctionsShareTheAuxiliaryPredicateConsistently)
{
    parseProgramText("a9(Y,Z) :- a10(Y), a13(Z), #count{X : a11(X,Y), a12(X,Z)} > 0.\n"
                     "a9(Y,Z) :- a10(Y), a13(Z), #count{X : a12(X,Z), a11(X,Y)} > 0.");
    // One shared auxiliary rule at index 0 and the two rules that use it.
    ASSERT_EQ(IDB.size(), 3u);
    // Both aggregates count the same auxiliary atom with the same arguments.
    EXPECT_EQ(show(aggregateOf(IDB[1]).getFunction().conjunction[0].atom),
              show(aggregateOf(IDB[2]).getFunction().conjunction[0].atom));
}

// The opposite danger to the tests above: a name that leaves out a difference would make one
// aggregate count the atoms of another.
TEST(Aggregates, DifferentDefinitionsNeverShareAnAuxiliaryPredicate)
{
    // Same literals, but the first shares Y with the body and the second Z:
    // the auxiliary rules have different heads.
    parseProgramText("a14 :- a15(Y), #count{X : a15(Z), a16(X,Y,Z)} > 0.\n"
                     "a14 :- #count{Y : a17(Y)} > 0, a15(Z), #count{X : a15(Y), a16(X,Y,Z)} > 0.");
    std::vector<unsigned> auxiliaries;
    // Auxiliary predicates are marked as internal, which tells their rules from those of the
    // program text.
    for (const RULE& rule : IDB)
        if (rule.head[0].isInternal()) auxiliaries.push_back(rule.head[0].getIndex());
    ASSERT_EQ(auxiliaries.size(), 2u);
    EXPECT_NE(auxiliaries[0], auxiliaries[1]);

    // Nested aggregates that differ only inside get different names.
    parseProgramText("a18(Y) :- a19(Y), #count{X : a19(X), 1 < #count{Z : a20(X,Z,Y)}} > 0.\n"
                     "a18(Y) :- a19(Y), #count{X : a19(X), 2 < #count{Z : a20(X,Z,Y)}} > 0.");
    // A set, because a18 heads two rules and should count once.
    std::set<unsigned> heads;
    for (const RULE& rule : IDB) heads.insert(rule.head[0].getIndex());
    EXPECT_EQ(heads.size(), 1u + 2u + 1u);  // a18, two outer and one shared inner auxiliary
}

}  // namespace
