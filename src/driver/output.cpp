// Printing of answer sets: facts, then atoms decided by grounding, then the
// atoms true in the model, each group in its storage order.
#include "driver/output.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/options.h"
#include "core/gatom.h"
#include "core/program.h"
#include "frontends/odbc.h"

namespace {

// A search may print the same atoms in thousands of answer sets: the text
// of each atom set (facts, atoms decided by grounding) and of each ground
// atom is made once. Ground atoms are frozen before the first answer set,
// and filters are fixed from the start; a set is made again if it grew.
struct TEXT_OF_SET {
    const VATOMSET* set = nullptr;
    size_t atoms = 0;
    std::string text;  // ", "-separated, without a leading separator
};

const std::string& textOf(TEXT_OF_SET& cache, const VATOMSET& set)
{
    size_t atoms = set.size();
    if (cache.set != &set || cache.atoms != atoms) {
        std::ostringstream text;
        set.printCensored(text, false);
        cache = {&set, atoms, text.str()};
    }
    return cache.text;
}

TEXT_OF_SET FactsText, DecidedText;
std::vector<std::string> GroundAtomText;  // per ground atom; empty until made
std::vector<uint8_t> GroundAtomShown;     // per ground atom: 0 not yet known, 1 hidden, 2 printed

}  // namespace

void printModel(std::ostream& out, const INTERPRET* interpret, const GINTERPRET* ginterpret)
{
    static std::string line;
    line.assign(1, '{');
    auto append = [](const std::string& text) {
        if (text.empty()) return;
        if (line.size() > 1) line += ", ";
        line += text;
    };
    if (OptionPrintFacts) append(textOf(FactsText, EDB));
    if (interpret) append(textOf(DecidedText, interpret->trueAtoms));
    if (ginterpret) {
        size_t atoms = ginterpret->values.size();
        if (GroundAtomShown.size() < atoms) {
            GroundAtomShown.resize(atoms, 0);
            GroundAtomText.resize(atoms);
        }
        for (unsigned i = 0; i < atoms; ++i) {
            if (!isTrueValue(ginterpret->values[i])) continue;
            if (GroundAtomShown[i] == 0) {
                const ATOM& atom = GATOM::fromIndex(i).getTheRealOne();
                GroundAtomShown[i] = atom.isCensored() ? 1 : 2;
                if (GroundAtomShown[i] == 2) {
                    std::ostringstream text;
                    printAnswerAtom(text, atom);
                    GroundAtomText[i] = text.str();
                }
            }
            if (GroundAtomShown[i] == 2) append(GroundAtomText[i]);
        }
    }
    line += '}';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    static bool doExport = true;  // the first printed answer set only
    if (!doExport) return;
    doExport = false;
    std::string error;
    if (odbcExport(interpret, ginterpret, error)) return;
    out << '\n';
    ExitWithError(error);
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
