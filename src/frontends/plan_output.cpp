// The plan callbacks: every answer set is printed as a trajectory (STATE
// and ACTIONS lines, then the PLAN line), or in secure mode as its plan
// once; in interactive mode the user is asked whether to check the plan's
// security and whether to go on. The check callback keeps secure plans.
#include <iostream>
#include <set>
#include <string>

#include "base/interrupts.h"
#include "base/options.h"
#include "core/gatom.h"
#include "core/program.h"
#include "frontends/plan.h"
#include "frontends/plan_check.h"
#include "frontends/plan_ground.h"
#include "frontends/plan_state.h"
#include "generate/generator.h"

namespace {

// Plans already printed in secure mode, where several answer sets may share one plan. Entries are
// ground-atom indices, so they have meaning just for the current problem.
std::set<PLAN_ACTIONS> collectedPrintedPlans;

using ATOMS = std::vector<const ATOM*>;

bool secureMode() { return FPlan & PLAN_SECURE; }

// The result -1 marks an atom without an integer time; printPlan then puts it in no slot.
int64_t timeOf(const ATOM& atom)
{
    const TERMS& params = atom.getParams();
    return !params.empty() && params.back().isInt() ? params.back().getInt() : -1;
}

// The atom without its time argument.
void printUntimed(std::ostream& out, const ATOM& atom)
{
    out << atom.getPredicateName();
    const TERMS& params = atom.getParams();
    // The last parameter is taken to be the time and dropped: move(a,b,3) prints as move(a,b), and
    // an atom with nothing but a time prints as its bare name.
    if (params.size() <= 1) return;
    out << '(';
    for (size_t i = 0; i + 1 < params.size(); ++i) out << (i ? "," : "") << params[i];
    out << ')';
}

// The cost atom "$costs_a(args, time[, level], cost)" of an action atom.
const ATOM* costOf(const ATOM& action, const ATOMS& costAtoms)
{
    // Beyond the action's parameters, time included, a cost atom has the cost and, with levels,
    // the level: move(a,b,3) matches $costs_move(a,b,3,2,5).
    size_t extra = Plan.costLevelsUsed ? 2 : 1;
    for (const ATOM* c : costAtoms) {
        const TERMS& params = c->getParams();
        // Position 7 skips "$costs_". The compare would throw on a shorter name, so the list may
        // hold just atoms that ClassifyGroundAtoms marked as costs.
        if (c->getPredicateName().compare(7, std::string::npos, action.getPredicateName()) != 0) continue;
        // Has to precede std::equal, which reads as many parameters of the cost atom as the action
        // has.
        if (params.size() != action.getParams().size() + extra) continue;
        if (std::equal(action.getParams().begin(), action.getParams().end(), params.begin())) return c;
    }
    return nullptr;
}

void printStateOrActions(std::ostream& out, const ATOMS& literals, const ATOMS* costAtoms)
{
    for (size_t i = 0; i < literals.size(); ++i) {
        if (i) out << ", ";
        printUntimed(out, *literals[i]);
        const ATOM* cost = costAtoms ? costOf(*literals[i], *costAtoms) : nullptr;
        if (!cost) continue;
        const TERMS& params = cost->getParams();
        const TERM& value = params.back();
        // Zero costs are left out. Otherwise a cost of 5 prints as move(a,b):5, or as
        // move(a,b):<5:2> when levels are used and the level is 2.
        if (value.isInt() && value.getInt() == 0) continue;
        if (Plan.costLevelsUsed) out << ":<" << value << ':' << params[params.size() - 2] << '>';
        else out << ':' << value;
    }
}

void printPlanCost(std::ostream& out, const COST& cost)
{
    // Without levels the whole cost sits at level 1, and a cost with no level stored prints as 0.
    if (!Plan.costLevelsUsed) {
        if (cost.levels() == 0) out << '0';
        else printWeight(out, static_cast<int64_t>(cost.weightAt(1)));
        return;
    }
    out << '<';
    // The last stored level is taken as the highest, and all levels from 1 up to it are listed, so
    // a highest level of 3 gives three entries. With none stored the output is <>.
    uint64_t highest = cost.levels() == 0 ? 0 : cost.levelNumber(cost.levels() - 1);
    for (uint64_t level = 1; level <= highest; ++level) {
        if (level > 1) out << ',';
        out << '[';
        printWeight(out, static_cast<int64_t>(cost.weightAt(level)));
        out << ':' << level << ']';
    }
    out << '>';
}

void printActions(std::ostream& out, const ATOMS& actions, const ATOMS& costAtoms)
{
    if (actions.empty()) out << "(no action)";
    else printStateOrActions(out, actions, Plan.costsUsed ? &costAtoms : nullptr);
}

// A negative method number means that check is not in use. The sound check comes first because
// passing it is reported as secure, while passing the complete check alone leaves security
// unknown. In secure mode PlanCallbackCheck has run these checks before, so the plan cache can
// answer them.
const char* planPrefix(const GINTERPRET* answerSet, const GeneratorSettings* settings)
{
    if (answerSet && settings && FPsoundcheck >= 0 && checkPlan(*answerSet, FPsoundcheck, *settings))
        return "PLAN (secure): ";
    if (answerSet && settings && FPcompletecheck >= 0 && checkPlan(*answerSet, FPcompletecheck, *settings))
        return "PLAN (security unknown): ";
    return "PLAN: ";
}

bool printPlan(const INTERPRET& interpret, const GINTERPRET* answerSet, bool notFirst, bool printCost,
               const GeneratorSettings* settings)
{
    bool secure = secureMode();
    // Returns false without printing when the plan was shown before; PlanCallback then does not
    // count it. Without an answer set the plan counts as empty.
    if (secure && !collectedPrintedPlans.insert(answerSet ? planOf(*answerSet) : PLAN_ACTIONS()).second) return false;
    size_t length = static_cast<size_t>(std::max(maxPlanLength, 0));
    std::vector<ATOMS> states(length + 1), actions(length);
    ATOMS costAtoms;
    // Drops atoms whose time lies outside the slots, such as an action at the last time point,
    // where no step follows.
    auto add = [](std::vector<ATOMS>& slots, const ATOM& atom) {
        int64_t t = timeOf(atom);
        if (t >= 0 && size_t(t) < slots.size()) slots[t].push_back(&atom);
    };
    if (!secure) {
        // Fluents already true before the search are in interpret.trueAtoms, while those decided
        // by it are read from the answer set below; a state needs both. The name with '-' covers
        // strongly negated fluents.
        for (const auto& [name, arity] : Plan.fluents)
            for (const std::string& n : {name, "-" + name}) {
                auto [predicate, found] = ATOM::Predicates.find(n);
                if (found && predicate < interpret.trueAtoms.slots())
                    for (const ATOM& atom : interpret.trueAtoms.slot(predicate)) add(states, atom);
            }
    }
    if (answerSet) {
        for (uint32_t a = 0; a < answerSet->values.size(); ++a) {
            if (!answerSet->isTrue(a)) continue;
            const ATOM& atom = GATOM::fromIndex(a).getTheRealOne();
            if (PlanGround.isAction(a)) add(actions, atom);
            else if (Plan.costsUsed && PlanGround.isCost(a)) costAtoms.push_back(&atom);
            else if (!secure && PlanGround.isFluent(a)) add(states, atom);
        }
    }
    std::ostream& out = std::cout;
    if (!OptionSilent && notFirst) out << '\n';
    if (!secure) {
        for (size_t t = 0; t <= length; ++t) {
            out << "STATE " << t << ": ";
            printStateOrActions(out, states[t], nullptr);
            out << '\n';
            // The last state has no actions after it, and actions[length] would be out of range.
            if (t == length) break;
            out << "ACTIONS: ";
            printActions(out, actions[t], costAtoms);
            out << '\n';
        }
    }
    out << planPrefix(answerSet, settings);
    for (size_t t = 0; t < length; ++t) {
        if (t) out << "; ";
        printActions(out, actions[t], costAtoms);
    }
    if (printCost && answerSet) {
        out << "  COST: ";
        printPlanCost(out, answerSet->cost);
    }
    out << '\n';
    return true;
}

// Asks on standard output and reads the whole answer line; yes when it
// begins with "y". The end of input is a no.
// After a stop request nothing is asked. While the user is asked, a
// signal ends the run at once: everything shown is written already. (The
// search is left before the request is looked at, so that no signal falls
// between the two and leaves the prompt waiting.)
bool askYes(const char* question)
{
    std::cout.flush();
    LeaveStoppableSearch();
    // The search is entered again before returning, so that the leave and enter calls stay paired
    // on every path.
    if (StopRequested) {
        EnterStoppableSearch();
        return false;
    }
    std::cout << '\n' << question << std::flush;
    std::string answer;
    bool read = static_cast<bool>(std::getline(std::cin, answer));
    EnterStoppableSearch();
    if (!read) return false;
    // The test is case-sensitive: "yes" agrees, while "Y" or an empty line declines.
    return !answer.empty() && answer[0] == 'y';
}

}  // namespace

// The result tells whether to go on searching. Without a generator or ground answer set the single
// trajectory comes from interpret alone, and there is nothing to continue.
bool PlanCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    if (!generator || !ginterpret) {
        printPlan(*interpret, nullptr, false, false, nullptr);
        return false;
    }
    const GeneratorSettings& settings = generator->getSettings();
    bool printed = printPlan(*interpret, ginterpret, generator->answerSetsPrinted != 0, Plan.costsUsed, &settings);
    if (printed) {
        ++generator->answerSetsPrinted;
        if (generator->answerSetsPrinted == 1 && generator->firstAnswerTimer.running)
            generator->firstAnswerTimer.stop();
        // The limit applies to plans printed, not answer sets found, so repeated plans in secure
        // mode do not use it up. A maximum of 0 means no limit.
        if (generator->maxModels != 0 && generator->maxModels == generator->answerSetsPrinted)
            generator->searchState = 1;
    }
    if (std::cout.fail()) return false;
    if (!(FPlan & PLAN_INTERACTIVE)) return true;
    // Not asked in secure mode, where PlanCallbackCheck has already filtered the candidates.
    if (!secureMode() && askYes("Check whether that plan is secure (y/n)? ")) {
        bool secure = checkPlan(*ginterpret, FPcheck, settings);
        if (StopRequested) return false;  // the check did not finish
        std::cout << (secure ? "The plan is secure." : "The plan is NOT secure.") << '\n';
    }
    return askYes("Search for other plans (y/n)? ");
}

// Outside secure mode every candidate passes. In secure mode the optional checks come first and
// either one can accept the plan; FPcheck decides when neither does. A plan accepted by the
// complete check alone is printed by planPrefix as "security unknown".
bool PlanCallbackCheck(MODEL_GENERATOR* generator, const INTERPRET*, const GINTERPRET* ginterpret)
{
    if (!secureMode() || !generator || !ginterpret) return true;
    const GeneratorSettings& settings = generator->getSettings();
    if (FPsoundcheck >= 0 && checkPlan(*ginterpret, FPsoundcheck, settings)) return true;
    if (FPcompletecheck >= 0 && checkPlan(*ginterpret, FPcompletecheck, settings)) return true;
    return checkPlan(*ginterpret, FPcheck, settings);
}

// All planning state has to go together: the printed plans and the check cache are keyed by
// ground-atom indices, which stand for other atoms in the next problem, so stale entries could
// suppress a plan or give a wrong verdict.
void ResetPlanning()
{
    Plan = PlanState();
    PlanGround = PlanAtoms();
    collectedPrintedPlans.clear();
    ResetPlanChecks();
}
