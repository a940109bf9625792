// The marking of defeasible atoms while objects are read: an ancestor's
// fact or rule head is marked when it unifies with the complement of a
// descendant's head, variables of the two statements kept apart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/objects.h"
#include "parser_test_support.h"

namespace {

std::string markedInFirstObject()
{
    std::ostringstream s;
    for (const ATOM& atom : *ObjectIDs[1].defeasible) s << atom << ' ';
    return s.str();
}

}  // namespace

TEST(Objects, DefeasibleWhereHeadsUnify)
{
    struct CASE {
        const char* parent;
        const char* child;
        const char* marked;
    } cases[] = {
        {"ur1(X,Y) :- uq(X), uq(Y).", "-ur1(Z,Z) :- us(Z).", "ur1(_0,_1) "},
        {"ur2(X,X) :- uq(X).", "-ur2(u,v).", ""},
        {"ur3(X,X) :- uq(X).", "-ur3(u,u).", "ur3(_0,_0) "},
        {"ur4(u,X) :- uq(X).", "-ur4(Y,v) :- us(Y).", "ur4(u,_0) "},
        {"ur5(u,X) :- uq(X).", "-ur5(v,Y) :- us(Y).", ""},
        // Only what unifies: the fact ur6(a,b) is not marked.
        {"ur6(X,Y) :- uq(X), uq(Y). ur6(a,b). ur6(c,c).", "-ur6(Z,Z) :- us(Z).", "ur6(_0,_1) ur6(c,c) "},
        // X = a, Y = Z, X = Z: unifies with Y = a.
        {"ur7(X,Y,X) :- uq(X), uq(Y).", "-ur7(a,Z,Z) :- us(Z).", "ur7(_0,_1,_0) "},
        {"ur8(X,Y,X) :- uq(X), uq(Y).", "-ur8(a,Z,b) :- us(Z).", ""},
        // X = Z, Y = a, Y = Z, then X = b clashes with X = a.
        {"ur9(X,Y,Y,X) :- uq(X), uq(Y).", "-ur9(Z,a,Z,b) :- us(Z).", ""},
        // Both heads of a disjunctive rule are looked at.
        {"ur10(X) v ur11(X) :- uq(X).", "-ur11(a).", "ur11(_0) "},
    };
    for (const CASE& c : cases) {
        std::string program = std::string("upa { ") + c.parent + " } upb : upa { " + c.child + " }";
        PARSE_RESULT r = parseProgramText(program);
        ASSERT_EQ(r.err, "") << program;
        EXPECT_EQ(markedInFirstObject(), c.marked) << program;
    }
}
