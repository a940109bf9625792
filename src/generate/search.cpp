// Depth-first search over possibly-true literals. Each node propagates,
// picks a literal, explores the branch that assumes it, then asserts its
// complement at its own level and goes on; a node without a literal left
// is an answer-set candidate. The recursion of the search is kept on an
// explicit stack of nodes, so deep searches cannot exhaust the call stack.
#include <iostream>

#include "base/messages.h"
#include "generate/generator.h"
#include "generate/stability_hook.h"

namespace {

// Refuses inputs this build cannot search soundly, before anything is
// printed for them.
void refuseUnsupported(bool headCycles, bool modelCheck)
{
    if (headCycles && modelCheck && !StabilityCheck)
        ExitWithError("Error: the program has head cycles, which this build cannot check for minimality "
                      "(use -OM- to skip the check at the risk of non-minimal answer sets).");
}

}  // namespace

void MODEL_GENERATOR::countLevel()
{
    unsigned level = static_cast<unsigned>(recursionLevel);
    if (level > maxRecursionLevel) {
        maxRecursionLevel = level;
        if (settings.statsLevel > 1) levelCounts.push_back(1);
    } else if (settings.statsLevel > 1 && level >= 1 && level <= levelCounts.size()) {
        ++levelCounts[level - 1];
    }
}

bool MODEL_GENERATOR::usesAggregates() const
{
    for (const std::vector<uint32_t>* atoms : {&program.ruleAtoms, &program.constraintAtoms, &program.weakAtoms})
        for (uint32_t a : *atoms)
            if (isAggregateAtom[a]) return true;
    return false;
}

void MODEL_GENERATOR::run()
{
    if (useConflictDriven()) {
        runConflictDriven();
        return;
    }
    if (!components.programIsHCF()) flags &= ~FLAG_HCF;
    refuseUnsupported(!components.programIsHCF(), flags & FLAG_MODEL_CHECK);

    lastCheckedLevel = lastCandidateLevel = 0;
    answerSetsFound = 0;
    totalTimer.start();
    if (answerSetsPrinted == 0) firstAnswerTimer.start();
    GINTERPRET I;
    I.cost = initialCost;
    searchState = 0;
    recursionLevel = 0;
    checkAtoms = std::make_unique<GATOMSET>();
    unfoundedSet = GATOMSET();

    initTimer.start();
    bool ok = initialiseLinearDataStructures(I);
    initTimer.stop();
    initNonHCFRules();
    // An initial interpretation that already violates a statement is an
    // inconsistent program: nothing is searched.
    wellFoundedTimer.start();
    ok = ok && ComputeWellFounded(I);
    wellFoundedTimer.stop();
    wellFoundedInconsistent = !ok;
    initialCost = I.cost;
    if (ok) {
        recursionLevel = 1;
        I.recordChanges = true;
        searchFrom(I);
        I.recordChanges = false;
    }
    if (firstAnswerTimer.running) firstAnswerTimer.stop();
    totalTimer.stop();
    undoAll(I);
    done();
}

void MODEL_GENERATOR::undoAll(GINTERPRET& I)
{
    counterTrail.undo(-1);
    satisfiedTrail.undo(constraintSatisfied.data(), -1);
    supportTrail.undo(-1);
    aggregateTrail.undo(-1);
    I.changes.clear();
    I.costChanges.clear();
    recursionLevel = 0;
}

bool MODEL_GENERATOR::findPT(size_t& floor, const GINTERPRET& I, CHOICE& out) const
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    bool prefix = true;
    for (size_t i = floor; i < readyRules.size(); ++i) {
        uint32_t r = readyRules[i];
        const RULE_COUNTERS& k = ruleCounters[r];
        if (k.satisfied) {
            if (prefix) floor = i + 1;
            continue;
        }
        prefix = false;
        if (k.undefinedPosBody) continue;
        const FLAT_RULE& f = program.rules[r];
        int64_t neg = -1, head = -1;
        for (uint32_t j = f.neg; j < f.end && neg < 0; ++j)
            if (I.values[ra[j]] == TV_UNDEFINED) neg = ra[j];
        for (uint32_t j = f.head; j < f.pos && head < 0; ++j)
            if (I.values[ra[j]] == TV_UNDEFINED) head = ra[j];
        // Body literals first, as the classic choice rule does; without them
        // a head atom of a rule whose positive body is true. Whichever is
        // missing, the other is taken, so that no rule is left open at a
        // leaf.
        if (settings.useOldPTs ? neg >= 0 : (head < 0 && neg >= 0)) {
            out = CHOICE{static_cast<uint32_t>(neg), TV_FALSE};
            return true;
        }
        if (head >= 0) {
            out = CHOICE{static_cast<uint32_t>(head), TV_TRUE};
            return true;
        }
    }
    return false;
}

// The nodes of the current path live in `nodes[0, depth)`; a node slot is
// reused when the path grows again, so that a choice allocates nothing.
void MODEL_GENERATOR::searchFrom(GINTERPRET& I)
{
    size_t depth = 0;
    auto push = [&](size_t floor) {
        if (depth == nodes.size()) nodes.emplace_back();
        nodes[depth].floor = floor;
        ++depth;
    };
    push(0);
    bool entering = true;
    while (depth > 0) {
        NODE& node = nodes[depth - 1];
        bool choose;
        if (entering) {
            choose = enterNode(node, I);
        } else {
            // Back from the child: undo its level and take the complement.
            undoChoice(node, I);
            choose = afterBranch(node, I);
            if (searchState == 1) return;
        }
        while (choose) {
            if (openChoice(node, I)) {
                push(node.floor);
                break;
            }
            ++inconsistentChoices;
            undoChoice(node, I);
            choose = afterBranch(node, I);
            if (searchState == 1) return;
        }
        if (choose) {
            entering = true;
            continue;
        }
        // This node is finished.
        --depth;
        if (searchState == 1) return;
        entering = false;
    }
}

// Returns true when the node has a literal to branch on (in node.pt).
bool MODEL_GENERATOR::enterNode(NODE& node, GINTERPRET& I)
{
    countLevel();
    node.choiceCounted = false;
    // With head cycles, a partial check part-way between the last checked
    // level and the last candidate prunes subtrees early.
    if ((flags & FLAG_MODEL_CHECK) && settings.partialChecksForwards && !checkAtomList.empty() &&
        !components.programIsHCF() && lastCheckedLevel != 0 && lastCandidateLevel > lastCheckedLevel) {
        int m = lastCheckedLevel + (lastCandidateLevel - lastCheckedLevel) / 3;
        if (m > lastCheckedLevel && m == recursionLevel) {
            ++partialChecksForwards;
            partialCheckTimer.start();
            bool stable = checkModel(I, &unfoundedSet, &unfoundedSetKnown);
            partialCheckTimer.stop();
            if (!stable) {
                ++failedForwardChecks;
                searchState = 2;
                if (unfoundedSetKnown) noteUnfoundedSet(I);
                return false;
            }
        }
    }
    return choiceOrLeaf(node, I, true);
}

// The node's next PT into node.pt, or, when none is left, the completion
// of the leaf: a candidate, or new PTs that the completion opened.
// `first` as for nextPT. Returns true when the node has a PT.
bool MODEL_GENERATOR::choiceOrLeaf(NODE& node, GINTERPRET& I, bool first)
{
    for (;;) {
        bool inconsistent = false;
        if (nextPT(node, I, first, inconsistent)) return true;
        if (inconsistent) return false;
        LEAF_OUTCOME outcome = completeLeaf(I);
        if (outcome == LEAF_REOPENED) {
            first = true;
            continue;
        }
        foundModelCandidate(I, outcome == LEAF_COMPLETE);
        return false;
    }
}

// The node's next PT into node.pt. `first`: the node has just been entered
// (otherwise its last PT has been explored both ways). Returns false when
// no PT is left; `inconsistent` then tells a node that lookaheads proved
// inconsistent from a candidate.
bool MODEL_GENERATOR::nextPT(NODE& node, GINTERPRET& I, bool first, bool& inconsistent)
{
    inconsistent = false;
    bool timed = settings.statsLevel > 1;  // only the detailed statistics show it
    if (timed) ptTimer.start();
    bool found;
    if (settings.useHeuristics) {
        found = nextHeuristicPT(node, I, first, inconsistent);
    } else {
        CHOICE c;
        found = findPT(node.floor, I, c);
        if (found) {
            node.pt = c;
            if (first) ++choicePoints;
        }
    }
    if (timed) ptTimer.stop();
    return found;
}

bool MODEL_GENERATOR::nextHeuristicPT(NODE& node, GINTERPRET& I, bool rebuild, bool& inconsistent)
{
    HeuristicPT& list = node.pts;
    if (rebuild) list.start(*this, I);
    else list.popFront();
    list.dropStale();
    // A failed lookahead may have settled PTs kept before it: rebuild until
    // the list holds a PT or was built on an unchanged interpretation.
    while (list.empty()) {
        if (!list.createPTs()) {
            ++pruningLookaheads;
            inconsistent = true;
            return false;
        }
        list.dropStale();
        if (!list.empty() || list.builtWithoutFailures()) break;
    }
    if (list.empty()) return false;
    const HeuristicItem& item = list.front();
    bool literalFirst = !(settings.canChooseComplementaryPT && heuristic.compareWithComplement(item) < 0);
    // A head PT is assumed true, a body PT `not a` by making `a` false; the
    // complements are `a` false and `a` must-be-true.
    if (item.negative) node.pt = CHOICE{item.atom, literalFirst ? TV_FALSE : TV_MUST_BE_TRUE};
    else node.pt = CHOICE{item.atom, literalFirst ? TV_TRUE : TV_FALSE};
    return true;
}

// Opens a choice point and assumes node.pt. Returns false when propagation
// failed; the caller then undoes the choice.
bool MODEL_GENERATOR::openChoice(NODE& node, GINTERPRET& I)
{
    if (!optimumReached) node.costBefore = I.cost;
    openLevel(I, node.marks);
    uint32_t a = node.pt.atom;
    assign(I, a, node.pt.first);
    if (node.pt.first == TV_TRUE) addCheckAtom(a);  // chosen: its support is not proven
    if (!Propagate(I)) return false;
    if (!node.choiceCounted) {
        node.choiceCounted = true;
        ++internalChoicePoints;
    }
    return true;
}

void MODEL_GENERATOR::undoChoice(NODE& node, GINTERPRET& I) { closeLevel(I, node.marks); }

// Opens a level one deeper than the current one: sentinels on the
// interpretation's trails, marks of the search lists.
void MODEL_GENERATOR::openLevel(GINTERPRET& I, LEVEL_MARKS& marks)
{
    I.changes.emplace_back(-1, TV_UNDEFINED);
    I.costChanges.emplace_back(-1, 0);
    marks = LEVEL_MARKS{checkAtomList.size(), readyRules.size(), oneOpenWeak.size()};
    ++recursionLevel;
}

// Undoes everything done since the matching openLevel.
void MODEL_GENERATOR::closeLevel(GINTERPRET& I, const LEVEL_MARKS& marks)
{
    --recursionLevel;
    {
        // Popped through a local cursor and cut once: see STACK::undo.
        const auto* changes = I.changes.data();
        size_t n = I.changes.size();
        TruthValue* values = I.values.data();
        int mustBeTrue = I.mustBeTrueCount;
        while (n > 0) {
            auto [atom, old] = changes[--n];
            if (atom < 0) break;
            if (values[atom] == TV_MUST_BE_TRUE) --mustBeTrue;
            if (old == TV_MUST_BE_TRUE) ++mustBeTrue;
            values[atom] = old;
            clearFalseDone(static_cast<uint32_t>(atom));  // an atom only ever becomes false from undefined
        }
        I.mustBeTrueCount = mustBeTrue;
        I.changes.resize(n);
    }
    while (!I.costChanges.empty()) {
        auto [level, old] = I.costChanges.back();
        I.costChanges.pop_back();
        if (level < 0) break;
        I.cost.weights[level] = old;
    }
    counterTrail.undo(recursionLevel);
    satisfiedTrail.undo(constraintSatisfied.data(), recursionLevel);
    supportTrail.undo(recursionLevel);
    aggregateTrail.undo(recursionLevel);
    while (checkAtomList.size() > marks.checkAtoms) {
        checkAtoms->remove(checkAtomList.back());
        checkAtomList.pop_back();
    }
    readyRules.resize(marks.readyRules);
    oneOpenWeak.resize(marks.oneOpenWeak);
}

// The branch assuming node.pt is done and undone. Returns true when the
// node has another literal to branch on.
bool MODEL_GENERATOR::afterBranch(NODE& node, GINTERPRET& I)
{
    if (searchState == 2) {
        // A candidate below was not stable: keep backtracking while the
        // interpretation of this level still has an unfounded set.
        if ((flags & FLAG_MODEL_CHECK) && !checkAtomList.empty()) {
            ++partialChecksBacktracking;
            partialCheckTimer.start();
            bool unfounded = recheckAfterRejection(I);
            partialCheckTimer.stop();
            if (unfounded) return false;
            lastCheckedLevel = recursionLevel;
        }
        searchState = 0;
    }
    if (searchState == 1) return false;
    if (!optimumReached && !costStepAfterBranch(I, node.costBefore)) return false;

    // The complement of the first branch, at this node's level: after
    // `a` false, `a` must be true; after `a` true or must-be-true, false.
    uint32_t a = node.pt.atom;
    TruthValue v = I.values[a];
    if (node.pt.first == TV_FALSE) {
        if (v == TV_FALSE) return false;
        if (v == TV_UNDEFINED) assign(I, a, TV_MUST_BE_TRUE);
    } else {
        if (v != TV_UNDEFINED && v != TV_FALSE) return false;
        if (v == TV_UNDEFINED) assign(I, a, TV_FALSE);
    }
    if (!Propagate(I)) return false;
    return choiceOrLeaf(node, I, false);
}

// A leaf: `complete` when its completion left no undefined or
// must-be-true atom.
void MODEL_GENERATOR::foundModelCandidate(GINTERPRET& I, bool complete)
{
    ++candidates;
    lastCandidateLevel = recursionLevel;
    if (!complete) {
        unfoundedSetKnown = false;
        return;
    }
    if ((flags & FLAG_MODEL_CHECK) && !checkAtomList.empty() &&
        !((flags & FLAG_GUS) && (flags & FLAG_HCF))) {
        ++modelChecks;
        modelCheckTimer.start();
        bool stable = checkModel(I, &unfoundedSet, &unfoundedSetKnown);
        modelCheckTimer.stop();
        if (!stable) {
            searchState = 2;
            if (unfoundedSetKnown) noteUnfoundedSet(I);
        }
    }
    if (checkCallback && searchState != 2) {
        callbackTimer.start();
        bool accepted = checkCallback(this, interpret, &I);
        callbackTimer.stop();
        if (!accepted) {
            searchState = 2;
            unfoundedSetKnown = false;
        }
    }
    if (searchState != 2) {
        foundStableModel(I);
        unfoundedSetKnown = false;
    }
}

// The members of a freshly found unfounded set, and the first of them that
// is true or must-be-true.
void MODEL_GENERATOR::noteUnfoundedSet(const GINTERPRET& I)
{
    unfoundedMembers.clear();
    for (uint32_t a = 0; a < atomCount; ++a)
        if (unfoundedSet.contains(a)) unfoundedMembers.push_back(a);
    firstUnfoundedAtom = 0;
    while (firstUnfoundedAtom < unfoundedMembers.size() &&
           I.values[unfoundedMembers[firstUnfoundedAtom]] < TV_MUST_BE_TRUE)
        ++firstUnfoundedAtom;
}

// While backtracking from a rejected candidate: true when this level's
// interpretation still has an unfounded set, so that no extension of it
// can be an answer set. The set found last is tried first (cheap); only
// when it no longer applies is the full check run.
bool MODEL_GENERATOR::recheckAfterRejection(GINTERPRET& I)
{
    if (unfoundedSetKnown) {
        while (firstUnfoundedAtom < unfoundedMembers.size() &&
               I.values[unfoundedMembers[firstUnfoundedAtom]] < TV_MUST_BE_TRUE)
            ++firstUnfoundedAtom;
        if (firstUnfoundedAtom < unfoundedMembers.size()) {
            quickCheckTimer.start();
            bool unfounded = stillUnfounded(I);
            quickCheckTimer.stop();
            if (unfounded) {
                ++quickBacktrackingChecks;
                return true;
            }
        }
    }
    bool stable = checkModel(I, &unfoundedSet, &unfoundedSetKnown);
    if (!stable && unfoundedSetKnown) noteUnfoundedSet(I);
    return !stable;
}

// The known set X is still unfounded for I: every rule with a head atom in
// X has a true or must-be-true head atom outside X, a positive body atom in
// X or false, or a negated body atom true or must-be-true.
bool MODEL_GENERATOR::stillUnfounded(const GINTERPRET& I) const
{
    const std::vector<uint32_t>& ra = program.ruleAtoms;
    for (uint32_t x : unfoundedMembers) {
        for (const uint32_t* it = headOccurrences.begin(x); it != headOccurrences.end(x); ++it) {
            const FLAT_RULE& f = program.rules[*it];
            bool blocked = false;
            for (uint32_t i = f.head; i < f.pos && !blocked; ++i)
                blocked = !unfoundedSet.contains(ra[i]) && I.values[ra[i]] >= TV_MUST_BE_TRUE;
            for (uint32_t i = f.pos; i < f.neg && !blocked; ++i)
                blocked = unfoundedSet.contains(ra[i]) || I.values[ra[i]] == TV_FALSE;
            for (uint32_t i = f.neg; i < f.end && !blocked; ++i) blocked = I.values[ra[i]] >= TV_MUST_BE_TRUE;
            if (!blocked) return false;
        }
    }
    return true;
}

bool MODEL_GENERATOR::checkModel(GINTERPRET& I, GATOMSET* unfoundedSetOut, bool* unfoundedSetKnownOut)
{
    bool record = I.recordChanges;
    I.recordChanges = false;
    if (unfoundedSetKnownOut) *unfoundedSetKnownOut = false;
    // The check is told whether the ground program is head-cycle-free.
    bool hcf = components.programIsHCF();
    // The checker takes aggregate atoms as given; head-cycle-free programs
    // with aggregates are checked here, where they must hold without the
    // atoms found unfounded.
    bool ownCheck = hcf && !aggregateInfo.empty();
    bool stable = StabilityCheck && !ownCheck
                      ? StabilityCheck(I, groundRules, hcf, *checkAtoms, unfoundedSetOut, unfoundedSetKnownOut)
                      : IsUnfoundedFreeHCF(I, program, posBodyOccurrences, isAggregateAtom, aggregateSupport.get());
    I.recordChanges = record;
    return stable;
}

void MODEL_GENERATOR::foundStableModel(GINTERPRET& I)
{
    ++answerSetsFound;
    if (!optimumReached) bestCost = I.cost;
    if (maxLevel > 0) {
        if (!bestModel) bestModel = std::make_unique<GINTERPRET>();
        bestModel->values = I.values;
        bestModel->mustBeTrueCount = I.mustBeTrueCount;
        bestModel->cost = I.cost;
    }
    if (optimumReached) {
        ++answerSetsComputed;
    } else if (I.cost.levels() == 0 || compareCosts(I.cost, initialCost) == 0) {
        optimumReached = true;
        ++answerSetsComputed;
    }
    if (!modelCallback) return;
    bool keepGoing = true;
    callbackTimer.start();
    if (optimizing) {
        if (optimumReached || traceWeakConstraints || useCostBound)
            keepGoing = modelCallback(this, interpret, bestModel ? bestModel.get() : &I);
    } else {
        keepGoing = modelCallback(this, interpret, &I);
    }
    callbackTimer.stop();
    if (!keepGoing) searchState = 1;
}
