#!/bin/sh
# Builds the example database with sqlite3, names it as the data source
# "tasks" in a private odbc.ini, solves tasks.lp, and shows the table the
# first answer set was written to. Usage: examples/database/run.sh [kelto]
set -e
here=$(dirname "$0")
kelto=${1:-build/kelto}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sqlite3 "$work/tasks.db" < "$here/tasks.sql"
printf '[tasks]\nDriver=SQLite3\nDatabase=%s\n' "$work/tasks.db" > "$work/odbc.ini"
ODBCINI="$work/odbc.ini" "$kelto" -n=1 -filter=assign "$here/tasks.lp"
echo "Table assignment afterwards:"
sqlite3 "$work/tasks.db" "SELECT task, name FROM assignment ORDER BY task"
