#!/bin/bash
# #import and #export against a throwaway PostgreSQL cluster on a Unix
# socket in a temporary folder, with password authentication. Skipped when
# the server or its ODBC driver is missing. Usage: postgresql.sh path/to/kelto
. "$(dirname "$0")/common.sh"

BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$BIN/initdb" ] || skip "PostgreSQL server not found (apt-get install postgresql)"
register_driver PostgreSQL /usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so /usr/lib/*/odbc/psqlodbcw.so \
    || skip "PostgreSQL ODBC driver not found (apt-get install odbc-postgresql)"

# The server refuses to run as root: then it runs as nobody.
AS=()
if [ "$(id -u)" = 0 ]; then
    command -v runuser > /dev/null || skip "running as root without runuser"
    AS=(runuser -u nobody --)
fi
PG=$WORK/pg
mkdir -p "$PG" && chmod 711 "$WORK" && echo 'pw-for-tests' > "$PG/pw"
[ ${#AS[@]} = 0 ] || chown -R nobody "$PG"
"${AS[@]}" "$BIN/initdb" -D "$PG/data" -U kelto --auth=scram-sha-256 --pwfile="$PG/pw" > "$PG/initdb.log" 2>&1 ||
    skip "initdb failed: $(tail -1 "$PG/initdb.log")"
"${AS[@]}" "$BIN/pg_ctl" -D "$PG/data" -l "$PG/server.log" -w -t 30 \
    -o "-k $PG -c listen_addresses= -p 5432" start > /dev/null 2>&1 || skip "the server did not start: $(tail -1 "$PG/server.log")"
cleanup_database() { "${AS[@]}" "$BIN/pg_ctl" -D "$PG/data" -m immediate stop > /dev/null 2>&1; }

printf '[pgdb]\nDriver=PostgreSQL\nServername=%s\nPort=5432\nDatabase=postgres\n' "$PG" >> "$ODBCINI"
sql() { PGPASSWORD=pw-for-tests "$BIN/psql" -h "$PG" -U kelto -d postgres -qAtX -c "$1"; }
dump() { sql "SELECT * FROM item ORDER BY id" ; sql "SELECT * FROM copy ORDER BY id"; }

sql "CREATE TABLE item(id INTEGER, name TEXT, label VARCHAR(20));
     INSERT INTO item VALUES (1, 'apple', 'Red Fruit'), (2, 'pear', 'green'), (3, 'fig', 'x-1');
     CREATE TABLE copy(id INTEGER, name TEXT, label VARCHAR(20));
     INSERT INTO copy VALUES (9, 'old', 'stays');" > /dev/null || { echo "could not create tables"; exit 1; }

# Round trip: integers, plain and quoted constants, read back with psql.
program roundtrip.lp <<'P'
#import(pgdb, "kelto", "pw-for-tests", "SELECT id, name, label FROM item", item).
#export(pgdb, "kelto", "pw-for-tests", item, copy, "id < 5").
P
run roundtrip -silent roundtrip.lp
expect_status 0
expect_out '{item(1,apple,"Red Fruit"), item(2,pear,green), item(3,fig,"x-1")}'
expect_same "$(sql 'SELECT * FROM copy ORDER BY id')" "$(sql 'SELECT * FROM item ORDER BY id'; echo '9|old|stays')" \
    "copy after export"

# Statements on one data source share one connection (one server process).
program shared.lp <<'P'
#import(pgdb, "kelto", "pw-for-tests", "SELECT pg_backend_pid()", p).
#import(pgdb, "kelto", "pw-for-tests", "SELECT pg_backend_pid()", q).
same :- p(X), q(X).
P
run shared-connection -silent -filter=same shared.lp
expect_status 0
expect_out '{same}'

SECRETS="wrong-s3cret pw-for-tests"
before=$(dump)
echo '#import(pgdb, "kelto", "wrong-s3cret", "SELECT 1", p).' | program bad.lp
failure wrong-password 'bad.lp: line 1: cannot connect to data source pgdb: *password authentication failed*.'

# A constant where the table wants an integer: the delete already done is
# rolled back with the failed insert.
program bad.lp <<'P'
row(zero, a, b).
#export(pgdb, "kelto", "pw-for-tests", row, copy, "1 = 1").
P
failure export-type-mismatch 'bad.lp: line 2: export to table copy on data source pgdb failed (insert): *; nothing was written.'

program bad.lp <<'P'
#import(pgdb, "kelto", "pw-for-tests", "SELECT id FROM nosuch", p).
P
failure missing-table 'bad.lp: line 1: query on data source pgdb failed: *nosuch*.'

finish
