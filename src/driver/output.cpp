// Printing of answer sets: facts, then atoms decided by grounding, then the
// atoms true in the model, each group in its storage order.
#include "driver/output.h"

#include <cstdio>

#include "core/gatom.h"
#include "core/program.h"
#include "driver/options.h"

MODEL_CALLBACK ModelCallback = nullptr;
MODEL_CALLBACK CheckCallback = nullptr;

void printModel(std::ostream& out, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    out << '{';
    bool printed = false;
    if (OptionPrintFacts) printed = EDB.printCensored(out, printed);
    if (interpret) printed = interpret->trueAtoms.printCensored(out, printed);
    if (ginterpret) {
        for (unsigned i = 0; i < ginterpret->values.size(); ++i) {
            if (!isTrueValue(ginterpret->values[i])) continue;
            const ATOM& atom = GATOM::fromIndex(i).getTheRealOne();
            if (atom.isCensored()) continue;
            if (printed) out << ", ";
            printAnswerAtom(out, atom);
            printed = true;
        }
    }
    out << '}';
}

void printCost(std::ostream& out, const COST& cost)
{
    if (cost.levels() == 0) {
        out << "<0>";
        return;
    }
    auto item = [&out](uint64_t weight, uint64_t level, bool first) {
        if (!first) out << ',';
        out << '[';
        out << weight / 1000;  // unsigned: a sum may exceed the range of one weight
        if (weight % 1000) {
            char fraction[8];
            snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(weight % 1000));
            out << fraction;
        }
        out << ':' << level << ']';
    };
    out << '<';
    uint64_t highest = cost.levelNumber(cost.levels() - 1);
    if (highest <= DENSE_COST_LEVELS) {
        for (uint64_t level = 1; level <= highest; ++level) item(cost.weightAt(level), level, level == 1);
    } else {
        for (unsigned i = 0; i < cost.levels(); ++i) item(cost.weights[i], cost.levelNumber(i), i == 0);
    }
    out << '>';
}
