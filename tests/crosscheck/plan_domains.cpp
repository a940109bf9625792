// Random planning domains and their brute-force answers; see plan_domains.h.
// The planner below shares nothing with Kelto: it reads the laws directly.
#include "plan_domains.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace {

// A cost of 0 is not compared: grounding may decide the program alone,
// and then the plan is printed without cost.
std::string canonicalPlan(std::string line)
{
    // The suffix has nine characters, and its two leading spaces keep it from matching a larger
    // cost: the last nine characters of "  COST: 10" are " COST: 10", so that line stays whole.
    // The newline makes the result equal to a block as the runner builds it.
    if (line.size() >= 9 && line.compare(line.size() - 9, 9, "  COST: 0") == 0) line.resize(line.size() - 9);
    return line + "\n";
}

// The lowest bit of an atom is its sign and the rest its fluent: atom 4 gives "f2" and atom 5
// gives "-f2". Flipping that bit with ^ 1 therefore yields the complementary literal, which the
// generator and the planner both rely on.
std::string fluentText(int atom) { return (atom % 2 ? "-f" : "f") + std::to_string(atom / 2); }
std::string actionText(int action) { return "a" + std::to_string(action); }

// Both loops share one separator, so a comma also joins the last action to the first fluent
// literal. Two empty lists write nothing, so callers print " if " or " after " only once they know
// there is something to follow.
void writeLits(std::ostream& out, const std::vector<PLit>& fluents, const std::vector<ALit>& actions)
{
    const char* separator = "";
    for (const ALit& a : actions) {
        out << separator << (a.naf ? "not " : "") << actionText(a.action);
        separator = ", ";
    }
    for (const PLit& l : fluents) {
        out << separator << (l.naf ? "not " : "") << fluentText(l.atom);
        separator = ", ";
    }
}

// One engine feeds every draw, so a domain depends on its seed and on the exact sequence of calls.
// Adding, removing or reordering a draw changes the domains of existing seeds. The standard fixes
// the output of mt19937_64 but not that of the distributions, so another standard library may give
// other domains for the same seed.
class Random {
public:
    explicit Random(uint64_t seed) : engine(seed) {}
    // n must be at least 1, as the distribution needs a non-empty range; the result lies in 0 to n
    // - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(engine) < p; }

private:
    std::mt19937_64 engine;
};

// Draws are independent, so the list may repeat a literal or hold both f and -f. The naf argument
// is the probability of "not" for each literal.
std::vector<PLit> randomLits(Random& r, int fluents, int count, double naf)
{
    std::vector<PLit> lits;
    for (int i = 0; i < count; ++i) lits.push_back({r.below(2 * fluents), r.chance(naf)});
    return lits;
}

}  // namespace

// Writes the same laws that the planner reads directly from the structure, so the text and the
// planner's reading must keep the same meaning. A new kind of law needs a case here as well as in
// Planner.
std::string PlanDomain::text() const
{
    std::ostringstream out;
    out << "fluents:";
    for (int f = 0; f < fluents; ++f) out << " f" << f << ".";
    out << "\nactions:";
    for (int a = 0; a < actions; ++a) {
        out << " a" << a;
        if (!costs.empty()) out << " costs " << costs[a];
        out << ".";
    }
    for (bool initial : {true, false}) {
        // A section header is written only when something follows it. noConcurrency counts as
        // content of the "always" section alone, so that section appears even when no law belongs
        // to it.
        bool empty = initial || !noConcurrency;
        for (const PLaw& law : laws) empty = empty && law.initial != initial;
        if (empty) continue;
        out << (initial ? "\ninitially:\n" : "\nalways:\n");
        if (!initial && noConcurrency) out << "  noConcurrency.\n";
        for (const PLaw& law : laws) {
            if (law.initial != initial) continue;
            out << "  ";
            switch (law.kind) {
            case PLaw::CAUSED:
                // A negative head is the constraint form "caused false"; it must be tested before
                // fluentText, which expects a real atom.
                out << "caused " << (law.head < 0 ? "false" : fluentText(law.head));
                break;
            case PLaw::TOTAL:
                out << "total " << fluentText(law.head);
                break;
            // Inertial laws finish their own line, and the continue moves on to the next law, past
            // the shared if and after parts below.
            case PLaw::INERTIAL:
                out << "inertial " << fluentText(law.head) << ".\n";
                continue;
            case PLaw::EXECUTABLE:
                out << "executable " << actionText(law.action);
                break;
            case PLaw::NONEXECUTABLE:
                out << "nonexecutable " << actionText(law.action);
                break;
            // The condition of a forbidden law follows the keyword directly without "if", so this
            // case also writes its whole line itself.
            case PLaw::FORBIDDEN:
                out << "forbidden ";
                writeLits(out, law.ifPart, {});
                if (law.hasAfter()) {
                    out << " after ";
                    writeLits(out, law.afterFluents, law.afterActions);
                }
                out << ".\n";
                continue;
            }
            if (!law.ifPart.empty()) {
                out << " if ";
                writeLits(out, law.ifPart, {});
            }
            if (law.hasAfter()) {
                out << " after ";
                writeLits(out, law.afterFluents, law.afterActions);
            }
            out << ".\n";
        }
    }
    out << "\ngoal: ";
    writeLits(out, goal, {});
    out << " ? (" << length << ")\n";
    return out.str();
}

// Zero means no limit and is left out, so a domain with maxActions 2 and minActions 0 yields only
// " -planmaxactions=2". The leading space lets the result be appended to other options.
std::string PlanDomain::options() const
{
    std::string text;
    if (minActions) text += " -planminactions=" + std::to_string(minActions);
    if (maxActions) text += " -planmaxactions=" + std::to_string(maxActions);
    return text;
}

// Sizes stay tiny because the planner enumerates everything: 4 fluents make 8 atoms and so 256
// candidate states per layer, and 3 actions make 8 action sets per step.
PlanDomain randomPlanDomain(uint64_t seed)
{
    Random r(seed);
    PlanDomain d;
    d.fluents = 1 + r.below(4);
    d.actions = 1 + r.below(3);
    // Length 0 is kept as a rare case: the plan is then empty and the goal is tested on the
    // initial states.
    d.length = r.chance(0.08) ? 0 : 1 + r.below(3);
    int nf = d.fluents;
    auto law = [&](PLaw::Kind kind, bool initial) {
        PLaw l;
        l.kind = kind;
        l.initial = initial;
        return l;
    };
    // The initial state: known, guessed, or unknown fluents.
    for (int f = 0; f < nf; ++f) {
        if (r.chance(0.4)) {
            PLaw l = law(PLaw::CAUSED, true);
            // Picks f or -f with equal chance. A fluent that gets neither this law nor a total law
            // may stay unknown, with neither literal in the state.
            l.head = 2 * f + r.below(2);
            if (r.chance(0.2)) l.ifPart = randomLits(r, nf, 1, 0.5);
            d.laws.push_back(l);
        } else if (r.chance(0.4)) {
            PLaw l = law(PLaw::TOTAL, true);
            // The positive atom is enough, since the planner derives the complementary head
            // itself.
            l.head = 2 * f;
            d.laws.push_back(l);
        }
    }
    if (r.chance(0.25)) {
        PLaw l = law(PLaw::FORBIDDEN, true);
        l.ifPart = randomLits(r, nf, 1 + r.below(2), 0.3);
        d.laws.push_back(l);
    }
    // Executability, sometimes conditional.
    for (int a = 0; a < d.actions; ++a) {
        // With no executable law the action can never be part of a trajectory, though other laws
        // may still mention it.
        int laws = r.chance(0.1) ? 0 : 1 + r.below(2);
        for (int i = 0; i < laws; ++i) {
            PLaw l = law(PLaw::EXECUTABLE, false);
            l.action = a;
            if (r.chance(0.5)) l.ifPart = randomLits(r, nf, 1 + r.below(2), 0.4);
            d.laws.push_back(l);
        }
    }
    // Effects of actions.
    int effects = 1 + r.below(nf + 2);
    for (int i = 0; i < effects; ++i) {
        PLaw l = law(PLaw::CAUSED, false);
        l.head = r.below(2 * nf);
        l.afterActions.push_back({r.below(d.actions), r.chance(0.1)});
        if (r.chance(0.4)) l.afterFluents = randomLits(r, nf, 1, 0.3);
        if (r.chance(0.25)) l.ifPart = randomLits(r, nf, 1, 0.5);
        d.laws.push_back(l);
    }
    // Each literal is drawn separately, so f may be inertial while -f is not, and a fluent can
    // then lose its value in one direction only.
    for (int atom = 0; atom < 2 * nf; ++atom) {
        if (!r.chance(0.65)) continue;
        PLaw l = law(PLaw::INERTIAL, false);
        l.head = atom;
        d.laws.push_back(l);
    }
    // Static laws, guesses and defaults.
    for (int i = r.below(3); i > 0; --i) {
        PLaw l = law(PLaw::CAUSED, false);
        l.head = r.below(2 * nf);
        l.ifPart = randomLits(r, nf, 1 + r.below(2), 0.4);
        d.laws.push_back(l);
    }
    if (r.chance(0.15)) {
        PLaw l = law(PLaw::TOTAL, false);
        // Doubling the fluent index gives its positive atom, as for the initial total laws.
        l.head = 2 * r.below(nf);
        if (r.chance(0.5)) l.ifPart = randomLits(r, nf, 1, 0.3);
        if (r.chance(0.6)) l.afterActions.push_back({r.below(d.actions), false});
        d.laws.push_back(l);
    }
    if (r.chance(0.1)) {
        // default l: caused l if not -l.
        PLaw l = law(PLaw::CAUSED, false);
        l.head = r.below(2 * nf);
        // For head 4 (f2) this adds "not" of atom 5 (-f2): f2 holds unless -f2 is derived.
        l.ifPart.push_back({l.head ^ 1, true});
        d.laws.push_back(l);
    }
    // Failures and constraints.
    for (int i = r.below(3); i > 0; --i) {
        PLaw l = law(PLaw::NONEXECUTABLE, false);
        l.action = r.below(d.actions);
        l.ifPart = randomLits(r, nf, 1, 0.3);
        d.laws.push_back(l);
    }
    if (r.chance(0.3)) {
        PLaw l = law(PLaw::FORBIDDEN, false);
        l.ifPart = randomLits(r, nf, 1 + r.below(2), 0.3);
        if (r.chance(0.5)) l.afterFluents = randomLits(r, nf, 1, 0.3);
        if (r.chance(0.4)) l.afterActions.push_back({r.below(d.actions), r.chance(0.2)});
        d.laws.push_back(l);
    }
    if (r.chance(0.2)) {
        // The head keeps its default of -1, which makes this a constraint. With an empty if-part
        // it is judged in stepFails, not in transitionViolates.
        PLaw l = law(PLaw::CAUSED, false);  // caused false after C
        l.afterActions.push_back({r.below(d.actions), false});
        l.afterFluents = randomLits(r, nf, 1, 0.3);
        d.laws.push_back(l);
    }
    d.goal = randomLits(r, nf, 1 + r.below(2), 0.2);
    // The first goal literal is made positive; a second one may still be negated.
    if (d.goal[0].naf) d.goal[0].naf = false;
    // The two ways of limiting actions exclude each other here. minActions becomes 0 or 1, so it
    // never exceeds the maximum of 2.
    if (r.chance(0.35)) d.noConcurrency = true;
    else if (r.chance(0.12)) d.maxActions = 2, d.minActions = r.below(2);
    if (r.chance(0.3))
        for (int a = 0; a < d.actions; ++a) d.costs.push_back(r.below(4));
    return d;
}

// ---------------------------------------------------------------------------
// The brute-force planner.

namespace {

using STATE = uint32_t;  // bit 2f: f, bit 2f+1: -f
using ACTIONS = uint32_t;

// One law that applies at the current step, reduced to masks over the new state: if all of pos and
// none of neg hold, at least one head must hold.
struct LayerRule {
    std::vector<int> heads;
    STATE pos = 0, neg = 0;
};

// A literal fails when its bit equals naf: a plain literal with bit 0, or a "not" literal with bit
// 1. An empty list holds, so laws without conditions apply unconditionally.
bool holds(const std::vector<PLit>& lits, STATE s)
{
    for (const PLit& l : lits)
        if (((s >> l.atom) & 1) == l.naf) return false;
    return true;
}

// Action literals: positive ones against the actions that happen, negated
// ones against `negatedAgainst` (the same set, except in the security
// check, where a planned action counts as done for "not").
bool actionsHold(const std::vector<ALit>& lits, ACTIONS happen, ACTIONS negatedAgainst)
{
    // If a0 and a1 are planned but only a0 can be done, "a1" fails because it did not happen, and
    // "not a1" fails too because it was planned.
    for (const ALit& a : lits) {
        bool in = ((a.naf ? negatedAgainst : happen) >> a.action) & 1;
        if (in == a.naf) return false;
    }
    return true;
}

// Enumerates trajectories first, then tests the distinct plans among them. Both searches build
// successor states with layer() but treat constraints differently: trajectories() cuts a branch
// that breaks one, while counterexample() records it and goes on.
class Planner {
public:
    explicit Planner(const PlanDomain& d) : d(d), atoms(2 * d.fluents) {}

    PlanAnswers solve();

private:
    struct Step {
        STATE s;
        ACTIONS a;
    };

    // The state layers at time t after (s, happen): answer sets of the
    // laws that apply, by the reduct and minimality.
    bool applies(const PLaw& law, int t, STATE s, ACTIONS happen, ACTIONS negatedAgainst) const
    {
        // Only the part of a law that looks back is tested here; the if-part speaks about the new
        // state and is left to the callers. Inertia needs the literal in the previous state, so it
        // has no effect at time 0. Laws of the "always" section without an after-part apply at
        // time 0 too.
        if (law.kind == PLaw::INERTIAL) return t > 0 && ((s >> law.head) & 1);
        if (law.initial) return t == 0;
        if (!law.hasAfter()) return true;
        return t > 0 && holds(law.afterFluents, s) && actionsHold(law.afterActions, happen, negatedAgainst);
    }

    // "caused l if not l, B" is the constraint "not l, B" (grounding makes
    // it one, and the security check then treats it as a constraint).
    static bool selfNegating(const PLaw& law)
    {
        // "caused f0 if not f0" qualifies, but the default "caused f0 if not -f0" does not,
        // because its negated atom differs from the head.
        if (law.kind != PLaw::CAUSED || law.head < 0) return false;
        for (const PLit& l : law.ifPart)
            if (l.naf && l.atom == law.head) return true;
        return false;
    }

    bool selfNegatingViolated(int t, STATE s, ACTIONS happen, ACTIONS negatedAgainst, STATE next) const
    {
        for (const PLaw& law : d.laws)
            if (selfNegating(law) && applies(law, t, s, happen, negatedAgainst) && holds(law.ifPart, next)) return true;
        return false;
    }

    // Returns each candidate that satisfies the rules and has no proper subset satisfying the
    // reduct taken with respect to it. Here f and -f are unrelated atoms, so a result may contain
    // both; the callers test consistency. At t = 0 the values of s and the action sets have no
    // influence, which is why zeros are passed for the initial state.
    std::vector<STATE> layer(int t, STATE s, ACTIONS happen, ACTIONS negatedAgainst) const
    {
        std::vector<LayerRule> rules;
        for (const PLaw& law : d.laws) {
            if (law.kind != PLaw::CAUSED && law.kind != PLaw::TOTAL && law.kind != PLaw::INERTIAL) continue;
            // These laws only exclude states and derive nothing. They are applied afterwards by
            // the constraint checks, so that the security check can tell a violation from the
            // absence of a successor.
            if (law.head < 0 || selfNegating(law)) continue;
            if (!applies(law, t, s, happen, negatedAgainst)) continue;
            LayerRule r;
            r.heads.push_back(law.head);
            if (law.kind == PLaw::TOTAL) r.heads.push_back(law.head ^ 1);
            // Inertia becomes "l if not its complement": with f0 true before, f0 persists unless
            // the new state contains -f0.
            if (law.kind == PLaw::INERTIAL) r.neg |= STATE(1) << (law.head ^ 1);
            for (const PLit& l : law.ifPart) (l.naf ? r.neg : r.pos) |= STATE(1) << l.atom;
            rules.push_back(r);
        }
        // Negated conditions are judged against reductOf and positive ones against candidate. With
        // both equal this tests an ordinary model; with a subset as candidate it tests the reduct
        // of the larger set.
        auto model = [&](STATE candidate, STATE reductOf) {
            for (const LayerRule& r : rules) {
                if (r.neg & reductOf) continue;
                if ((r.pos & candidate) != r.pos) continue;
                bool head = false;
                for (int h : r.heads) head = head || ((candidate >> h) & 1);
                if (!head) return false;
            }
            return true;
        };
        std::vector<STATE> answers;
        for (STATE c = 0; c < (STATE(1) << atoms); ++c) {
            if (!model(c, c)) continue;
            bool minimal = true;
            // Walks the proper subsets of c in descending order: for c = 5 they are 4, 1 and 0.
            // The empty set is tested before the break, which is needed because the next step from
            // 0 would wrap round to c. For c = 0 the only value is c itself, which is skipped, so
            // the empty state counts as minimal.
            for (STATE sub = (c - 1) & c; minimal; sub = (sub - 1) & c) {
                if (sub != c && model(sub, c)) minimal = false;
                if (sub == 0) break;
            }
            if (minimal) answers.push_back(c);
        }
        return answers;
    }

    bool consistent(STATE s) const
    {
        // The two bits of a fluent are adjacent, so the value 3 means that f and -f both hold.
        // Neither bit set is allowed and means unknown.
        for (int f = 0; f < d.fluents; ++f)
            if (((s >> (2 * f)) & 3) == 3) return false;
        return true;
    }

    ACTIONS executable(STATE s) const
    {
        // One matching law is enough to enable an action, and a law without an if-part enables it
        // in every state.
        ACTIONS a = 0;
        for (const PLaw& law : d.laws)
            if (law.kind == PLaw::EXECUTABLE && holds(law.ifPart, s)) a |= ACTIONS(1) << law.action;
        return a;
    }

    // Constraints on the initial state alone.
    bool initialAllowed(STATE s) const
    {
        // Constraints of both sections count at time 0. Those with an after-part are skipped since
        // no step comes before the initial state.
        if (!consistent(s) || selfNegatingViolated(0, 0, 0, 0, s)) return false;
        for (const PLaw& law : d.laws)
            if (isConstraint(law) && !law.hasAfter() && holds(law.ifPart, s)) return false;
        return true;
    }

    static bool isConstraint(const PLaw& law)
    {
        return law.kind == PLaw::FORBIDDEN || (law.kind == PLaw::CAUSED && law.head < 0);
    }

    // Failures of the step (s, happen): a nonexecutability law fires or a
    // "caused false after" law without if-part fires.
    bool stepFails(STATE s, ACTIONS happen, ACTIONS negatedAgainst) const
    {
        // The outcome depends only on the state before the step and the actions, so trajectories()
        // can drop an action set before computing any layer.
        for (const PLaw& law : d.laws) {
            if (law.kind == PLaw::NONEXECUTABLE && ((happen >> law.action) & 1) && holds(law.ifPart, s)) return true;
            if (isConstraint(law) && law.ifPart.empty() && law.hasAfter() && holds(law.afterFluents, s) &&
                actionsHold(law.afterActions, happen, negatedAgainst))
                return true;
        }
        return false;
    }

    // Constraints on the state reached by (s, happen): forbidden states
    // and constraints with if-part, and consistency.
    bool transitionViolates(int t, STATE s, ACTIONS happen, ACTIONS negatedAgainst, STATE next) const
    {
        // Here t is the time of s, so the new state is at t + 1. That value matters: with t = 0
        // the first step would be treated as the initial state and its after-parts ignored.
        if (!consistent(next) || selfNegatingViolated(t + 1, s, happen, negatedAgainst, next)) return true;
        for (const PLaw& law : d.laws) {
            // Laws of the initial section bind time 0 alone, and constraints without an if-part
            // are already handled by stepFails.
            if (!isConstraint(law) || law.initial || law.ifPart.empty()) continue;
            if (!holds(law.ifPart, next)) continue;
            if (!law.hasAfter()) return true;
            if (holds(law.afterFluents, s) && actionsHold(law.afterActions, happen, negatedAgainst)) return true;
        }
        return false;
    }

    bool countAllowed(ACTIONS a) const
    {
        unsigned n = __builtin_popcount(a);
        // noConcurrency takes effect only when neither limit is set. With minActions 1 and
        // maxActions 2, sets of one or two actions pass, while the empty set and sets of three do
        // not.
        if (d.noConcurrency && !d.minActions && !d.maxActions && n > 1) return false;
        if (d.minActions && n < d.minActions) return false;
        if (d.maxActions && n > d.maxActions) return false;
        return true;
    }

    std::vector<STATE> initialStates() const
    {
        std::vector<STATE> states;
        for (STATE s : layer(0, 0, 0, 0))
            if (initialAllowed(s)) states.push_back(s);
        return states;
    }

    // Every trajectory reaching the goal, as steps (the last with no actions).
    void trajectories(std::vector<Step>& path, std::vector<std::vector<Step>>& out) const
    {
        // The state is copied because push_back below may move the elements of path.
        STATE s = path.back().s;
        int t = static_cast<int>(path.size()) - 1;
        if (t == d.length) {
            if (holds(d.goal, s)) out.push_back(path);
            return;
        }
        ACTIONS exec = executable(s);
        for (ACTIONS a = 0; a < (ACTIONS(1) << d.actions); ++a) {
            if ((a & exec) != a || !countAllowed(a) || stepFails(s, a, a)) continue;
            for (STATE next : layer(t + 1, s, a, a)) {
                if (transitionViolates(t, s, a, a, next)) continue;
                // The action set is stored in the step it leaves from, and the new last step
                // starts with none. After pop_back the path ends at time t again, ready for the
                // next successor.
                path.back().a = a;
                path.push_back({next, 0});
                trajectories(path, out);
                path.pop_back();
            }
        }
    }

    // Some trajectory that follows the plan fails it: the check program
    // of method 1 (0) or 2 (1) has an answer set.
    bool counterexample(const std::vector<ACTIONS>& plan, int method, int t, STATE s, bool failed, bool violated) const
    {
        // Method 0 counts a failure, a violation or a missed goal as a counterexample. The method
        // 1 test reduces to: failed, or missed without a violation. A run that only breaks a
        // constraint is thus discarded there, so a plan secure by method 0 is also secure by
        // method 1.
        if (t == d.length) {
            bool missed = !holds(d.goal, s);
            if (method == 0) return failed || violated || missed;
            return (!violated || failed) && (failed || missed);
        }
        ACTIONS planned = plan[t];
        // Actions that cannot be executed are dropped but the run continues with the rest, marked
        // as failed. Negated action literals still see the full planned set. If a layer is empty
        // the branch ends without a counterexample, since only complete runs are judged.
        ACTIONS done = planned & executable(s);
        bool fails = failed || done != planned || stepFails(s, done, planned);
        for (STATE next : layer(t + 1, s, done, planned)) {
            bool violates = violated || transitionViolates(t, s, done, planned, next);
            if (counterexample(plan, method, t + 1, next, fails, violates)) return true;
        }
        return false;
    }

    bool secure(const std::vector<ACTIONS>& plan, int method) const
    {
        // Every allowed initial state is tried, not just the one from which the plan was found.
        for (STATE s : initialStates())
            if (counterexample(plan, method, 0, s, false, false)) return false;
        return true;
    }

    int cost(const std::vector<Step>& path) const
    {
        // The total depends on the actions alone, so trajectories with the same plan cost the
        // same. Without costs it is 0 for each of them.
        int total = 0;
        for (const Step& step : path)
            for (int a = 0; a < d.actions; ++a)
                if ((step.a >> a) & 1) total += d.costs.empty() ? 0 : d.costs[a];
        return total;
    }

    std::string actionsText(ACTIONS a) const
    {
        // A non-zero cost is attached to the action, as in "a0:3, a2" when a2 is free. Sorting
        // uses the complete item text, as the runner does with the printed lines.
        std::vector<std::string> items;
        for (int i = 0; i < d.actions; ++i)
            if ((a >> i) & 1)
                items.push_back(actionText(i) + (!d.costs.empty() && d.costs[i] ? ":" + std::to_string(d.costs[i]) : ""));
        if (items.empty()) return "(no action)";
        std::sort(items.begin(), items.end());
        std::string text;
        for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
        return text;
    }

    std::string stateText(STATE s) const
    {
        std::vector<std::string> items;
        for (int atom = 0; atom < atoms; ++atom)
            if ((s >> atom) & 1) items.push_back(fluentText(atom));
        // Text order differs from atom order: a state with f0 and -f1 becomes "-f1, f0", because
        // the minus sign sorts before letters.
        std::sort(items.begin(), items.end());
        std::string text;
        for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
        return text;
    }

    std::string planText(const std::vector<Step>& path, const char* prefix) const
    {
        std::string text = prefix;
        // The last step of a path carries no actions and is left out. For length 0 only the prefix
        // remains, followed by the cost if the domain has costs.
        for (int t = 0; t < d.length; ++t) text += (t ? "; " : "") + actionsText(path[t].a);
        if (!d.costs.empty()) text += "  COST: " + std::to_string(cost(path));
        return text;
    }

    const PlanDomain& d;
    int atoms;
};

PlanAnswers Planner::solve()
{
    std::vector<std::vector<Step>> all;
    for (STATE s : initialStates()) {
        std::vector<Step> path{{s, 0}};
        trajectories(path, all);
    }
    PlanAnswers answers;
    // The bound is only used inside loops over the trajectories, so an empty list simply leaves
    // all answers empty. Without costs every trajectory ties at 0 and is kept.
    int best = INT32_MAX;
    for (const auto& path : all) best = std::min(best, cost(path));
    for (const auto& path : all) {
        if (cost(path) != best) continue;
        std::string text;
        for (int t = 0; t <= d.length; ++t) {
            text += "STATE " + std::to_string(t) + ": " + stateText(path[t].s) + "\n";
            if (t < d.length) text += "ACTIONS: " + actionsText(path[t].a) + "\n";
        }
        answers.optimistic.push_back(text + canonicalPlan(planText(path, "PLAN: ")));
    }
    // Secure plans: the cheapest among the plans that pass each check.
    std::map<std::vector<ACTIONS>, const std::vector<Step>*> plans;
    // Trajectories that differ only in their states share one entry, and emplace keeps the first.
    // Any of them serves, as plan text and cost depend on the actions alone. The map points into
    // all, which must not change from here on.
    for (const auto& path : all) {
        std::vector<ACTIONS> plan;
        for (int t = 0; t < d.length; ++t) plan.push_back(path[t].a);
        plans.emplace(plan, &path);
    }
    // Filters before comparing costs: if the plan of cost 1 is rejected and one of cost 3 passes,
    // the latter is reported. accept returns the prefix to print, or a null pointer to reject the
    // plan.
    auto cheapest = [&](std::function<const char*(const std::vector<ACTIONS>&)> accept) {
        std::vector<std::pair<int, std::string>> found;
        for (const auto& [plan, path] : plans)
            if (const char* prefix = accept(plan)) found.push_back({cost(*path), canonicalPlan(planText(*path, prefix))});
        int least = INT32_MAX;
        for (const auto& f : found) least = std::min(least, f.first);
        std::vector<std::string> out;
        for (const auto& f : found)
            if (f.first == least) out.push_back(f.second);
        std::sort(out.begin(), out.end());
        return out;
    };
    answers.secure1 = cheapest([&](const auto& p) { return secure(p, 0) ? "PLAN: " : nullptr; });
    answers.secure2 = cheapest([&](const auto& p) { return secure(p, 1) ? "PLAN: " : nullptr; });
    // The stricter method is asked first and decides the label. The least cost is taken over both
    // labels together, so an unknown plan of cost 2 displaces a secure one of cost 3.
    answers.soundComplete = cheapest([&](const auto& p) -> const char* {
        if (secure(p, 0)) return "PLAN (secure): ";
        return secure(p, 1) ? "PLAN (security unknown): " : nullptr;
    });
    // The runner compares whole vectors with its own sorted blocks, so the order must match
    // exactly.
    std::sort(answers.optimistic.begin(), answers.optimistic.end());
    return answers;
}

}  // namespace

// The planner holds only a reference to the domain, which is sufficient because it lives no longer
// than this call.
PlanAnswers solvePlanDomain(const PlanDomain& domain) { return Planner(domain).solve(); }
