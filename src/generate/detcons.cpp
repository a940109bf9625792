// Deterministic consequences only: the well-founded model, printed in the
// answer-set format, or "Inconsistency!" when it is contradictory.
#include <iostream>

#include "core/gatom.h"
#include "generate/generator.h"

void MODEL_GENERATOR::detcons()
{
    totalTimer.start();
    firstAnswerTimer.start();
    GINTERPRET I;
    I.cost = initialCost;
    recursionLevel = 0;
    checkAtoms = std::make_unique<GATOMSET>();
    initTimer.start();
    bool ok = initialiseLinearDataStructures(I);
    initTimer.stop();
    wellFoundedTimer.start();
    // Short-circuits: when set-up already found a violated statement, the well-founded model is
    // not computed and ok stays false, which leads to the inconsistency message below.
    ok = ok && ComputeWellFounded(I);
    wellFoundedTimer.stop();
    wellFoundedInconsistent = !ok;
    if (ok) {
        std::cout << '{';
        // Carried through all three sources, the facts, the atoms grounding decided and the atoms
        // of this search, so that a separator is written only once something has been printed
        // before it.
        bool printed = false;
        if (settings.printFacts) printed = edb.printCensored(std::cout, printed);
        if (interpret) printed = interpret->trueAtoms.printCensored(std::cout, printed);
        for (uint32_t a = 0; a < atomCount; ++a) {
            if (!I.isTrue(a)) continue;
            const ATOM& atom = GATOM::fromIndex(a).getTheRealOne();
            if (atom.isCensored()) continue;
            if (printed) std::cout << ", ";
            // Under printSATlike an ordinary atom appears as its bare number, while an aggregate
            // is still written out in full.
            if (settings.printSATlike && !atom.isAggregate()) std::cout << a;
            else printAnswerAtom(std::cout, atom);
            printed = true;
        }
        std::cout << '}';
    } else {
        std::cout << "Inconsistency!";
    }
    std::cout << std::endl;
    firstAnswerTimer.stop();
    totalTimer.stop();
    undoAll(I);
    done();
}
