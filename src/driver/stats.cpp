// The statistics printed with -stats and -stats++: after grounding, the
// options in force and the sizes of the program, of a full grounding (as
// estimated by the tallies) and of the actual one; at the end, the search
// counters and the timers of the phases and of the model generator.
#include "driver/stats.h"
#include "frontends/plan.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "base/options.h"
#include "base/timer.h"
#include "core/aggregate.h"
#include "generate/generator.h"

namespace {

// Turns the program's global containers, the phase timers and the generator's counters into two
// text reports. The size estimates share one path: the distinct variables of a statement become
// bits of a mask, the bit count becomes an exponent over the universe size, and the summed powers
// go through printTally. The grounding report reads the ground rules and constraints, so grounding
// must have filled them. The final report adds the generator's times to TIMER_TOTAL, which
// RunSearchPhase stops before the search starts so that the two spans do not overlap.
constexpr unsigned FIRST_USER_PREDICATE = BUILTIN_COUNT;  // the built-ins are not counted

// Number of ways to fill exponent places from n constants. Exponent 0 gives 1, so a predicate
// without arguments counts as one atom and a variable-free rule as one instance.
TALLY power(TALLY n, unsigned exponent)
{
    TALLY result = 1;
    for (unsigned i = 0; i < exponent; ++i) result *= n;
    return result;
}

// Statements number their variables from 0 and use at most 60 of them.
void noteVariables(const ATOM& atom, uint64_t& seen)
{
    // Bit i stands for variable i, so a repeated variable counts once: indices 0, 2 and 0 again
    // leave 5 (binary 101). The bound on the index also keeps the shift inside the 64-bit word, as
    // a wider shift is undefined.
    for (const TERM& t : atom.getParams())
        if (t.isVar() && t.index < 64) seen |= uint64_t(1) << t.index;
}

// The mask comes in by value, already holding the head's variables for a rule or 0 for a
// constraint, and the caller's copy stays unchanged. For reach(X) :- edge(X,Y) the head gives 1,
// the body makes it 3, and the result is 2.
unsigned distinctBodyVariables(const CONJUNCTION& body, uint64_t seen)
{
    for (const LITERAL& l : body)
        if (!l.atom.isAggregate()) noteVariables(l.atom, seen);
    return static_cast<unsigned>(__builtin_popcountll(seen));
}

TALLY aggregateElements(const GCONJUNCTION& body)
{
    TALLY n = 0;
    for (const GLITERAL& l : body) {
        const ATOM& atom = l.atom.getTheRealOne();
        if (!atom.isAggregate()) continue;
        // An aggregate function without a set yields null here and adds nothing.
        if (const AGGREGATESET* set = atom.getAggregate().getFunction().getSet()) n += set->size();
    }
    return n;
}

const char* yesNo(bool b) { return b ? "yes" : "no"; }

void printOptions(std::ostream& out)
{
    // The bool options print as 0 or 1, while OGo prints its numeric level.
    out << "\n\nOptions: "
        << "  ORb = " << OptionBasicRewrite << "  ORp = " << OptionProjectionRewrite
        << "  ORdr = " << OptionRewriteDeleteRules << "  OMS = " << OptionMagicSets
        << "  OS = " << OptionSubsumptionChecking << "  OGp = " << OptionGroundingProp
        << "  OGo = " << OptionGroundingReorder << "  OGs = " << OptionGroundingSemiNaive
        << "  OH = " << OptionUseHeuristics << "  OPf = " << OptionPartialChecksForwards << "\n\n";
}

void printResidualSizes(std::ostream& out)
{
    out << "\nResidual Instantiation\n"
        << " Rules                    : " << GroundIDB.size() << '\n'
        << " Constraints              : " << GroundConstraints.size() << '\n'
        << " Weak Constraints         : " << GroundWConstraints.size() << '\n';
}

void printDetailedSizes(std::ostream& out)
{
    // The first size is converted before the addition, so the sum is formed as a TALLY and not in
    // the integer type of the sizes.
    TALLY universe = TALLY(TERM::Strings.size()) + TERM::Integers.size();
    out << "\nPredicates                : " << ATOM::Predicates.size() << '\n';
    out << "|Herbrand Base|           : ";
    // Predicates that are still UNDEF fall under neither type and add nothing to the base.
    printTally(out, tallyGroundAtoms(PREDICATE_NAMES::EDB, universe) + tallyGroundAtoms(PREDICATE_NAMES::IDB, universe));
    out << "\n|Residual Herbrand Univ.| : ";
    printTally(out, universe);
    out << "\n|Residual Herbrand Base|  : " << GATOM::size() << '\n'
        << "Facts (EDB)               : " << EDB.size() << '\n'
        << "Rules (IDB)               : " << IDB.size() << '\n'
        << " are ground?              : " << yesNo(IsIDBGround) << '\n'
        << " full grounding           : ";
    printTally(out, tallyGroundRules(IDB, universe));
    out << "\n actual grounding         : " << GroundIDB.size() << '\n'
        << "Constraints               : " << Constraints.size() << '\n'
        << " are ground?              : " << yesNo(IsConstraintsGround) << '\n'
        << " full grounding           : ";
    printTally(out, tallyGroundConstraints(Constraints, universe));
    out << "\n actual grounding         : " << GroundConstraints.size() << '\n'
        << "Weak Constraints          : " << WConstraints.size() << '\n'
        << " (actual) grounding       : " << GroundWConstraints.size() << '\n';
}

// "Time for ... : " lines: the generator's share plus everything before it.
void printAnswerTime(std::ostream& out, const char* label, const TIMER* generatorTime)
{
    out << label;
    // The sum is formed before it is written, since + binds tighter than <<. A null timer means
    // that there was no answer set to time.
    if (generatorTime) out << *generatorTime + timer[TIMER_TOTAL];
    else out << "n/a";
    out << "\n (including instantiation)\n";
}

}  // namespace

// With 3 constants, one predicate of arity 2 and one of arity 0 give 9 + 1 = 10.
TALLY tallyGroundAtoms(PREDICATE_NAMES::TYPE type, TALLY n)
{
    TALLY sum = 0;
    for (unsigned p = FIRST_USER_PREDICATE; p < ATOM::Predicates.size(); ++p)
        if (ATOM::Predicates.getType(p) == type) sum += power(n, ATOM::Predicates.getArity(p));
    return sum;
}

// Head variables seed the mask, so a variable shared by head and body counts once. With 10
// constants, a rule over X and Y adds 100.
TALLY tallyGroundRules(const RULES& rules, TALLY n)
{
    TALLY sum = 0;
    for (const RULE& rule : rules) {
        uint64_t seen = 0;
        for (const ATOM& head : rule.head) noteVariables(head, seen);
        sum += power(n, distinctBodyVariables(rule.body, seen));
    }
    return sum;
}

TALLY tallyGroundConstraints(const CONSTRAINTS& constraints, TALLY n)
{
    TALLY sum = 0;
    for (const CONSTRAINT& c : constraints) sum += power(n, distinctBodyVariables(c.body, 0));
    return sum;
}

// Counts literal occurrences: a rule with two head atoms and two plain body literals adds 4. In
// rules and constraints an aggregate literal counts once as a literal and again for each element
// of its set.
TALLY tallyStructuralSize(const GRULES& rules, const GCONSTRAINTS& constraints, const GWEAKCONSTRAINTS& weak)
{
    TALLY size = 0;
    for (const GRULE& r : rules) size += r.head.size() + r.body.size() + aggregateElements(r.body);
    for (const GCONSTRAINT& c : constraints) size += c.body.size() + aggregateElements(c.body);
    for (const GWEAKCONSTRAINT& w : weak) size += w.body.size();
    return size;
}

void printTally(std::ostream& out, TALLY value)
{
    constexpr TALLY LIMIT = 18446744073709551616.0L;  // 2^64
    // The range test must come before the cast, because converting a value of 2^64 or more to the
    // 64-bit integer is undefined. So 1000 prints as 1000, but 2^64 prints as 1.844674e+19.
    if (value < LIMIT && value == std::floor(value)) {
        out << static_cast<unsigned long long>(value);
        return;
    }
    // Flags and precision belong to the caller's stream and are put back below; otherwise later
    // numbers on it would also print in scientific form.
    std::ios_base::fmtflags flags = out.flags();
    std::streamsize precision = out.precision(6);
    out << std::scientific << value;
    out.flags(flags);
    out.precision(precision);
}

void PrintStatisticsAfterGrounding(std::ostream& out)
{
    // Pending standard output goes first, so that it does not turn up after the statistics when
    // both streams share a terminal.
    std::cout.flush();
    printOptions(out);
    if (OptionStatsLevel > 1) printDetailedSizes(out);
    else printResidualSizes(out);
    out << "Structural Size           : ";
    // The facts are added here because the structural tally sees only ground rules and
    // constraints.
    printTally(out, tallyStructuralSize(GroundIDB, GroundConstraints, GroundWConstraints) + TALLY(EDB.size()));
    out << '\n';
}

void PrintStatisticsAfterGrounding() { PrintStatisticsAfterGrounding(std::cerr); }

// Accepts a null generator, for a run that ends without a search.
void PrintFinalStatistics(const MODEL_GENERATOR* generator, std::ostream& out)
{
    std::cout.flush();
    // The total is added to both answer times below, so it must have ended by then; after a search
    // it is stopped already.
    if (timer[TIMER_TOTAL].running) timer[TIMER_TOTAL].stop();
    if (generator) {
        generator->printStatistics(out);
        bool computed = generator->answerSetsComputed > 0 || generator->answerSetsPrinted > 0;
        printAnswerTime(out, "Time for first answer set : ", computed ? &generator->firstAnswerTimer : nullptr);
        printAnswerTime(out, "Time for all answer sets  : ", computed ? &generator->totalTimer : nullptr);
    } else {
        // A timer that was never started stands in for the generator's share, so these lines show
        // the total and not "n/a".
        TIMER none;
        printAnswerTime(out, "Time for first answer set : ", &none);
        printAnswerTime(out, "Time for all answer sets  : ", &none);
    }
    if (OptionStatsLevel > 1) {
        out << "Parsing                   : " << timer[TIMER_PARSING] << '\n'
            << "Rewriting-Basic           : " << timer[TIMER_REWRITING_BASIC] << '\n'
            << "Rewriting-Projection      : " << timer[TIMER_REWRITING_PROJECTION] << '\n'
            << "SubsumptionChecking       : " << timer[TIMER_SUBSUMPTION_CHECKING] << '\n';
    }
    out << "Instantiation time        : " << timer[TIMER_INSTANTIATION] << '\n';
    if (OptionStatsLevel > 1) {
        out << " Depgraph                 : " << timer[TIMER_DEPGRAPH] << '\n'
            << " Postprocessing           : " << timer[TIMER_POSTPROCESSING] << '\n'
            << " Constraints              : " << timer[TIMER_CONSTRAINTS] << '\n';
        if (generator && OptionFrontend == FRONTEND_PLANNING_K && (FPlan & 1))
            out << "Plan sec.checks/cache hits: " << planCheckCounter << '/' << planCacheHit << '\n';
    }
    // Without a generator no object holds the settings, so the model check flag and the statistics
    // level are passed in from the options.
    if (generator) generator->printTimers(out);
    else MODEL_GENERATOR::printIdleTimers(out, OptionModelCheck, OptionStatsLevel);
    out << "\n(Timers are informational only and must not be used for benchmarks.  See\n"
        << " the section on statistics in the Kelto documentation for their meaning.)\n";
    out.flush();
}

void PrintFinalStatistics(const MODEL_GENERATOR* generator) { PrintFinalStatistics(generator, std::cerr); }
