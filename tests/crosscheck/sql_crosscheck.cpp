// Runs the SQL class of the cross-check. Rows are compared as sets: each
// output line is split at tabs and its empty fields dropped, so the front
// end's padding and sqlite3's duplicates do not matter.
#include "sql_crosscheck.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <vector>

#include "peer_process.h"
#include "sql_queries.h"

namespace {

using ROWS = std::set<std::vector<std::string>>;

// Builds one vector per line, so column order still counts while row order and repeats do not.
// "1\t\t2" and "1\t2" both become {1, 2}. A blank line gives an empty vector, which is a row of
// its own; only output without any line gives an empty set.
ROWS rowsOf(const std::string& output)
{
    ROWS rows;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        std::string field;
        while (std::getline(columns, field, '\t'))
            if (!field.empty()) fields.push_back(field);
        rows.insert(fields);
    }
    return rows;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns an empty string for empty text. A newline at the end adds no further line, so the
// message before it is what comes back.
std::string lastLine(const std::string& text)
{
    std::string line, last;
    std::istringstream in(text);
    while (std::getline(in, line)) last = line;
    return last;
}

}  // namespace

int runSqlCrosscheck(const SQL_CHECK_CONFIG& config)
{
    if (!toolAvailable(config.sqlite, "sqlite3 not found: SQL cross-check skipped (apt-get install sqlite3).")) return 77;
    std::string base = checkFolders(config.failures);
    // Status 2 means that there is no folder to work in, which keeps it apart from disagreeing
    // rows (1) and a missing sqlite3 (77).
    if (base.empty()) return 2;
    std::string facts = base + "/facts.lp", query = base + "/query.sql", peer = base + "/peer.sql",
                errors = base + "/errors.txt";
    // timeout exits with a non-zero status when it cuts a run off, so a query that hangs fails its
    // seed instead of stopping the loop.
    std::string limit = "timeout " + std::to_string(config.timeout) + " ";
    std::string ours = limit + config.kelto + " -silent -FS " + facts + " " + query;
    unsigned long passed = 0, failed = 0, empty = 0, refusals = 0;
    for (unsigned long seed = config.first; seed < config.first + config.seeds; ++seed) {
        SQL_CASE c = generateSqlCase(seed);
        // Each temporary stream closes at the end of its statement, so the files are complete on
        // disk before the commands below read them.
        std::ofstream(facts) << c.facts;
        std::ofstream(query) << c.schema << c.query;
        std::ofstream(peer) << c.tables << c.query;
        // The error stream is merged here, so a message printed beside the rows becomes a row
        // itself and makes the sets differ.
        RUN a = run(ours + " 2>&1");
        RUN b = run(limit + config.sqlite + " -bail -tabs :memory: < " + peer + " 2>&1");
        ROWS x = rowsOf(a.output), y = rowsOf(b.output);
        std::string problem;
        if (b.status != 0) problem = "sqlite3 failed";
        else if (a.status != 0 || x != y) problem = "rows differ";
        if (problem.empty() && seed % 4 == 0) {
            // Dividing by 4 first lets the kinds take turns: seed 4 gives kind 1, seed 8 kind 2,
            // and seed 32 is back at kind 0. Any 32 seeds in a row cover the eight kinds.
            SQL_REFUSAL kind = static_cast<SQL_REFUSAL>((seed / 4) % SR_KINDS);
            SQL_REFUSED refused = refusedVariant(seed, kind);
            // Only the query file is rewritten. The facts and the schema still fit, because
            // refusedVariant generates the same case again from the same seed.
            std::ofstream(query) << c.schema << refused.query;
            // The error stream goes to a file this time, so that the check can demand empty
            // standard output and still read the message.
            RUN r = run(ours + " 2> " + errors);
            std::string stderrText = readFile(errors);
            ++refusals;
            if (r.status != refused.status || !r.output.empty() || lastLine(stderrText) != refused.message) {
                problem = "refusal: expected status " + std::to_string(refused.status) + " and \"" + refused.message +
                          "\", got status " + std::to_string(r.status) + " and\n" + r.output + stderrText;
                // The kept .sql file must hold the query that failed, here the refused one.
                c.query = refused.query;
            }
        }
        if (problem.empty()) {
            ++passed;
            empty += x.empty();
            continue;
        }
        ++failed;
        std::string kept = config.failures + "/sql_" + std::to_string(seed);
        std::ofstream(kept + ".lp") << c.facts;
        std::ofstream(kept + ".sql") << c.schema << c.query;
        std::ofstream(kept + ".sqlite.sql") << c.tables << c.query;
        std::ofstream(kept + ".txt") << problem << "\n\nours (status " << a.status << "):\n"
                                     << a.output << "\nsqlite3 (status " << b.status << "):\n" << b.output;
        std::cout << "seed " << seed << ": " << problem << ", kept as " << kept << ".sql" << std::endl;
    }
    // rmdir removes only an empty folder, so the working files have to go first.
    for (const std::string& file : {facts, query, peer, errors}) std::remove(file.c_str());
    rmdir(base.c_str());
    if (empty) std::cout << "(" << empty << " of the queries have no rows)" << std::endl;
    std::cout << "(" << refusals << " refused constructs checked)" << std::endl;
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed ? 1 : 0;
}
