#!/bin/sh
# Installs what the tests need (GoogleTest, clingo and sqlite3 as the
# cross-check oracles, unixODBC with the SQLite driver for the database
# tests, PostgreSQL with its driver for the second database) when it is
# missing and we may install; otherwise says which tests will be skipped.
missing=""
[ -f /usr/include/gtest/gtest.h ] || missing="$missing libgtest-dev"
command -v clingo > /dev/null 2>&1 || missing="$missing gringo"
[ -f /usr/include/sql.h ] || missing="$missing unixodbc-dev"
ls /usr/lib/*/odbc/libsqlite3odbc.so > /dev/null 2>&1 || missing="$missing libsqliteodbc"
command -v sqlite3 > /dev/null 2>&1 || missing="$missing sqlite3"
ls /usr/lib/postgresql/*/bin/initdb > /dev/null 2>&1 || missing="$missing postgresql"
ls /usr/lib/*/odbc/psqlodbcw.so > /dev/null 2>&1 || missing="$missing odbc-postgresql"
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null 2>&1; then
    echo "Installing test dependencies:$missing"
    DEBIAN_FRONTEND=noninteractive apt-get install -y $missing > /dev/null 2>&1 ||
        { DEBIAN_FRONTEND=noninteractive apt-get update > /dev/null 2>&1 &&
          DEBIAN_FRONTEND=noninteractive apt-get install -y $missing > /dev/null 2>&1; } ||
        echo "Could not install$missing; the tests that need them are skipped."
else
    case "$missing" in *libgtest-dev*) echo "GoogleTest not found: unit tests are skipped (apt-get install libgtest-dev).";; esac
    case "$missing" in *gringo*) echo "clingo not found: cross-checks are skipped (apt-get install gringo).";; esac
    case "$missing" in *unixodbc-dev*) echo "unixODBC not found: Kelto builds without database access (apt-get install unixodbc-dev).";; esac
    case "$missing" in *libsqliteodbc*) echo "SQLite ODBC driver not found: the SQLite database tests are skipped (apt-get install libsqliteodbc).";; esac
    case "$missing" in *postgresql*) echo "PostgreSQL or its ODBC driver not found: the PostgreSQL database tests are skipped (apt-get install postgresql odbc-postgresql).";; esac
    case "$missing" in *sqlite3*) echo "sqlite3 not found: the SQL cross-check and the database tests are skipped (apt-get install sqlite3).";; esac
fi
exit 0
