// Rules, constraints, weak constraints and the query as they enter the
// program. Consider "a(1). a(2). a(3) :- c.": the facts of a sit in EDB
// until the rule arrives; then a becomes an IDB predicate and a(1), a(2)
// move to IDB as bodiless rules.
#include "parser/statements.h"

#include <iostream>
#include <set>
#include <sstream>

#include "base/messages.h"
#include "core/objects.h"
#include "core/origins.h"
#include "parser/safety.h"
#include "parser/standardize.h"

int WeightFormat = 0;

namespace {

// Reads the numbering of the statement still being read, so it has to run before
// LocalVariables.reset().
bool tooManyVariables() { return LocalVariables.count > MAX_VARIABLES; }

// Copies each EDB fact of the predicate into IDB as a rule with a head and no body. The slot is
// cleared only after the loop, because `facts` refers directly to it.
void moveFactsToRules(unsigned predicate)
{
    const ATOMSET& facts = EDB.slot(predicate);
    for (const ATOM& fact : facts) {
        RULE rule;
        rule.head.push_back(fact);
        IDB.push_back(std::move(rule));
    }
    EDB.clearSlot(predicate);
}

// A more specific object contradicting p(...) makes the parents' p(...)
// defeasible.
void markDefeasible(const OID& object, const ATOM& atom)
{
    if (!object.parents) return;
    // The complement is only looked up, not created: if no predicate of that name exists, the
    // parents hold nothing to mark.
    auto [complement, found] = ATOM::Predicates.find(compl_predname(atom.getPredicateName()));
    if (found) set_defeasible(ATOM(complement, atom.getParams()), object.parents);
}

// Files a checked rule under the current object. The head must not be empty, since the fact branch
// takes its first atom; newRule ensures this. A disjunction without a body counts as a rule, not a
// fact, because its head has two or more atoms.
void storeRule(RULE& rule)
{
    OID& object = currentObject();
    rule.origin.index = CurrentStatementOrigin();
    if (rule.head.size() >= 2 || rule.hasBody()) {
        // Runs before the rule is appended, so facts moved out of EDB enter IDB ahead of it. Every
        // head atom is converted, as a disjunction may define several predicates.
        for (const ATOM& atom : rule.head) makeIDB(atom.getIndex());
        if (LocalVariables.count > 0) IsIDBGround = false;
        object.rules->push_back(rule);
        for (const ATOM& atom : rule.head) markDefeasible(object, atom);
        return;
    }
    const ATOM& fact = rule.head.front();
    unsigned p = fact.getIndex();
    // The first fact of an undefined predicate makes it EDB and falls through to be stored as
    // such. Once a rule has made the predicate IDB, later facts take the default branch.
    switch (ATOM::Predicates.getType(p)) {
    case PREDICATE_NAMES::UNDEF:
        ATOM::Predicates.setType(p, PREDICATE_NAMES::EDB);
        [[fallthrough]];
    case PREDICATE_NAMES::EDB:
        object.facts->add(fact);
        break;
    default:
        // A fact of a rule-defined predicate is a rule of its object: an
        // object's fact may be overridden like its rules.
        ATOM::Predicates.setType(p, PREDICATE_NAMES::IDB);
        object.rules->push_back(rule);
        break;
    }
    markDefeasible(object, fact);
}

}  // namespace

// The line after "... is not safe." that names the variables nothing binds,
// as the user wrote them.
static void reportUnsafeVariables(const CONJUNCTION& body, const TERMS& outside)
{
    // `outside` holds terms used beyond the body, such as head arguments or a weight and level.
    // LocalVariables must still hold this statement's names, so callers reset it afterwards.
    std::vector<unsigned> unsafe = UnsafeVariables(body, outside);
    if (unsafe.empty() || ParserStateInternal) return;
    std::string names;
    for (unsigned v : unsafe) {
        std::string name = "_";
        // The table maps names to indices, so the name is found by searching for the index; "_"
        // remains when no name matches.
        for (const auto& [text, index] : LocalVariables.names)
            if (index == v) name = text;
        names += (names.empty() ? "" : ", ") + name;
    }
    yyerror((unsafe.size() == 1 ? "Unsafe variable: " : "Unsafe variables: ") + names);
}

static TERMS headArguments(const RULE& rule)
{
    TERMS arguments;
    for (const ATOM& head : rule.head)
        for (const TERM& t : head.getParams()) arguments.push_back(t);
    return arguments;
}

void makeIDB(unsigned predicate)
{
    PREDICATE_NAMES::TYPE type = ATOM::Predicates.getType(predicate);
    // Returning here keeps the facts from being moved again for each further rule of the
    // predicate.
    if (type == PREDICATE_NAMES::IDB) return;
    ATOM::Predicates.setType(predicate, PREDICATE_NAMES::IDB);
    // An undefined predicate has no stored facts to move.
    if (type != PREDICATE_NAMES::UNDEF) moveFactsToRules(predicate);
}

void newRule(RULE& rule)
{
    // Equalities go first so that the checks see the substituted rule: a(X) :- X == 1. becomes
    // a(1) :- 1 == 1.
    if (rule.hasBody()) bindTermOfBuiltinEquality(&rule.head, rule.body);
    if (!isSafe(rule)) {
        parseError("Rule is not safe");
        reportUnsafeVariables(rule.body, headArguments(rule));
    } else if (tooManyVariables()) {
        parseError("Rule contains too many variables");
    } else if (!rule.head.empty()) {
        storeRule(rule);
    }
    LocalVariables.reset();
}

void newConstraint(CONJUNCTION& body)
{
    bindTermOfBuiltinEquality(nullptr, body);
    if (!isSafe(body)) {
        parseError("Constraint is not safe");
        reportUnsafeVariables(body, TERMS());
    } else if (tooManyVariables()) {
        parseError("Constraint contains too many variables");
    } else {
        if (LocalVariables.count > 0) IsConstraintsGround = false;
        Constraints.emplace_back(body, false);
        Constraints.back().body.recomputeNegBegin();
        Constraints.back().origin.index = CurrentStatementOrigin();
    }
    LocalVariables.reset();
}

void newWeakConstraint(CONJUNCTION& body, const std::pair<TERM, TERM>* weightAndLevel)
{
    if (!weightAndLevel) {
        LocalVariables.reset();
        return;
    }
    const TERM& weight = weightAndLevel->first;
    const TERM& level = weightAndLevel->second;
    // An equality that binds the weight or the level must stay: it is
    // what binds them.
    std::set<unsigned> keep;
    if (weight.isVar()) keep.insert(weight.index);
    if (level.isVar()) keep.insert(level.index);
    // With ":~ p(Y), W == 3. [W:1]" `keep` holds W. Substituting it would leave 3 == 3 in the body
    // and W unbound in the weight, which this call does not rewrite.
    bindTermOfBuiltinEquality(nullptr, body, keep);

    const char* error = nullptr;
    // The weight and level are examined only if the body is safe by itself. The result is kept
    // because the variable names are reported after the main error.
    bool unsafe = !isSafe(body) || !safeWeights(weight, level, body);
    if (unsafe) {
        error = "Weak constraint is not safe";
    } else if (tooManyVariables()) {
        error = "Weak constraint contains too many variables";
    } else {
        if (LocalVariables.count > 0) IsWConstraintsGround = false;
        // Symbolic constants are rejected. Weight 0 is accepted while levels start at 1; the
        // values of variables are not range-checked here.
        if (!weight.isVar() && !weight.isInt()) error = "A weight should be a number or a variable";
        else if (!level.isVar() && !level.isInt()) error = "A level should be a number or a variable";
        else if (weight.isInt() && weight.getInt() < 0) error = "Weight must be a non-negative integer.";
        else if (level.isInt() && level.getInt() <= 0) error = "Level must be a positive integer.";
    }
    if (error) parseError(error);
    else {
        WConstraints.emplace_back(body, weight, level);
        WConstraints.back().origin.index = CurrentStatementOrigin();
    }
    if (unsafe) reportUnsafeVariables(body, {weight, level});
    LocalVariables.reset();
}

std::string QueryLocation;

std::string QueryAsWritten(const CONJUNCTION& query, ORIGIN_INDEX origin)
{
    // Trailing question marks and spaces are stripped, so "path(a,X) ?" yields "path(a,X)". An
    // empty result falls through to printing the stored conjunction.
    std::string written = OriginText(origin);
    while (!written.empty() && (written.back() == '?' || written.back() == ' ')) written.pop_back();
    if (!written.empty()) return written;
    std::ostringstream text;
    printConjunction(text, query);
    return text.str();
}
ORIGIN_INDEX QueryOrigin = NO_ORIGIN;

void newQuery(CONJUNCTION body)
{
    QueryLocation = SourceLocation();
    // The old origin is saved before being overwritten, since the replacement message needs it to
    // quote the earlier query.
    ORIGIN_INDEX replaced = QueryOrigin;
    QueryOrigin = CurrentStatementOrigin();
    if (Query) {
        std::cout << "Query " << QueryAsWritten(body, QueryOrigin) << " replaces " << QueryAsWritten(*Query, replaced)
                  << "." << std::endl;
        delete Query;
        Query = nullptr;
    }
    if (!isSafe(body)) {
        parseError("Query is not safe");
        reportUnsafeVariables(body, TERMS());
    }
    else if (tooManyVariables()) parseError("Query contains too many variables");
    // Query owns this copy until a later query deletes it. The move comes last because the message
    // and the checks above still read `body`.
    Query = new CONJUNCTION(std::move(body));
    LocalVariables.reset();
}
