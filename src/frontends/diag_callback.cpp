// Printing the diagnoses. An answer set carries a diagnosis in its _sol
// atoms; several answer sets may carry the same one (a disjunctive theory,
// or a theory with several models for one choice), and each diagnosis is
// printed, and counted against -n, once.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "base/options.h"
#include "core/gatom.h"
#include "frontends/diagnosis.h"
#include "generate/generator.h"

namespace {

std::set<std::vector<size_t>> printed;  // the chosen positions, sorted

// The ground atoms of _sol with the position each names, looked up again
// only when the atom table has changed (it is frozen during a search).
const std::vector<std::pair<uint32_t, size_t>>& solutionAtoms(unsigned predicate)
{
    static std::vector<std::pair<uint32_t, size_t>> atoms;
    static unsigned knownSize = ~0u;
    if (knownSize != GATOM::size()) {
        knownSize = GATOM::size();
        atoms.clear();
        for (uint32_t i = 0; i < GATOM::size(); ++i) {
            const ATOM& atom = GATOM::fromIndex(i).getTheRealOne();
            if (!atom.isAggregate() && atom.getIndex() == predicate)
                atoms.emplace_back(i, std::stoul(atom.getParams()[0].getName()));
        }
    }
    return atoms;
}

// Positions in the order of printing: the atoms grounding decided, then
// those the search made true.
std::vector<size_t> chosenPositions(const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    std::vector<size_t> chosen;
    auto [predicate, found] = ATOM::Predicates.find("_sol");
    if (!found) return chosen;
    if (interpret)
        interpret->trueAtoms.forEachIn(predicate, [&chosen](const ATOM& atom) {
            chosen.push_back(std::stoul(atom.getParams()[0].getName()));
        });
    if (ginterpret)
        for (const auto& [index, position] : solutionAtoms(predicate))
            if (ginterpret->isTrue(index)) chosen.push_back(position);
    return chosen;
}

}  // namespace

bool DiagCallback(MODEL_GENERATOR* generator, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    std::vector<size_t> chosen = chosenPositions(interpret, ginterpret);
    std::vector<size_t> key = chosen;
    std::sort(key.begin(), key.end());
    if (!printed.insert(key).second) return true;
    std::cout << "Diagnosis:";
    for (size_t position : chosen)
        if (position >= 1 && position <= diagH.size()) std::cout << ' ' << diagH[position - 1].atom;
    std::cout << '\n';
    if (!OptionSilent) std::cout << '\n';
    if (generator) CountAnswerSet(generator);
    return !(std::cout.fail() || ferror(stdout));
}

void ResetDiagnosis() { printed.clear(); }
