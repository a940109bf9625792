// Correlations and column references of a SELECT block: which
// relation a FROM entry names (a WITH element in scope or a declared
// schema), which correlation an unqualified attribute belongs to, and the
// messages when that is not clear.
#include <algorithm>

#include "frontends/sql_translate.h"

namespace {

// Resolves the names in a SELECT block down to cells. newCorrelation enters each FROM entry into
// correlations, using findRelation for its attributes; columnCell then looks up columns there and
// hands out one cell per correlation and attribute through current_bindings. The FROM entries must
// therefore be entered before any column is resolved. Names that cannot be resolved end in refuse,
// and the code after those calls relies on refuse not returning.
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The relations of the program are its predicates: a lower-case initial,
// and none of the rule language's keywords.
bool isPredicateName(const std::string& name)
{
    return !name.empty() && name[0] >= 'a' && name[0] <= 'z' && name != "v" && name != "not" && name != "non";
}

std::string atLine(unsigned line) { return "At line " + std::to_string(line) + ":\n"; }

}  // namespace

SQL_TRANSLATION::RELATION SQL_TRANSLATION::findRelation(const std::string& name) const
{
    // Scopes are searched from the innermost outwards, so an inner WITH element hides an outer one
    // of the same name, and both hide a declared schema.
    for (auto scope = withScopes.rbegin(); scope != withScopes.rend(); ++scope) {
        auto found = scope->find(name);
        if (found != scope->end()) return found->second;
    }
    // A name without a WITH element is taken as a program predicate even when no schema exists.
    // hasSchema then stays unset, and newCorrelation does the refusing.
    RELATION relation;
    relation.name = relation.predicate = name;
    relation.fromProgram = true;
    auto schema = sql_schemata.find(name);
    if (schema != sql_schemata.end()) {
        relation.hasSchema = true;
        relation.attributes = schema->second;
    }
    return relation;
}

void SQL_TRANSLATION::newCorrelation(const SQL_TABLE_REF& ref)
{
    bool aliased = !ref.alias.empty();
    // The alias replaces the relation name as key: after FROM emp e, a column must be written e.a,
    // since emp itself is not entered.
    const std::string& name = aliased ? ref.alias : ref.relation;
    auto existing = correlations.find(name);
    if (existing != correlations.end()) {
        std::string text = "At Selectlist on line " + std::to_string(ref.line) + "\nError: Correlation " + name +
                           " already exists.";
        // The extra hint depends on which of the two entries has an alias. FROM emp, emp gets the
        // advice to define aliases; when both are aliased, the plain message is enough.
        bool before = existing->second.aliased;
        if (!aliased && !before)
            text += "\n       You probably have the same relation twice in your selectlist,\n"
                    "       without defining aliases";
        else if (aliased && !before)
            text += "\n       You've used this correlation as an unaliased relation before.";
        else if (!aliased && before)
            text += "\n       You've used this unaliased relation as a correlation before.";
        refuse(text, SQL_FAILED);
    }
    CORRELATION correlation;
    correlation.relation = findRelation(ref.relation);
    correlation.aliased = aliased;
    if (!correlation.relation.hasSchema)
        refuse(atLine(ref.line) + "Error: Relation " + ref.relation +
                   " has no schema: declare it with DATALOG SCHEMA, or give its WITH element a column list.",
               SQL_FAILED);
    // This applies to names that findRelation did not find among the WITH elements. They go into
    // the rules as they stand, so emp passes, while Emp and v are refused.
    if (correlation.relation.fromProgram && !isPredicateName(ref.relation))
        refuse(atLine(ref.line) + "Error: Relation " + ref.relation +
                   " cannot be a predicate of the program: predicate names begin with a lower-case letter "
                   "and are not v, not or non.",
               SQL_FAILED);
    correlation.attributes = correlation.relation.attributes;
    // A column list renames by position and must cover the whole relation: for emp(a,b), the entry
    // emp e(x,y) makes x stand for a and y for b, while e(x) is refused.
    if (!ref.columns.empty()) {
        if (ref.columns.size() != correlation.attributes.size())
            refuse(atLine(ref.line) + "Error: Correlation " + name + " names " + std::to_string(ref.columns.size()) +
                       " columns, but relation " + ref.relation + " has " +
                       std::to_string(correlation.attributes.size()) + ".",
                   SQL_FAILED);
        // Columns are looked up by name, so a name used twice would not tell which position is
        // meant.
        std::string twice = DuplicateName(ref.columns);
        if (!twice.empty())
            refuse(atLine(ref.line) + "Error: Column " + twice + " occurs twice in correlation " + name + ".", SQL_FAILED);
        // From here on the new names are the ones that count: the original attribute a is no
        // longer found through this correlation.
        correlation.attributes = ref.columns;
    }
    correlations.emplace(name, std::move(correlation));
}

// The binding of a column: the same cell for every use of the same
// correlation and attribute in the SELECT block.
unsigned SQL_TRANSLATION::columnCell(const SSC_RelSpec& column)
{
    // An unqualified column is first given its correlation, so that a and e.a share one binding
    // key and therefore one cell.
    std::string name = column.correlation;
    if (name.empty()) {
        name = inferCorrelation(column.attribute, column.line);
    } else if (!correlations.count(name)) {
        refuse(atLine(column.line) + "Error: Correlation " + name + " doesn't exist in the current context.",
               SQL_NO_CORRELATION);
    }
    const CORRELATION& correlation = correlations.at(name);
    // An inferred correlation has the attribute by construction; this check is for qualified
    // columns such as e.z.
    if (!contains(correlation.attributes, column.attribute)) {
        std::string which = correlation.aliased ? "Correlation " + name + " (relation " + correlation.relation.name + ")"
                                                : "Relation " + name;
        refuse(atLine(column.line) + "Error: " + which + " has no attribute '" + column.attribute + "'.", SQL_FAILED);
    }
    auto binding = current_bindings.find({name, column.attribute});
    if (binding != current_bindings.end()) return binding->second;
    // The cell is made on first use, so attributes that the block does not mention get no binding.
    unsigned cell = newCell();
    current_bindings.emplace(std::make_pair(name, column.attribute), cell);
    return cell;
}

bool SQL_TRANSLATION::attributeKnown(const std::string& attribute) const
{
    // The answer just picks the message in inferCorrelation: an attribute known elsewhere is
    // reported as not active, an unknown one as undefined.
    for (const auto& [relation, attributes] : sql_schemata)
        if (contains(attributes, attribute)) return true;
    for (const auto& scope : withScopes)
        for (const auto& [name, relation] : scope)
            if (contains(relation.attributes, attribute)) return true;
    return false;
}

// The one active correlation that has the attribute.
std::string SQL_TRANSLATION::inferCorrelation(const std::string& attribute, unsigned line)
{
    // All correlations are searched before deciding, because stopping at the first match would
    // hide an ambiguity.
    std::vector<std::string> candidates;
    for (const auto& [name, correlation] : correlations)
        if (contains(correlation.attributes, attribute)) candidates.push_back(name);
    if (candidates.size() == 1) return candidates.front();
    // ambiguous ends in refuse, so the lines below are reached just when there is no candidate.
    if (candidates.size() > 1) ambiguous(attribute, candidates, line);
    if (attributeKnown(attribute))
        refuse(atLine(line) + "Error: Attribute '" + attribute + "' doesn't occur in any active relation", SQL_FAILED);
    refuse(atLine(line) + "Error: reference to undefined attribute '" + attribute + "'", SQL_FAILED);
}

// Lists the candidates relation by relation, the first one before the
// others.
void SQL_TRANSLATION::ambiguous(const std::string& attribute, const std::vector<std::string>& candidates,
                                unsigned line)
{
    // A vector of groups keeps the order in which relations first appear. Candidates d, e1 and e2,
    // with d over dept and the others over emp, give dept with d, then emp with e1 and e2.
    std::vector<std::pair<std::string, std::vector<std::string>>> byRelation;
    for (const std::string& name : candidates) {
        const std::string& relation = correlations.at(name).relation.name;
        auto group = std::find_if(byRelation.begin(), byRelation.end(),
                                  [&](const auto& entry) { return entry.first == relation; });
        if (group == byRelation.end()) byRelation.push_back({relation, {name}});
        else group->second.push_back(name);
    }
    auto describe = [](const std::pair<std::string, std::vector<std::string>>& group) {
        std::string text = "\n       Relation: " + group.first + "\n       Correlation(s):";
        for (size_t i = 0; i < group.second.size(); ++i) text += (i ? ", " : " ") + group.second[i];
        return text;
    };
    // front() needs at least one group; the caller passes two or more candidates, so there is one.
    std::string text = atLine(line) + "Error: Attribute '" + attribute + "' is ambiguous.\n" +
                       "       Candidate relations/correlations are:" + describe(byRelation.front());
    if (byRelation.front().second.size() > 1)
        text += "\n       There are several Correlation names for a matching relation";
    // A single group means that all candidates are aliases of one relation, so qualifying the
    // attribute is the advice. Otherwise the remaining groups are listed from index 1, the first
    // being in the text already.
    if (byRelation.size() == 1) {
        text += "\n       You'll have to qualify the attribute.";
    } else {
        text += "\n       There are even other relations having the same attribute:";
        for (size_t i = 1; i < byRelation.size(); ++i) text += describe(byRelation[i]);
        text += "\n       You'd better qualifiy it.";
    }
    refuse(text, SQL_FAILED);
}
