// Drawing random diagnosis problems. The features a variant refuses are
// mostly left out (so that most seeds compare diagnoses), and drawn
// freely on the other seeds, whose refusals are then what is checked.
#include "diag_programs.h"

#include <algorithm>
#include <random>

// Indexed by the variant, so the order must follow the enumeration.
const char* const DiagVariantOption[DV_COUNT] = {"-FD", "-FDmin", "-FDsingle", "-FDmincost",
                                                 "-FR", "-FRmin", "-FRsingle"};

namespace {

// These texts are compared with the solver's whole output, so they must match it character for
// character.
const char* const MSG_FD_DISJUNCTIVE =
    "Cannot perform minimal diagnostic reasoning for disjunctive theories -- that task is $Sigma^P_3$ hard!";
const char* const MSG_FD_NEGATION =
    "Minimal diagnostic reasoning not yet implemented for theories with negation or negative observations.";
const char* const MSG_FR_DISJUNCTIVE = "Cannot perform Reiter subset minimal diagnostic reasoning on disjunctive theories.";
const char* const MSG_FR_AB_HEAD = "\"ab\" may not be used as a head literal for Reiter subset minimal diagnostic reasoning.";
const char* const MSG_FR_AB_POSITIVE =
    "\"ab\" may not be used in the positive body for Reiter subset minimal diagnostic reasoning.";
const char* const MSG_FR_NEGATION =
    "Cannot perform Reiter diagnostic reasoning for theories with negative body literals different from \"ab\".";
const char* const MSG_FR_CONSTRAINT_NEGATION = "Cannot perform Reiter diagnostic reasoning for theories with "
                                               "constraints with negative body literals different from \"ab\".";
const char* const MSG_SINGLE = "Cannot perform single error diagnostic reasoning without hypotheses.";

// Makes one problem per instance. The same draws are written to ours and peer in parallel, and
// each refused feature is recorded at the moment it is drawn.
class DIAG_GENERATOR {
public:
    // The attempt changes the random stream but not the variant, so a redrawn problem still tests
    // the variant its seed stands for.
    DIAG_GENERATOR(uint64_t seed, unsigned attempt) : rng(seed * 0x2545F4914F6CDD1Dull + attempt * 7919 + 99)
    {
        problem.variant = DIAG_CHECK_VARIANT(seed % DV_COUNT);
    }
    DIAG_PROBLEM generate();

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // The list must not be empty, since the range would then be 0 to -1. Callers check the
    // hypotheses first; atoms has at least three entries before any rule is drawn.
    const std::string& any(const std::vector<std::string>& from) { return from[pick(0, int(from.size()) - 1)]; }

    void rule(const std::string& head);
    void constraint();
    std::string bodyLiteral(bool inConstraint, size_t below);
    // A theory atom for a body: mostly one of the first `below` atoms, so
    // that the theory is layered; now and then any (cycles).
    const std::string& lowerAtom(size_t below)
    {
        if (below == 0 || chance(0.1)) return any(atoms);
        return atoms[size_t(pick(0, int(below) - 1))];
    }
    // One recorded message changes the whole check: the runner then expects a refusal instead of
    // diagnoses.
    void refuse(bool condition, const char* message)
    {
        if (condition && std::find(problem.refusals.begin(), problem.refusals.end(), message) == problem.refusals.end())
            problem.refusals.push_back(message);
    }

    std::mt19937_64 rng;
    DIAG_PROBLEM problem;
    // restricted means that the features this variant refuses are left out of the draw.
    bool reiter = false, minimal = false, restricted = false;
    std::vector<std::string> atoms;  // the theory's, with strongly negated ones
    std::string ours, peer;
};

// One body literal; records what the variant may refuse.
std::string DIAG_GENERATOR::bodyLiteral(bool inConstraint, size_t below)
{
    const std::vector<std::string>& hyps = problem.hypothesisAtoms;
    // One draw selects the kind of literal. Outside the Reiter variants, below 0.5 gives a
    // hypothesis, above 0.85 a negated theory atom, and the rest a positive one. Where negation is
    // barred, 0.9 falls through to a positive atom. The lowest layer has nothing beneath it and
    // takes a hypothesis if there is one.
    double r = std::uniform_real_distribution<double>(0, 1)(rng);
    bool negationAllowed = !restricted || (!reiter && !minimal);
    if (!reiter) {
        if (!hyps.empty() && (r < 0.5 || below == 0)) return any(hyps);
        if (negationAllowed && r > 0.85) {
            refuse(problem.variant == DV_FDMIN, MSG_FD_NEGATION);
            return "not " + lowerAtom(below);
        }
        return lowerAtom(below);
    }
    // Reiter theories use hypotheses mostly negated, as in "a1 :- not ab(c2)"; the positive use is
    // the rarer case below.
    if (!hyps.empty() && (r < 0.45 || below == 0)) return "not " + any(hyps);
    if (!hyps.empty() && r < 0.55 && !(restricted && minimal)) {
        refuse(minimal, MSG_FR_AB_POSITIVE);
        return any(hyps);
    }
    if (r > 0.9 && !restricted) {
        // Every Reiter variant refuses this, with a message that depends on where the literal
        // stands.
        refuse(true, inConstraint ? MSG_FR_CONSTRAINT_NEGATION : MSG_FR_NEGATION);
        return "not " + lowerAtom(below);
    }
    return lowerAtom(below);
}

void DIAG_GENERATOR::rule(const std::string& first)
{
    std::vector<std::string> head{first};
    const std::vector<std::string>& hyps = problem.hypothesisAtoms;
    // The theory may derive a hypothesis atom, except under -FDmincost,
    // whose costs are checked as the weights of the chosen positions.
    if (!hyps.empty() && problem.variant != DV_FDMINCOST && chance(reiter ? 0.05 : 0.1) && !(restricted && minimal && reiter)) {
        head[0] = any(hyps);
        refuse(reiter && minimal, MSG_FR_AB_HEAD);
    }
    // The second atom may come from any layer. If it repeats the first, the head stays single and
    // nothing is refused, hence the size tests.
    if (!(restricted && minimal) && chance(0.2)) {
        std::string second = any(atoms);
        if (second != head[0]) head.push_back(second);
        refuse(head.size() > 1 && problem.variant == DV_FDMIN, MSG_FD_DISJUNCTIVE);
        refuse(head.size() > 1 && problem.variant == DV_FRMIN, MSG_FR_DISJUNCTIVE);
    }
    std::vector<std::string> body;
    int length = chance(0.05) ? 0 : chance(0.7) ? pick(1, 2) : 3;
    // The layer is that of the atom asked for, even when a hypothesis has replaced it in the head.
    size_t level = size_t(std::find(atoms.begin(), atoms.end(), first) - atoms.begin());
    for (int i = 0; i < length; ++i) {
        std::string literal = bodyLiteral(false, level);
        // Dropping a repeated literal loses no refusal, because its first copy is still in the
        // body.
        if (std::find(body.begin(), body.end(), literal) == body.end()) body.push_back(literal);
    }
    // The two syntaxes differ only in the disjunction: "a0 v a1" for ours, "a0 ; a1" for the peer.
    std::string o = head[0], p = head[0];
    for (size_t i = 1; i < head.size(); ++i) {
        o += " v " + head[i];
        p += " ; " + head[i];
    }
    std::string b;
    for (size_t i = 0; i < body.size(); ++i) b += (i ? ", " : " :- ") + body[i];
    ours += o + b + ".\n";
    peer += p + b + ".\n";
}

void DIAG_GENERATOR::constraint()
{
    std::string b;
    int length = pick(1, 2);
    // Passing the full count opens all layers, as a constraint has no head to stay below.
    for (int i = 0; i < length; ++i) b += (i ? ", " : ":- ") + bodyLiteral(true, atoms.size());
    ours += b + ".\n";
    peer += b + ".\n";
}

DIAG_PROBLEM DIAG_GENERATOR::generate()
{
    DIAG_CHECK_VARIANT v = problem.variant;
    // Relies on the Reiter variants coming last in the enumeration.
    reiter = v >= DV_FR;
    minimal = v == DV_FDMIN || v == DV_FRMIN;
    // The remaining variants are always restricted, which costs them nothing: bodyLiteral and rule
    // still give them negation and disjunction.
    restricted = chance(minimal ? 0.85 : reiter ? 0.9 : 1.0);
    int n = chance(0.05) ? 0 : pick(1, 6);
    for (int i = 1; i <= n; ++i) {
        // The atom at index i-1 belongs to sel(i) in the peer's program, and its weight has the
        // same index.
        problem.hypothesisAtoms.push_back(reiter ? "ab(c" + std::to_string(i) + ")" : "h" + std::to_string(i));
        if (v == DV_FDMINCOST) problem.weights.push_back(unsigned(pick(1, 9)));
    }
    refuse(n == 0 && (v == DV_FDSINGLE || v == DV_FRSINGLE), MSG_SINGLE);
    int k = pick(3, 5);
    for (int i = 0; i < k; ++i) atoms.push_back("a" + std::to_string(i));
    // Strongly negated atoms take a place among the layers.
    if (chance(0.35)) atoms.insert(atoms.begin() + pick(0, k), "-a0");
    // The upper bound is the current size, so the atom may also land on top. All insertions must
    // precede the rules, which read layers from positions in atoms.
    if (chance(0.2)) atoms.insert(atoms.begin() + pick(0, int(atoms.size())), "-a1");
    // Every atom gets a rule, so that most observations can be explained.
    std::vector<std::string> heads = atoms;
    // Only the copy is shuffled; atoms has to keep its layer order.
    std::shuffle(heads.begin(), heads.end(), rng);
    int extra = pick(0, 3), constraints = chance(0.6) ? 0 : pick(1, 2);
    for (int i = 0; i < extra; ++i) heads.push_back(any(atoms));
    for (const std::string& head : heads) rule(head);
    // A free choice of the theory gives each diagnosis several answer sets.
    if (!(restricted && minimal) && chance(0.3)) {
        // d0 and d1 occur nowhere else, so they multiply answer sets without changing the
        // diagnoses, each of which must still be printed once.
        ours += "d0 v d1.\n";
        peer += "d0 ; d1.\n";
        refuse(v == DV_FDMIN, MSG_FD_DISJUNCTIVE);
        refuse(v == DV_FRMIN, MSG_FR_DISJUNCTIVE);
    }
    for (int i = 0; i < constraints; ++i) constraint();
    // Ours ends here, since hypotheses and observations go into texts of their own, while the
    // peer's single program keeps growing.
    problem.theory = ours;

    for (int i = 0; i < n; ++i) {
        problem.hypotheses += problem.hypothesisAtoms[i] + ".";
        if (v == DV_FDMINCOST) problem.hypotheses += " [" + std::to_string(problem.weights[i]) + "]";
        problem.hypotheses += "\n";
    }
    // With three hypotheses, "{sel(1..3)}." allows every subset, the empty one included, and
    // "1{sel(1..3)}1." exactly one position.
    if (n > 0) peer += std::string(v == DV_FDSINGLE || v == DV_FRSINGLE ? "1{sel(1.." : "{sel(1..") +
                       std::to_string(n) + (v == DV_FDSINGLE || v == DV_FRSINGLE ? ")}1.\n" : ")}.\n");
    for (int i = 1; i <= n; ++i) {
        const std::string& h = problem.hypothesisAtoms[i - 1];
        peer += h + " :- sel(" + std::to_string(i) + ").\n";
        // A rule may derive a hypothesis atom. Under Reiter it then has to be chosen too, so that
        // the positions name exactly the hypotheses that hold.
        if (reiter) peer += ":- " + h + ", not sel(" + std::to_string(i) + ").\n";
    }
    // Observations on the theory's plain atoms, each once.
    std::vector<int> observed;
    for (int i = 0; i < k; ++i) observed.push_back(i);
    std::shuffle(observed.begin(), observed.end(), rng);
    // There are at least three plain atoms, so this only ever shortens the list.
    observed.resize(size_t(chance(0.7) ? pick(1, 2) : 3));
    for (int i : observed) {
        std::string o = "a" + std::to_string(i);
        bool negated = chance(0.3) && !(restricted && v == DV_FDMIN);
        refuse(negated && v == DV_FDMIN, MSG_FD_NEGATION);
        problem.observations += (negated ? "not " : "") + o + ".\n";
        if (negated) peer += ":- " + o + ".\n";
        else peer += reiter ? o + ".\n" : ":- not " + o + ".\n";
    }
    peer += "#show sel/1.\n";
    problem.peer = peer;
    return problem;
}

}  // namespace

// Each call starts a fresh random stream, so a seed and attempt give the same problem again with
// the same standard library.
DIAG_PROBLEM generateDiagProblem(uint64_t seed, unsigned attempt) { return DIAG_GENERATOR(seed, attempt).generate(); }
