// Printing of answer sets: facts, then atoms decided by grounding, then the
// atoms true in the model, each group in its storage order.
#include "driver/output.h"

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
    out << '<';
    for (unsigned l = 0; l < cost.levels(); ++l) {
        if (l) out << ',';
        out << '[';
        printWeight(out, static_cast<int64_t>(cost.weights[l]));
        out << ':' << l + 1 << ']';
    }
    out << '>';
}
