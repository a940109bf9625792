// The generator of the SQL cross-check. Every equality it writes keeps the
// query satisfiable by the front end's rules: two different integers are
// never made equal, which the front end refuses where SQL returns no rows.
#include "sql_queries.h"

#include <random>
#include <vector>

namespace {

// Describes a stored relation and a WITH element alike, which lets branch read either without
// telling them apart.
struct RELATION {
    std::string name;
    std::vector<std::string> columns;
};

// Holds the random state and relations of one case. generate appends to base and never clears it,
// so each case needs a new generator.
class SQL_GENERATOR {
public:
    // The seed fixes the whole case through the sequence of draws. An added, removed or moved pick
    // or coin changes what existing seeds produce, including those of failures already kept.
    explicit SQL_GENERATOR(uint64_t seed) : rng(seed * 7919 + 17) {}
    SQL_CASE generate();

private:
    // Gives 0 to n - 1. n must be positive, since the remainder by zero is undefined; callers pass
    // constants or sizes of non-empty lists.
    int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
    bool coin(int percent) { return pick(100) < percent; }
    std::string branch(const std::vector<RELATION>& from, const RELATION* recursive, size_t width);
    std::string unionOf(const std::vector<RELATION>& from, size_t width, int branches);

    std::mt19937_64 rng;
    std::vector<RELATION> base;
};

// Union-find over the columns of one branch, with the integer a class is
// bound to (-1 when none).
struct CLASSES {
    // An entry of value counts only at the root of its class; after a join the entry of the former
    // root is stale, so look it up through find.
    std::vector<int> parent, value;
    int add()
    {
        parent.push_back(static_cast<int>(parent.size()));
        value.push_back(-1);
        return parent.back();
    }
    // Points every column on the way directly at the root, so later lookups are short.
    int find(int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); }
    // False when the two classes hold different integers.
    bool join(int a, int b)
    {
        a = find(a), b = find(b);
        if (value[a] >= 0 && value[b] >= 0 && value[a] != value[b]) return false;
        parent[a] = b;
        // The root b survives and has to inherit the integer of a. If a was bound to 3 and b was
        // free, a later bind of either to 4 must fail. Joining a class to itself changes nothing.
        if (value[b] < 0) value[b] = value[a];
        return true;
    }
    // v must not be negative, because -1 marks a free class. Binding the same integer twice
    // succeeds, and the condition is then simply written again.
    bool bind(int a, int v)
    {
        a = find(a);
        if (value[a] >= 0 && value[a] != v) return false;
        value[a] = v;
        return true;
    }
};

// SELECT columns FROM 1-3 correlations WHERE 0-3 equalities. A recursive
// branch reads `recursive` exactly once and the other relations besides.
std::string SQL_GENERATOR::branch(const std::vector<RELATION>& from, const RELATION* recursive, size_t width)
{
    int count = 1 + pick(3);
    std::vector<const RELATION*> used;
    int recursiveAt = recursive ? pick(count) : -1;
    // The recursive element cannot turn up a second time through `from`: generate adds it to the
    // visible relations only after its body is written.
    for (int i = 0; i < count; ++i) used.push_back(i == recursiveAt ? recursive : &from[pick(static_cast<int>(from.size()))]);
    std::vector<std::string> names;
    std::string text;
    for (int i = 0; i < count; ++i) {
        // A relation read twice in one FROM needs distinct names, so its own name may stay only
        // where it occurs once. Comparing pointers is enough, since each relation is a single
        // object.
        bool repeated = false;
        for (int j = 0; j < count; ++j) repeated |= j != i && used[j] == used[i];
        std::string name = !repeated && coin(30) ? used[i]->name : "t" + std::to_string(i);
        names.push_back(name);
        text += (i ? ", " : " FROM ") + used[i]->name + (name == used[i]->name ? "" : (coin(50) ? " AS " : " ") + name);
    }
    // Columns as written (qualified, or bare where only one correlation
    // has the attribute) and the correlation each belongs to.
    std::vector<std::string> columns;
    std::vector<int> owner;
    CLASSES classes;
    for (int i = 0; i < count; ++i)
        for (const std::string& attribute : used[i]->columns) {
            // Counts the correlation itself too, so 1 means that the bare name is unambiguous.
            // With r0(a, b) and r1(a, b, c), only c may be written bare.
            int holders = 0;
            for (int j = 0; j < count; ++j)
                for (const std::string& other : used[j]->columns) holders += other == attribute;
            columns.push_back(holders == 1 && coin(20) ? attribute : names[i] + "." + attribute);
            owner.push_back(i);
            // One class is added per column, so a position in columns is also the index of its
            // class.
            classes.add();
        }
    int total = static_cast<int>(columns.size());
    auto column = [&] { return pick(total); };
    // Mostly joins of two correlations; a recursive branch first joins its
    // recursive correlation to another one, as a linear recursion does.
    auto otherColumn = [&](int a) {
        // Columns of the same correlation get in with a 20 percent chance each, unless it is the
        // only one. The list stays empty only for a single correlation with one column; a is then
        // returned and the condition reads x = x, which is harmless.
        std::vector<int> candidates;
        for (int b = 0; b < total; ++b)
            if (b != a && (count == 1 || owner[b] != owner[a] || coin(20))) candidates.push_back(b);
        return candidates.empty() ? a : candidates[pick(static_cast<int>(candidates.size()))];
    };
    std::string select = coin(15) ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < width; ++i) select += (i ? ", " : "") + columns[column()];
    std::string where;
    auto add = [&](const std::string& condition) { where += (where.empty() ? " WHERE " : " AND ") + condition; };
    if (recursive && count > 1 && coin(80)) {
        // The columns of a correlation stand next to each other, so its first position plus an
        // offset below its width stays inside it.
        int a = 0;
        while (owner[a] != recursiveAt) ++a;
        a += pick(static_cast<int>(recursive->columns.size()));
        int b = otherColumn(a);
        // The result can be ignored: no class has an integer yet, so this join cannot fail. That
        // holds only while it comes before the loop below.
        classes.join(a, b);
        add(columns[a] + " = " + columns[b]);
    }
    int equalities = pick(4);
    for (int i = 0; i < equalities; ++i) {
        int a = column();
        if (coin(35)) {
            // Drawn from 0 to 4, the same range as the values in the facts, so that the condition
            // has a chance to match rows.
            int value = pick(5);
            // A contradicting equality is dropped, not redrawn, so fewer may be written than were
            // drawn. After t0.a = 1 and t0.a = t1.b, binding t1.b to 2 is skipped.
            if (!classes.bind(a, value)) continue;
            add(coin(50) ? columns[a] + " = " + std::to_string(value) : std::to_string(value) + " = " + columns[a]);
        } else {
            int b = otherColumn(a);
            if (!classes.join(a, b)) continue;
            add(columns[a] + " = " + columns[b]);
        }
    }
    return select + text + where;
}

// All branches get the same width, as UNION requires equal numbers of columns. None of them is
// recursive.
std::string SQL_GENERATOR::unionOf(const std::vector<RELATION>& from, size_t width, int branches)
{
    std::string text;
    for (int i = 0; i < branches; ++i) text += (i ? " UNION " : "") + branch(from, nullptr, width);
    return text;
}

SQL_CASE SQL_GENERATOR::generate()
{
    static const char* const columnNames[] = {"a", "b", "c"};
    SQL_CASE out;
    int relations = 2 + pick(2);
    out.schema = "DATALOG SCHEMA ";
    for (int r = 0; r < relations; ++r) {
        RELATION relation{"r" + std::to_string(r), {}};
        // Two or three columns, so every relation has a and b; the nested query of refusedVariant
        // relies on r0.a.
        int arity = 2 + pick(2);
        for (int c = 0; c < arity; ++c) relation.columns.push_back(columnNames[c]);
        std::string create = "CREATE TABLE " + relation.name + "(";
        for (int c = 0; c < arity; ++c) create += std::string(c ? ", " : "") + columnNames[c] + " INTEGER";
        out.tables += create + ");\n";
        out.schema += (r ? ", " : "") + relation.name + "(";
        for (int c = 0; c < arity; ++c) out.schema += std::string(c ? ", " : "") + columnNames[c];
        out.schema += ")";
        // From 0 to 12 rows: empty relations occur, and so do repeated rows, which the comparison
        // as sets absorbs.
        int rows = pick(13);
        for (int i = 0; i < rows; ++i) {
            std::string values;
            for (int c = 0; c < arity; ++c) values += (c ? "," : "") + std::to_string(pick(5));
            out.facts += relation.name + "(" + values + ").\n";
            out.tables += "INSERT INTO " + relation.name + " VALUES (" + values + ");\n";
        }
        base.push_back(relation);
    }
    out.schema += ";\n";

    // WITH elements: 0-2, each over the relations and the elements before
    // it; a recursive one has a base branch first, then branches that read
    // it once each.
    std::vector<RELATION> visible = base;
    std::string with;
    bool anyRecursive = false;
    int elements = pick(3);
    for (int e = 0; e < elements; ++e) {
        size_t width = 1 + pick(3);
        RELATION element{"w" + std::to_string(e), {}};
        // The literal has three letters, which limits width to 3.
        for (size_t c = 0; c < width; ++c) element.columns.push_back(std::string(1, "xyz"[c]));
        std::string body;
        if (coin(60)) {
            anyRecursive = true;
            body = branch(visible, nullptr, width);
            int recursiveBranches = 1 + pick(2);
            for (int i = 0; i < recursiveBranches; ++i) body += " UNION " + branch(visible, &element, width);
        } else {
            body = unionOf(visible, width, 1 + pick(2));
        }
        std::string columns;
        for (size_t c = 0; c < width; ++c) columns += (c ? ", " : "") + element.columns[c];
        with += (e ? ",\n  " : "WITH ") + element.name + "(" + columns + ") AS (" + body + ")";
        visible.push_back(element);
    }
    // Position 4 is just behind "WITH", giving "WITH RECURSIVE w0(...". The keyword appears once
    // for the whole list, even if only a later element is recursive.
    if (anyRecursive) with.insert(4, " RECURSIVE");
    // The main query comes last and ends with exactly ";\n"; refusedVariant depends on both.
    out.query = with + (with.empty() ? "" : "\n") + unionOf(visible, 1 + pick(3), 1 + pick(3)) + ";\n";
    return out;
}

}  // namespace

SQL_CASE generateSqlCase(uint64_t seed) { return SQL_GENERATOR(seed).generate(); }

// The construct goes into the last SELECT block of a random query,
// whose columns are all valid: the refusal is the only error.
SQL_REFUSED refusedVariant(uint64_t seed, SQL_REFUSAL kind)
{
    std::string query = generateSqlCase(seed).query;
    query.resize(query.size() - 2);  // ";\n"
    // Keywords are upper case and names lower case, so the last match is the last branch of the
    // main query, behind any WITH element.
    size_t select = query.rfind("SELECT ");
    size_t from = query.find(" FROM ", select);
    size_t start = query.compare(select, 16, "SELECT DISTINCT ") == 0 ? select + 16 : select + 7;
    // Takes the first selected column, up to a comma or space: "SELECT t0.a, t1.b FROM" gives
    // "t0.a".
    std::string column = query.substr(start, query.find_first_of(", ", start) - start);
    // Reusing the block as the second operand gives EXCEPT and INTERSECT matching numbers of
    // columns.
    std::string last = query.substr(select);
    std::string items = query.substr(0, from), rest = query.substr(from);
    bool where = query.find(" WHERE ", select) != std::string::npos;
    const std::string unsupported = " is not supported yet.";
    const std::string operators = "Error: Operators other than = and AND are not supported yet.";
    switch (kind) {
    case SR_EXCEPT: return {query + " EXCEPT " + last + ";\n", "Error: EXCEPT" + unsupported, 4};
    case SR_INTERSECT: return {query + " INTERSECT " + last + ";\n", "Error: INTERSECT" + unsupported, 4};
    case SR_VALUES: return {query + " UNION VALUES 1;\n", "Error: VALUES" + unsupported, 4};
    case SR_NESTED:
        // substr(5) cuts " FROM" off rest, so the correlations already there follow the nested
        // query in the same list.
        return {items + " FROM (SELECT r0.a FROM r0) AS n," + rest.substr(5) + ";\n",
                "Error: Queries nested in FROM are not supported yet.", 4};
    case SR_NUMBER: return {items + ", 3" + rest + ";\n", "Error: Numbers in select lists are not supported yet.", 4};
    // Without a WHERE there is nothing to put OR behind, so a first equality is written too: "
    // WHERE t0.a = 0 OR t0.a = 1".
    case SR_OR: return {query + (where ? " OR " : " WHERE " + column + " = 0 OR ") + column + " = 1;\n", operators, 4};
    case SR_LESS: return {query + (where ? " AND " : " WHERE ") + column + " < 1;\n", operators, 4};
    case SR_COMPUTED:
        return {items + ", " + column + " + 1" + rest + ";\n", "Error: Complex select lists not supported yet.", 4};
    case SR_KINDS: break;
    }
    // Reached only for SR_KINDS, which the caller's remainder never yields: the query comes back
    // unchanged, with no message and status 0.
    return {query + ";\n", "", 0};
}
