#!/bin/sh
# Writes the SQL workloads into DIR, each as NAME.lp (facts) with NAME.sql
# for the SQL front end and NAME.sqlite (the same tables and query) for
# sqlite3:
#   chain  transitive closure of a path of CHAIN edges
#   graph  transitive closure of a random graph (NODES, EDGES)
#   join   a three-way join with a constant over FACTS rows per relation
# Usage: bench/sql/make_workloads.sh DIR
set -e
dir=${1:?usage: make_workloads.sh DIR}
mkdir -p "$dir"
CHAIN=${CHAIN:-400}
NODES=${NODES:-300}
EDGES=${EDGES:-600}
FACTS=${FACTS:-10000}

closure='WITH RECURSIVE path(src, dst) AS (SELECT e.src, e.dst FROM e UNION SELECT p.src, e.dst FROM path p, e WHERE p.dst = e.src) SELECT path.src, path.dst FROM path;'

# $1 name, $2 schema statement, $3 CREATE TABLE statements, $4 query;
# the facts come on standard input, one "rel(a,b)." per line.
workload() {
    tee "$dir/$1.lp" | awk -v create="$3" 'BEGIN { print create } {
        split($0, p, "("); rel = p[1]; args = p[2]; sub(/\)\.$/, "", args);
        printf "INSERT INTO %s VALUES (%s);\n", rel, args }' > "$dir/$1.sqlite"
    printf '%s\n%s\n' "$2" "$4" > "$dir/$1.sql"
    printf '%s\n' "$4" >> "$dir/$1.sqlite"
}

awk -v n="$CHAIN" 'BEGIN { for (i = 0; i < n; i++) printf "e(%d,%d).\n", i, i + 1 }' |
    workload chain 'DATALOG SCHEMA e(src, dst);' 'CREATE TABLE e(src INTEGER, dst INTEGER);' "$closure"

awk -v n="$NODES" -v m="$EDGES" 'BEGIN {
    srand(11);
    while (count < m) {
        a = int(rand() * n); b = int(rand() * n);
        if ((a, b) in seen) continue;
        seen[a, b] = 1; count++;
        printf "e(%d,%d).\n", a, b;
    }
}' | workload graph 'DATALOG SCHEMA e(src, dst);' 'CREATE TABLE e(src INTEGER, dst INTEGER);' "$closure"

awk -v n="$FACTS" 'BEGIN {
    srand(5);
    for (i = 0; i < n; i++) printf "r(%d,%d).\n", i, int(rand() * 50);
    for (i = 0; i < n; i++) printf "s(%d,%d).\n", int(rand() * 50), int(rand() * 1000);
    for (i = 0; i < n; i++) printf "t(%d,%d).\n", int(rand() * 1000), int(rand() * 10);
}' | workload join 'DATALOG SCHEMA r(id, k), s(k, v), t(v, w);' \
    'CREATE TABLE r(id INTEGER, k INTEGER); CREATE TABLE s(k INTEGER, v INTEGER); CREATE TABLE t(v INTEGER, w INTEGER);' \
    'SELECT DISTINCT r.id, t.w FROM r, s, t WHERE r.k = s.k AND s.v = t.v AND t.w = 3;'
