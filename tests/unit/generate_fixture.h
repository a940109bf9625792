// Test support for the model generator: reads a variable-free program with
// the main grammar and turns it into the ground program directly (facts
// become bodiless rules), then runs the generator and collects the answer
// sets as sorted atom texts. Used by the generator tests and by the
// stand-alone cross-check driver.
#pragma once

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages.h"
#include "check/check.h"
#include "core/aggregate.h"
#include "core/gatom.h"
#include "core/program.h"
#include "generate/generator.h"
#include "generate/stability_hook.h"
#include "parser/parser.h"

namespace generate_fixture {

inline GLITERAL groundLiteral(const LITERAL& l) { return GLITERAL(GATOM(l.atom), l.negative); }

template <class C>
inline GCONJUNCTION groundBody(const C& body)
{
    GCONJUNCTION out;
    for (const LITERAL& l : body) out.add(groundLiteral(l));
    return out;
}

// Replaces the ground program by the one of `text`; false on parse errors.
inline bool load(const std::string& text)
{
    ResetParsedProgram();
    GroundIDB.clear();
    GroundConstraints.clear();
    GroundWConstraints.clear();
    ViolatedWConstraints.clear();
    I.clear();
    GATOM::frozen = false;
    GATOM::h2iTable.clear();
    GATOM::i2hTable.clear();
    ResetAggregateTables();
    MaxWeakConstraintLevel = 0;
    ParserStateInternal = false;
    parser_file = "test";
    parser_line = 1;
    std::istringstream in(text);
    ParseMainInput(in);
    ParserStateInternal = true;
    if (parser_errors) return false;
    EDB.forEach([](const ATOM& a) {
        GRULE r;
        r.head.push_back(GATOM(a));
        GroundIDB.push_back(r);
    });
    for (const RULE& r : IDB) {
        GRULE g;
        for (const ATOM& h : r.head) g.head.push_back(GATOM(h));
        g.body = groundBody(r.body);
        GroundIDB.push_back(g);
    }
    for (const CONSTRAINT& c : Constraints) GroundConstraints.push_back(GCONSTRAINT(groundBody(c.body)));
    for (const WEAKCONSTRAINT& w : WConstraints) {
        GroundWConstraints.push_back(GWEAKCONSTRAINT(groundBody(w.body), w.weight, w.level));
        if (w.level.isInt()) MaxWeakConstraintLevel = std::max<unsigned>(MaxWeakConstraintLevel, w.level.getInt());
    }
    EDB.clear();
    GATOM::frozen = true;
    GINTERPRET::SIZE = GATOMSET::SIZE = GATOM::size();
    return true;
}

inline std::string showAnswerSet(const GINTERPRET& I)
{
    std::vector<std::string> atoms;
    for (unsigned a = 0; a < I.values.size(); ++a)
        if (I.isTrue(a) && !GATOM::fromIndex(a).getTheRealOne().isInternal()) {
            std::ostringstream s;
            s << GATOM::fromIndex(a);
            atoms.push_back(s.str());
        }
    std::sort(atoms.begin(), atoms.end());
    std::string out = "{";
    for (size_t i = 0; i < atoms.size(); ++i) out += (i ? ", " : "") + atoms[i];
    return out + "}";
}

inline std::vector<std::string>& collected()
{
    static std::vector<std::string> sets;
    return sets;
}

inline bool collect(MODEL_GENERATOR* generator, const INTERPRET*, const GINTERPRET* I)
{
    collected().push_back(showAnswerSet(*I));
    ++generator->answerSetsPrinted;
    if (generator->maxModels && generator->answerSetsPrinted == generator->maxModels) generator->searchState = 1;
    return true;
}

// Search settings as the driver gives them for a head-cycle-free program:
// every check on. The variants switch one thing off by name.
inline GeneratorSettings defaultSettings()
{
    GeneratorSettings settings;
    settings.headCycleFree = true;
    return settings;
}
// No unfounded-set propagation: the model check must reject positive loops.
inline GeneratorSettings withoutGUS(GeneratorSettings settings = defaultSettings())
{
    settings.unfoundedSetPropagation = false;
    return settings;
}
// No head-cycle-free hint: the search must find out for itself.
inline GeneratorSettings withoutHCF(GeneratorSettings settings = defaultSettings())
{
    settings.headCycleFree = false;
    return settings;
}
inline std::string describe(const GeneratorSettings& settings)
{
    std::string text = settings.unfoundedSetPropagation ? "GUS" : "noGUS";
    text += settings.headCycleFree ? " HCF" : " noHCF";
    return text + (settings.modelCheck ? " check" : " nocheck");
}

// Every answer set of the loaded program, in the order found.
inline std::vector<std::string> solve(GeneratorSettings settings = defaultSettings(), unsigned maxModels = 0)
{
    collected().clear();
    StabilityCheck = IsStableHook;
    settings.modelCallback = collect;
    settings.maxModels = maxModels;
    settings.initialCost = COST();
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generator.run();
    return collected();
}

// Optimal answer sets with their cost ("{a} <[1:1]>"), searched as the
// driver does: branch and bound, then a second pass for every answer set
// of the optimal cost when the optimum only showed at the end.
inline std::vector<std::string> solveOptimal(GeneratorSettings settings = defaultSettings())
{
    collected().clear();
    StabilityCheck = IsStableHook;
    COST none;
    none.weights.assign(MaxWeakConstraintLevel, 0);
    auto withCost = [](MODEL_GENERATOR* generator, const INTERPRET*, const GINTERPRET* I) {
        std::ostringstream cost;
        cost << showAnswerSet(*I) << " <";
        for (size_t l = 0; l < I->cost.weights.size(); ++l) cost << (l ? "," : "") << I->cost.weights[l];
        collected().push_back(cost.str() + ">");
        ++generator->answerSetsPrinted;
        return true;
    };
    settings.modelCallback = withCost;
    settings.initialCost = none;
    settings.optimizing = settings.hasWeakConstraints = !GroundWConstraints.empty();
    settings.levels = static_cast<unsigned>(MaxWeakConstraintLevel);
    MODEL_GENERATOR generator(GroundIDB, GroundConstraints, GroundWConstraints, nullptr, EDB, nullptr, settings);
    generator.run();
    if (!generator.optimumReached && generator.hasBestModel()) {
        generator.optimumReached = true;
        generator.initialCost = none;
        generator.run();
    }
    return collected();
}

inline std::set<std::string> solveSet(const GeneratorSettings& settings = defaultSettings())
{
    std::vector<std::string> all = solve(settings);
    return std::set<std::string>(all.begin(), all.end());
}

// The predicate table is shared by every test of the process and fixes
// each name's arity at first use: a test file gives the atoms of its
// programs a prefix of its own ("a" becomes "s_a") so that they never meet
// another file's.
inline std::string prefixed(const std::string& prefix, const std::string& text)
{
    static const std::regex identifier("\\b(?!not\\b|v\\b)([a-z][A-Za-z0-9_]*)");
    return std::regex_replace(text, identifier, prefix + "$1");
}

inline std::set<std::string> prefixed(const std::string& prefix, const std::set<std::string>& sets)
{
    std::set<std::string> out;
    for (const std::string& s : sets) out.insert(prefixed(prefix, s));
    return out;
}

}  // namespace generate_fixture
