// Drawing the programs with weak constraints: a propositional shape (read
// by the propositional grounder) and a shape with variables (weights and
// levels taken from facts, weak constraints violated by facts alone,
// repeated weak constraints), with ties, fractional weights, gaps between
// levels and level numbers far above the others.
#include "weak_programs.h"

#include <algorithm>

namespace {

// Numbering starts at 0, so a program with 4 atoms draws from a0 to a3.
std::string atomName(int i) { return "a" + std::to_string(i); }

// An empty list gives an empty string, and propositional() recognises a rule without a body by
// that.
std::string joined(const std::vector<std::string>& items, const char* separator)
{
    std::string s;
    for (size_t i = 0; i < items.size(); ++i) s += (i ? separator : "") + items[i];
    return s;
}

}  // namespace

// Unsigned multiplication wraps modulo 2^64 and the multiplier is odd, so two different seeds
// never start the engine from the same value. A scale below 1 counts as 1, because a zero would
// leave pick() with ranges such as 0 to -1.
WEAK_PROGRAM_GENERATOR::WEAK_PROGRAM_GENERATOR(uint64_t seed, int s)
    : rng(seed * 0xD1B54A32D192ED03ull + 777), scale(s < 1 ? 1 : s)
{
}

// Has to run after generate() has reset the program, since the reset would wipe program.levels,
// and before anything calls level(). Four draws in ten give the single level 1. Each list is
// written in ascending order, which the levels field promises to its readers.
void WEAK_PROGRAM_GENERATOR::chooseLevels()
{
    switch (pick(0, 9)) {
    case 0: case 1: case 2: case 3: levelChoices = {1}; break;
    case 4: case 5: levelChoices = {1, 2}; break;
    case 6: levelChoices = {1, 2, 3}; break;
    case 7: levelChoices = {1, 3}; break;
    case 8: levelChoices = {2, 150}; break;
    default: levelChoices = {1, 999999999}; break;
    }
    program.levels = levelChoices;
}

uint64_t WEAK_PROGRAM_GENERATOR::level() { return levelChoices[pick(0, static_cast<int>(levelChoices.size()) - 1)]; }

// Small weights tie often; fractional ones test the thousandths.
WEAK_PROGRAM_GENERATOR::WEIGHT WEAK_PROGRAM_GENERATOR::constantWeight()
{
    // The two tables run in parallel: one index gives one weight, in our notation and in
    // thousandths, such as 2.125 and 2125. "1" stands twice so that it is drawn twice as often. A
    // new entry must go into both tables at the same place, and the range of the pick below must
    // grow with them.
    static const char* const ours[] = {"1", "1", "2", "3", "0.5", "1.5", "0.25", "0.001", "2.125", "0"};
    static const char* const peer[] = {"1000", "1000", "2000", "3000", "500", "1500", "250", "1", "2125", "0"};
    int i = pick(0, 9);
    return WEIGHT{ours[i], peer[i]};
}

void WEAK_PROGRAM_GENERATOR::both(const std::string& ours, const std::string& peer)
{
    program.ours += ours + "\n";
    program.peer += peer + "\n";
}

// peerBody defaults to the same text as ours (it differs only for `v`).
void WEAK_PROGRAM_GENERATOR::weak(const std::string& body, const std::vector<std::string>& variables,
                                  const WEIGHT& weight, const std::string& levelOurs, const std::string& levelPeer,
                                  const std::string& peerBody)
{
    const std::string& pb = peerBody.empty() ? body : peerBody;
    // The running number keeps equal tuples of different statements apart, as the peer would
    // otherwise count them once. The third statement with body in(X), weight 0.5 and level 2
    // becomes ":~ in(X). [0.5:2]" for us and ":~ in(X). [500@2,3,X]" for the peer.
    std::string tuple = std::to_string(++statements);
    for (const std::string& v : variables) tuple += "," + v;
    both(":~ " + body + ". [" + weight.ours + ":" + levelOurs + "]",
         ":~ " + pb + ". [" + weight.peer + "@" + levelPeer + "," + tuple + "]");
    if (!program.peerCostElements.empty()) program.peerCostElements += "; ";
    // The element leaves out the level: the example with weight 500 and tuple 3,X adds "500,3,X :
    // in(X)".
    program.peerCostElements += weight.peer + "," + tuple + " : " + pb;
}

void WEAK_PROGRAM_GENERATOR::propositional()
{
    int atoms = pick(4, 8) * scale;
    auto literal = [&](bool allowNegative) {
        std::string a = atomName(pick(0, atoms - 1));
        return allowNegative && chance(0.35) ? "not " + a : a;
    };
    // Duplicates are dropped after sorting, so the body can be shorter than the number drawn. It
    // is empty only when lo is 0 and 0 was drawn.
    auto body = [&](int lo, int hi) {
        std::vector<std::string> items;
        int n = pick(lo, hi);
        for (int i = 0; i < n; ++i) items.push_back(literal(true));
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
        return joined(items, ", ");
    };
    for (int i = pick(0, 2); i > 0; --i) {
        std::string fact = atomName(pick(0, atoms - 1)) + ".";
        both(fact, fact);
    }
    for (int i = pick(2, 6) * scale; i > 0; --i) {
        // Kinds 0 to 4 give a disjunctive rule, 5 to 8 a rule with one head atom and 9 a
        // constraint. Only kinds 0 to 3 may have an empty body, which makes the rule a disjunctive
        // fact.
        int kind = pick(0, 9);
        std::string b = body(kind < 4 ? 0 : 1, 3);
        std::string tail = b.empty() ? "." : " :- " + b + ".";
        if (kind < 5) {
            std::vector<std::string> head;
            for (int h = pick(2, 3); h > 0; --h) head.push_back(atomName(pick(0, atoms - 1)));
            std::sort(head.begin(), head.end());
            // Drawing the same atom twice shrinks the head, possibly to a single atom.
            head.erase(std::unique(head.begin(), head.end()), head.end());
            both(joined(head, " v ") + tail, joined(head, " ; ") + tail);
        } else if (kind < 9) {
            std::string h = atomName(pick(0, atoms - 1));
            both(h + tail, h + tail);
        } else if (!b.empty()) {
            both(":- " + b + ".", ":- " + b + ".");
        }
    }
    std::string last;
    for (int i = pick(2, 7) * scale; i > 0; --i) {
        // A repeated weak constraint counts twice.
        std::string b = !last.empty() && chance(0.15) ? last : body(1, 3);
        // Only the body is carried over; weight and level are drawn afresh for a repetition too.
        last = b;
        std::string l = std::to_string(level());
        weak(b, {}, constantWeight(), l, l);
    }
}

void WEAK_PROGRAM_GENERATOR::withVariables()
{
    int n = pick(3, 5) * scale;
    for (int i = 1; i <= n; ++i) {
        std::string d = "d(" + std::to_string(i) + ").";
        std::string w = "w(" + std::to_string(i) + "," + std::to_string(pick(0, 3)) + ").";
        // The level comes from level(), so a weak constraint that reads L from lv stays within
        // program.levels.
        std::string lv = "lv(" + std::to_string(i) + "," + std::to_string(level()) + ").";
        both(d, d);
        both(w, w);
        both(lv, lv);
        for (int j = 1; j <= n; ++j) {
            if (i == j || !chance(0.3)) continue;
            std::string e = "e(" + std::to_string(i) + "," + std::to_string(j) + ").";
            both(e, e);
        }
    }
    // The flags record which optional predicates get a rule here; the templates below use them to
    // avoid bodies over a predicate that has none.
    bool mid = chance(0.3), r = chance(0.6), s = chance(0.4), t = chance(0.4);
    if (mid) both("in(X) v out(X) v mid(X) :- d(X).", "in(X) ; out(X) ; mid(X) :- d(X).");
    else both("in(X) v out(X) :- d(X).", "in(X) ; out(X) :- d(X).");
    if (r) both("r(X) :- in(X), e(X,Y), in(Y).", "r(X) :- in(X), e(X,Y), in(Y).");
    if (s) both("s(X) :- d(X), not r(X).", "s(X) :- d(X), not r(X).");
    if (t) both("t(X) :- out(X), e(Y,X), in(Y).", "t(X) :- out(X), e(Y,X), in(Y).");
    if (chance(0.3)) both(":- in(X), in(Y), e(X,Y), X < Y.", ":- in(X), in(Y), e(X,Y), X < Y.");

    struct TEMPLATE {
        std::string body;
        std::vector<std::string> variables;
        bool usable;
    };
    const std::vector<TEMPLATE> templates = {
        {"in(X)", {"X"}, true},
        {"out(X)", {"X"}, true},
        {"in(X), e(X,Y), in(Y)", {"X", "Y"}, true},
        {"in(X), out(Y), X < Y", {"X", "Y"}, true},
        {"d(X), not in(X)", {"X"}, true},
        {"e(X,Y)", {"X", "Y"}, true},  // violated by the facts alone
        {"mid(X)", {"X"}, mid},
        {"r(X)", {"X"}, r},
        {"s(X), not out(X)", {"X"}, s},
        {"t(X), not r(X)", {"X"}, t && r},
    };
    int previous = -1;
    for (int i = pick(2, 6); i > 0; --i) {
        // The two numbers past the last template select the weak constraints that read their
        // weight or their level from facts. With ten templates these are kinds 10 and 11.
        int kind = pick(0, static_cast<int>(templates.size()) + 1);
        std::string l = std::to_string(level());
        if (kind == static_cast<int>(templates.size())) {
            weak("out(X), w(X,W)", {"X", "W"}, WEIGHT{"W", "W*1000"}, l, l);  // weight from the facts
        } else if (kind == static_cast<int>(templates.size()) + 1) {
            weak("in(X), lv(X,L)", {"X", "L"}, constantWeight(), "L", "L");  // level from the facts
        } else {
            if (previous >= 0 && chance(0.15)) kind = previous;  // the same weak constraint again
            // The fallback to in(X) comes before previous is set, so a later repetition picks a
            // usable template.
            if (!templates[kind].usable) kind = 0;
            previous = kind;
            weak(templates[kind].body, templates[kind].variables, constantWeight(), l, l);
        }
    }
}

WEAK_PROGRAM WEAK_PROGRAM_GENERATOR::generate()
{
    // Text, levels and numbering start afresh on each call while the random engine runs on, so
    // successive calls continue one sequence of draws.
    program = WEAK_PROGRAM();
    statements = 0;
    chooseLevels();
    if (chance(0.4)) propositional();
    else withVariables();
    // The peer pays 1 at every level, so that each level shows in its
    // optimisation values, in descending order of level.
    for (uint64_t l : program.levels) program.peer += ":~ #true. [1@" + std::to_string(l) + ",level]\n";
    return program;
}
