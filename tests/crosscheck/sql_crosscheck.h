// The SQL class of the cross-check: random queries over random relations,
// answered by the SQL front end and by sqlite3, compared as sets of rows;
// every fourth seed also checks that a refused construct put into its
// query gives its message and status.
#pragma once

#include <string>

struct SQL_CHECK_CONFIG {
    std::string kelto, sqlite, failures;
    unsigned long seeds = 300, first = 1, timeout = 20;
};

// Exit status as the runner's: 0 all agreed, 1 some disagreed, 77 no sqlite3.
int runSqlCrosscheck(const SQL_CHECK_CONFIG& config);
