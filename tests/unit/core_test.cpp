// Terms, predicates and atoms: interning, order, printing.
#include <gtest/gtest.h>

#include <sstream>

#include "core/atom.h"
#include "core/gatom.h"

namespace {

// Checks the value types terms and atoms are built on: how they compare, how they print, and how
// interning gives equal ground atoms one index. The tests share process-wide tables, so
// expectations are relative or use names of their own. Printed forms go through show, which
// streams an atom into a string.
std::string show(const ATOM& a)
{
    std::ostringstream s;
    s << a;
    return s.str();
}

TEST(Terms, ConstantsOrderByFirstInterning)
{
    // Declarators initialise left to right, so b is interned first and compares lower, against
    // alphabetical order.
    TERM b = TERM::constant("core_test_b"), a = TERM::constant("core_test_a");
    EXPECT_LT(b, a);
    EXPECT_NE(TERM::constant("x"), TERM::constant("\"x\""));
}

TEST(Terms, IntegersOrderNumericallyAndKindsInOrder)
{
    TERM ten = TERM::integer(10), two = TERM::integer(2);
    EXPECT_LT(two, ten);
    EXPECT_LT(TERM::variable(5), TERM::constant("c"));
    EXPECT_LT(TERM::constant("c"), two);
    EXPECT_LT(two, TERM::null());
    EXPECT_EQ(TERM::integer(7), TERM::integer(7));
}

TEST(Atoms, PrintAndOrder)
{
    registerBuiltins();
    TERMS args{TERM::constant("a"), TERM::variable(0), TERM::integer(3)};
    ATOM p("core_p", &args, PREDICATE_NAMES::UNDEF);
    EXPECT_EQ(show(p), "core_p(a,_0,3)");
    ATOM q("core_q", nullptr, PREDICATE_NAMES::UNDEF);
    EXPECT_EQ(show(q), "core_q");
    // Compared as text, 10 would precede 2.
    TERMS two{TERM::integer(2)}, ten{TERM::integer(10)};
    EXPECT_LT(ATOM("core_r", &two, PREDICATE_NAMES::UNDEF), ATOM("core_r", &ten, PREDICATE_NAMES::UNDEF));
}

TEST(Atoms, InternalNamesAreHidden)
{
    EXPECT_TRUE(isInternalName("aux#x"));
    EXPECT_TRUE(isInternalName("#query"));
    EXPECT_TRUE(isInternalName("__x"));
    EXPECT_TRUE(isInternalName("\"_x\""));
    EXPECT_FALSE(isInternalName("p"));
}

TEST(GroundAtoms, InterningIsDenseAndStable)
{
    TERMS args{TERM::constant("g")};
    ATOM a("core_ga", &args, PREDICATE_NAMES::UNDEF);
    // Earlier tests may have interned atoms, so the new index is checked against the size read
    // here, not against 0.
    unsigned before = GATOM::size();
    GATOM g1(a), g2(a);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(g1.getIndex(), before);
    EXPECT_EQ(GATOM::size(), before + 1);
    EXPECT_EQ(show(g1.getTheRealOne()), "core_ga(g)");
}

}  // namespace
