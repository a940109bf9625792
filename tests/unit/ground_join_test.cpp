// The grounder's joins (indexes, backjumping, body reordering at every
// level) against a nested-loop join: random small stratified programs over
// a few constants, whose least model grounding decides alone, evaluated a
// second time by trying every assignment of every rule's variables.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/options.h"
#include "core/atomset.h"
#include "core/program.h"
#include "depgraph/depgraph.h"
#include "grounding/grounding.h"
#include "parser/parser.h"
#include "process_state.h"

namespace {

// Each round draws a program as a PROGRAM_SHAPE and sends it down two separate paths. One prints
// the shape as program text, which the parser and GROUNDING turn into atoms in EDB and
// I.trueAtoms; the other evaluates the shape directly, without parsing. Both end in a set of atom
// texts, so the comparison also relies on printArgs writing arguments exactly as ATOM's output
// operator does. The generator keeps rules safe and negation stratified, so one model is expected
// whatever the reordering level.
constexpr int DOMAIN_SIZE = 4;  // the constants 0..3

// Predicates by stratum: two of facts, then one derived predicate per
// stratum. A rule may read its own stratum and those below positively,
// only those below negatively.
struct PREDICATE {
    const char* name;
    unsigned arity;
    unsigned stratum;
};
// Order matters: indexes below FACT_PREDICATES are drawn as facts, the next three as rule heads.
// Another derived predicate needs a wider head draw, and a fourth stratum a longer loop in
// nestedLoopModel.
const PREDICATE Predicates[] = {{"gj_e", 1, 0}, {"gj_f", 2, 0}, {"gj_p", 1, 1}, {"gj_q", 2, 2}, {"gj_r", 2, 3}};
constexpr unsigned FACT_PREDICATES = 2;

// An argument is a variable (0..3) or a constant (value - 10).
struct LITERAL_SHAPE {
    unsigned predicate;
    std::vector<int> args;
    bool negative = false;
};
struct COMPARISON {
    int left, right;  // variables
    const char* op;   // "<" or "!="
};
struct RULE_SHAPE {
    LITERAL_SHAPE head;
    std::vector<LITERAL_SHAPE> body;
    std::vector<COMPARISON> comparisons;
};
struct PROGRAM_SHAPE {
    // Plain values, not encoded arguments: 2 here is the constant 2, while in a rule's args 2 is
    // variable Z and the constant 2 is -8.
    std::vector<std::pair<unsigned, std::vector<int>>> facts;
    std::vector<RULE_SHAPE> rules;
};

bool isVariable(int arg) { return arg >= 0; }
// Maps 0..3 to -10..-7, clear of the variable numbers: 2 becomes -8, and constantValue(-8) gives 2
// back.
int constantArg(int value) { return value - 10; }
int constantValue(int arg) { return arg + 10; }

PROGRAM_SHAPE randomProgram(std::mt19937& rng)
{
    // The standard fixes the output of mt19937 but not that of its distributions, so the plain
    // remainder draws the same programs with every library.
    auto below = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    PROGRAM_SHAPE p;
    for (unsigned f = 0, n = 3 + below(8); f < n; ++f) {
        unsigned pred = below(FACT_PREDICATES);
        std::vector<int> args;
        for (unsigned i = 0; i < Predicates[pred].arity; ++i) args.push_back(static_cast<int>(below(DOMAIN_SIZE)));
        p.facts.emplace_back(pred, args);
    }
    for (unsigned r = 0, n = 2 + below(5); r < n; ++r) {
        RULE_SHAPE rule;
        unsigned head = FACT_PREDICATES + below(3);
        unsigned stratum = Predicates[head].stratum;
        std::set<int> bound;
        auto literal = [&](unsigned maxStratum) {
            std::vector<unsigned> candidates;
            for (unsigned q = 0; q < std::size(Predicates); ++q)
                if (Predicates[q].stratum <= maxStratum) candidates.push_back(q);
            LITERAL_SHAPE l;
            l.predicate = candidates[below(static_cast<unsigned>(candidates.size()))];
            for (unsigned i = 0; i < Predicates[l.predicate].arity; ++i)
                l.args.push_back(below(5) == 0 ? constantArg(static_cast<int>(below(DOMAIN_SIZE)))
                                               : static_cast<int>(below(4)));
            return l;
        };
        // Candidates include the head's own stratum, so recursive rules arise. Only these positive
        // literals bind variables; everything added later draws from them.
        for (unsigned b = 0, m = 1 + below(3); b < m; ++b) {
            LITERAL_SHAPE l = literal(stratum);
            for (int a : l.args)
                if (isVariable(a)) bound.insert(a);
            rule.body.push_back(l);
        }
        if (bound.empty()) continue;  // no variable to build a safe head from
        std::vector<int> vars(bound.begin(), bound.end());
        auto boundVar = [&] { return vars[below(static_cast<unsigned>(vars.size()))]; };
        // Reading at most stratum - 1 keeps negation off the recursion. Variables are replaced by
        // bound ones, since a variable occurring only under "not" would make the rule unsafe.
        if (stratum > 1 && below(2) == 0) {
            LITERAL_SHAPE l = literal(stratum - 1);
            for (int& a : l.args)
                if (isVariable(a)) a = boundVar();
            l.negative = true;
            rule.body.push_back(l);
        }
        // Both sides may be the same variable; X < X and X != X never hold, so such a rule must
        // derive nothing on either path.
        if (below(3) == 0) rule.comparisons.push_back({boundVar(), boundVar(), below(2) ? "<" : "!="});
        rule.head.predicate = head;
        for (unsigned i = 0; i < Predicates[head].arity; ++i) rule.head.args.push_back(boundVar());
        p.rules.push_back(rule);
    }
    return p;
}

// With variables set, args are encoded: {1, -8} prints as (Y,2). Without it they are plain values:
// {1, 2} prints as (1,2).
void printArgs(std::ostream& out, const std::vector<int>& args, bool variables)
{
    out << '(';
    for (size_t i = 0; i < args.size(); ++i) {
        out << (i ? "," : "");
        if (variables && isVariable(args[i])) out << "XYZW"[args[i]];
        else out << (variables ? constantValue(args[i]) : args[i]);
    }
    out << ')';
}

std::string programText(const PROGRAM_SHAPE& p)
{
    std::ostringstream out;
    for (const auto& [pred, args] : p.facts) {
        out << Predicates[pred].name;
        printArgs(out, args, false);
        out << ".\n";
    }
    for (const RULE_SHAPE& r : p.rules) {
        out << Predicates[r.head.predicate].name;
        printArgs(out, r.head.args, true);
        out << " :- ";
        for (size_t i = 0; i < r.body.size(); ++i) {
            out << (i ? ", " : "") << (r.body[i].negative ? "not " : "") << Predicates[r.body[i].predicate].name;
            printArgs(out, r.body[i].args, true);
        }
        for (const COMPARISON& c : r.comparisons) out << ", " << "XYZW"[c.left] << ' ' << c.op << ' ' << "XYZW"[c.right];
        out << ".\n";
    }
    return out.str();
}

// The least model, stratum by stratum, by trying every assignment.
std::set<std::string> nestedLoopModel(const PROGRAM_SHAPE& p)
{
    std::set<std::pair<unsigned, std::vector<int>>> model(p.facts.begin(), p.facts.end());
    auto value = [](int arg, const int* assignment) { return isVariable(arg) ? assignment[arg] : constantValue(arg); };
    // A stratum is finished before the next starts, so a negated atom missing from the model is
    // missing for good when it is tested.
    for (unsigned stratum = 1; stratum <= 3; ++stratum) {
        // Repeats until a full pass adds nothing, as recursive rules need. New atoms are visible
        // at once within a pass; the result is the same, because a stratum reads itself only
        // positively.
        for (bool changed = true; changed;) {
            changed = false;
            for (const RULE_SHAPE& r : p.rules) {
                if (Predicates[r.head.predicate].stratum != stratum) continue;
                int assignment[4];
                for (int code = 0; code < DOMAIN_SIZE * DOMAIN_SIZE * DOMAIN_SIZE * DOMAIN_SIZE; ++code) {
                    // Reads code as four base-4 digits, lowest first: 27 gives X=3, Y=2, Z=1, W=0.
                    // Variables the rule does not use merely repeat the same head, which the set
                    // absorbs.
                    for (int v = 0, c = code; v < 4; ++v, c /= DOMAIN_SIZE) assignment[v] = c % DOMAIN_SIZE;
                    bool holds = true;
                    for (const LITERAL_SHAPE& l : r.body) {
                        std::vector<int> args;
                        for (int a : l.args) args.push_back(value(a, assignment));
                        // count is 0 or 1, so a positive literal fails on 0 and a negative one on
                        // 1.
                        holds = holds && model.count({l.predicate, args}) != (l.negative ? 1u : 0u);
                    }
                    for (const COMPARISON& c : r.comparisons) {
                        int x = assignment[c.left], y = assignment[c.right];
                        holds = holds && (c.op[0] == '<' ? x < y : x != y);
                    }
                    if (!holds) continue;
                    std::vector<int> args;
                    for (int a : r.head.args) args.push_back(value(a, assignment));
                    changed |= model.insert({r.head.predicate, args}).second;
                }
            }
        }
    }
    std::set<std::string> atoms;
    for (const auto& [pred, args] : model) {
        std::ostringstream text;
        text << Predicates[pred].name;
        printArgs(text, args, false);
        atoms.insert(text.str());
    }
    return atoms;
}

// Facts and the atoms grounding decided true; the whole model, since a
// stratified program leaves no rule behind.
std::set<std::string> groundedModel(const std::string& text, unsigned reorder, bool& leftRules)
{
    ResetProcessState();
    OptionGroundingReorder = static_cast<int>(reorder);
    ParserStateInternal = false;
    parser_file = "join.lp";
    parser_line = 1;
    std::istringstream in(text);
    ParseMainInput(in);
    ParserStateInternal = true;
    // EXPECT and not ASSERT, which gtest allows only in functions returning void.
    EXPECT_EQ(parser_errors, 0u) << text;
    NONGROUND_DEPGRAPH graph(IDB, nullptr, DG_BY_PREDICATE | DG_SPECIAL_ORDERING);
    // Declared before grounding, which holds a pointer to it, and so destroyed after it.
    GROUNDING grounding(&graph, false);
    grounding.init();
    bool error = false;
    grounding.Ground(error);
    EXPECT_FALSE(error) << text;
    leftRules = !GroundIDB.empty();
    std::set<std::string> atoms;
    auto add = [&](const ATOM& a) {
        std::ostringstream s;
        s << a;
        atoms.insert(s.str());
    };
    EDB.forEach(add);
    I.trueAtoms.forEach(add);
    return atoms;
}

TEST(GroundJoin, AgreesWithNestedLoopsOnRandomPrograms)
{
    // The fixed seed makes failures repeatable. One more or one fewer draw in randomProgram
    // changes every program after it.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        PROGRAM_SHAPE shape = randomProgram(rng);
        std::string text = programText(shape);
        std::set<std::string> expected = nestedLoopModel(shape);
        for (unsigned reorder : {0u, 1u, 2u}) {
            bool leftRules = false;
            EXPECT_EQ(groundedModel(text, reorder, leftRules), expected) << "-OGo" << reorder << "\n" << text;
            EXPECT_FALSE(leftRules) << text;
        }
    }
}

}  // namespace
