// Consider "reach(X) :- edge(X,Y). reach(Y) :- reach(X), egde(X,Y).": the
// misspelt egde occurs in no head and no fact, so the second rule can never
// fire. Such a predicate keeps the type it had before any definition.
#include "driver/program_warnings.h"

#include <iostream>
#include <set>
#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "core/atom.h"

void WarnAboutUndefinedPredicates()
{
    const PREDICATE_NAMES& predicates = ATOM::Predicates;
    for (unsigned p = BUILTIN_COUNT; p < predicates.size(); ++p) {
        if (predicates.getType(p) != PREDICATE_NAMES::UNDEF || predicates.isInternal(p)) continue;
        const std::string& name = predicates.getName(p);
        if (name.empty() || name[0] == '#') continue;
        ReportError("Warning: predicate " + name + "/" + std::to_string(predicates.getArity(p)) +
                    " occurs in no rule head and no fact.");
    }
}

static void warnAboutFilter(const std::set<std::string>& names, const char* option)
{
    for (const std::string& name : names)
        if (!ATOM::Predicates.find(name).second && !ATOM::Predicates.find("-" + name).second)
            ReportError(std::string("Warning: ") + option + name + " names no predicate of the program.");
}

void WarnAboutUnknownFilters()
{
    warnAboutFilter(PredFilter, "-filter=");
    warnAboutFilter(PredPFilter, "-pfilter=");
}
