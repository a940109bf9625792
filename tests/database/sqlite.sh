#!/bin/bash
# #import and #export against SQLite files through unixODBC: round trips
# read back with sqlite3, and every kind of failure leaves the database as
# it was. Usage: sqlite.sh path/to/kelto
. "$(dirname "$0")/common.sh"

command -v sqlite3 > /dev/null || skip "sqlite3 not found (apt-get install sqlite3)"
register_driver SQLite3 /usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so /usr/lib/*/odbc/libsqlite3odbc.so \
    /usr/lib/odbc/libsqlite3odbc.so || skip "SQLite ODBC driver not found (apt-get install libsqliteodbc)"

DB=$WORK/t.db
printf '[testdb]\nDriver=SQLite3\nDatabase=%s\n\n[missingdir]\nDriver=SQLite3\nDatabase=%s/no/such/dir/x.db\n' \
    "$DB" "$WORK" >> "$ODBCINI"
sql() { sqlite3 "$DB" "$@"; }
dump() { sql .dump | md5sum; }

sql "CREATE TABLE person(name TEXT, age INTEGER);
     INSERT INTO person VALUES ('ann', 31), ('Bob', 40), ('c d', 5), ('', 0), ('é', 7), ('v', 2);
     CREATE TABLE old(name TEXT, age INTEGER);
     INSERT INTO old VALUES ('zed', 99), ('young', 1);
     CREATE TABLE typed(i INTEGER, c TEXT, s TEXT);
     INSERT INTO typed VALUES (1, 'abc', 'abc'), (2, '12', 'X y');
     CREATE TABLE answers(x TEXT);
     CREATE TABLE pairs(a INTEGER, b TEXT);
     CREATE TABLE nulls(a INTEGER, b TEXT);
     INSERT INTO nulls VALUES (1, 'x'), (2, NULL);"

# Default conversion: integer columns to integers, text to constants,
# quoted when they are not plain constants. Export with a delete condition
# keeps the rows outside it and adds the atoms of the first answer set.
program roundtrip.lp <<'P'
#import(testdb, "", "", "SELECT name, age FROM person", person).
#export(testdb, "user", "pw", old, old, "age > 10").
old(N, A) :- person(N, A), A > 6.
P
run roundtrip -silent -filter=old roundtrip.lp
expect_status 0
expect_out '{old(ann,31), old("Bob",40), old("é",7)}'
expect_same "$(sql 'SELECT name, age FROM old ORDER BY age')" "$(printf 'young|1\né|7\nann|31\nBob|40')" "old after export"

# Typed columns; the values come back as they went out. Imports of one
# data source run newest first.
program typed.lp <<'P'
#import(testdb, "", "", "SELECT i, c, s FROM typed", t, type: int, const, string).
#import(testdb, "", "", "SELECT c, i FROM typed", u, type: const, const).
#export(testdb, "", "", t, typed, "1 = 1").
P
run typed -silent typed.lp
expect_status 0
expect_out '{u(abc,"1"), u("12","2"), t(1,abc,"abc"), t(2,"12","X y")}'
expect_same "$(sql 'SELECT * FROM typed ORDER BY i')" "$(printf '1|abc|abc\n2|12|X y')" "typed after export"

# A few thousand rows in and out, compared by sqlite3.
sql "CREATE TABLE big(a INTEGER, b TEXT); CREATE TABLE bigout(a INTEGER, b TEXT);
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
     INSERT INTO big SELECT i, 'k' || (i % 97) FROM n;"
program big.lp <<'P'
#import(testdb, "", "", "SELECT a, b FROM big", big).
#export(testdb, "", "", even, bigout).
even(A, B) :- big(A, B), #mod(A, 2, 0).
P
sed -i 's/#mod(A, 2, 0)/H = A \/ 2, A = H * 2/' "$WORK/big.lp"
cat > "$WORK/big.lp" <<'P'
#import(testdb, "", "", "SELECT a, b FROM big", big).
#import(testdb, "", "", "SELECT a FROM big WHERE a % 2 = 0", evenkey).
#export(testdb, "", "", even, bigout).
even(A, B) :- big(A, B), evenkey(A).
P
run big -silent -filter=none big.lp
expect_status 0
expect_same "$(sql 'SELECT count(*) FROM bigout')" 2500 "rows exported"
expect_same "$(sql 'SELECT count(*) FROM (SELECT * FROM big WHERE a % 2 = 0 EXCEPT SELECT * FROM bigout)')" 0 \
    "rows missing from the export"

# Only the first printed answer set is written; with none, nothing is
# written and the delete condition is not applied either.
program first.lp <<'P'
#export(testdb, "", "", pick, pairs).
pick(1, a) v pick(2, b).
P
run first-answer-set-only -silent first.lp
expect_status 0
expect_same "$(sql 'SELECT count(*) FROM pairs')" 1 "rows after two answer sets"
printf 'pick(3, c).\n:- pick(3, c).\n#export(testdb, "", "", pick, pairs, "1 = 1").\n' | program none.lp
run no-answer-set -silent none.lp
expect_status 0
expect_same "$(sql 'SELECT count(*) FROM pairs')" 1 "rows after no answer set"

# Query answers under -brave go to the table named by #exportQueryResult.
program query.lp <<'P'
#import(testdb, "", "", "SELECT name, age FROM person", person).
#exportQueryResult(testdb, "", "", answers, "1 = 1").
adult(N) v minor(N) :- person(N, A).
adult(N)?
P
run query -brave query.lp
expect_status 0
expect_same "$(sql 'SELECT x FROM answers ORDER BY x')" "$(printf '\nBob\nann\nc d\nv\né')" "query answers"

# Connection strings work like DSNs; the password never shows.
program connstr.lp <<P
#import("DRIVER=SQLite3;Database=$DB", "", "", "SELECT a FROM nulls WHERE a = 1", one).
P
run connection-string -silent connstr.lp
expect_status 0
expect_out '{one(1)}'

# Failures: one line naming file, line and data source, status 1, and the
# database unchanged.
SECRETS="s3cret"
before=$(dump)
for source in nosuch missingdir; do
    echo "#import($source, \"me\", \"s3cret\", \"SELECT 1\", p)." | program bad.lp
    failure "unreachable-$source" "bad.lp: line 1: cannot connect to data source $source: *"
done
echo '#import("DRIVER=NoSuchDriver;PWD=s3cret;Database=x", "", "", "SELECT 1", p).' | program bad.lp
failure connection-string-password \
    'bad.lp: line 1: cannot connect to data source "DRIVER=NoSuchDriver;PWD=***;Database=x": *'

while IFS='@' read -r name statement pattern; do
    printf 'r(1, x).\n%s\np(X, Y) :- q(X, Y).\n' "$statement" | program bad.lp
    failure "$name" "$pattern"
done <<'CASES'
malformed-query@#import(testdb, "u", "s3cret", "SELEC name FROM person", q).@bad.lp: line 2: query on data source testdb failed: *syntax error*.
missing-table@#import(testdb, "", "", "SELECT * FROM nosuch", q).@bad.lp: line 2: query on data source testdb failed: *no such table*.
wrong-arity@#import(testdb, "", "", "SELECT name FROM person", q).@bad.lp: line 2: query on data source testdb gives 1 column, but q has arity 2.
null-value@#import(testdb, "", "", "SELECT a, b FROM nulls", q).@bad.lp: line 2: query on data source testdb gives NULL in row 2, column 2.
text-as-int@#import(testdb, "", "", "SELECT age, name FROM person", q, type: int, int).@bad.lp: line 2: query on data source testdb gives 'ann' in row 1, column 2, which is not an integer.
negative-int@#import(testdb, "", "", "SELECT -3, 1", q).@bad.lp: line 2: query on data source testdb gives '-3' in row 1, column 1, which is negative.
huge-int@#import(testdb, "", "", "SELECT 1000000000, 1", q).@bad.lp: line 2: query on data source testdb gives '1000000000' in row 1, column 1, which is larger than the largest integer (999999999).
double-quote@#import(testdb, "", "", "SELECT 1, 'say ' || char(34) || 'hi' || char(34)", q).@bad.lp: line 2: query on data source testdb gives 'say "hi"' in row 1, column 2, which holds a double quote, which a constant cannot hold.
unknown-type@#import(testdb, "", "", "SELECT 1, 2", q, type: int, float).@bad.lp: line 2: unknown type 'float' (the types are int, const and string).
type-count@#import(testdb, "", "", "SELECT 1, 2", q, type: int).@bad.lp: line 2: query on data source testdb gives 2 columns, but 1 types are given.
no-columns@#import(testdb, "", "", "DELETE FROM old", q).@bad.lp: line 2: query on data source testdb gives no columns.
export-missing-table@#export(testdb, "", "s3cret", r, nosuch).@bad.lp: line 2: export to table nosuch on data source testdb failed (insert): *no such table*; nothing was written.
failing-delete@#export(testdb, "", "", r, old, "nosuchcolumn = 1").@bad.lp: line 2: export to table old on data source testdb failed (delete): *no such column*; nothing was written.
query-result-without-query@#exportQueryResult(testdb, "", "", answers).@bad.lp: line 2: #exportQueryResult needs a query with variables, answered with -brave or -cautious.
CASES

# #maxint bounds imported integers as it bounds written ones.
printf '#maxint = 10.\n#import(testdb, "", "", "SELECT 11", q).\n' | program bad.lp
failure above-maxint "bad.lp: line 2: query on data source testdb gives '11' in row 1, column 1, which is larger than #maxint (10)."

# A later failing export undoes the earlier ones of the same run: the
# delete and the rows written before the failure are rolled back.
program bad.lp <<'P'
#import(testdb, "", "", "SELECT name, age FROM person", person).
#export(testdb, "", "", person, old, "1 = 1").
#export(testdb, "", "", person, nosuch).
P
failure rollback-all "bad.lp: line 3: export to table nosuch on data source testdb failed (insert): *no such table*; nothing was written."
expect_out '{person(ann,31), person("Bob",40), person("c d",5), person("",0), person("é",7), person("v",2)}'

finish
