#!/bin/sh
# Times a large #import and #export through the SQLite ODBC driver and
# reports wall time and peak memory, next to reading the same facts from a
# file and to sqlite3 copying the same rows.
#   import: ROWS rows of (integer, text) become facts; nothing is exported
#   roundtrip: the same rows imported, copied by a rule, exported to a table
# Results are checked with sqlite3. Usage: bench/database/roundtrip.sh [kelto]
set -e
kelto=$(realpath "${1:-build/kelto}")
ROWS=${ROWS:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/big.db
sqlite3 "$db" "CREATE TABLE big(a INTEGER, b TEXT); CREATE TABLE copy(a INTEGER, b TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $ROWS)
    INSERT INTO big SELECT i, 'name' || (i % 1000) FROM n;"
printf '[big]\nDriver=SQLite3\nDatabase=%s\n' "$db" > "$work/odbc.ini"
export ODBCINI="$work/odbc.ini"
cat > "$work/import.lp" <<'P'
#import(big, "", "", "SELECT a, b FROM big", big).
P
cat > "$work/roundtrip.lp" <<'P'
#import(big, "", "", "SELECT a, b FROM big", big).
#export(big, "", "", copy, copy, "1 = 1").
copy(A, B) :- big(A, B).
P
measure() {  # LABEL COMMAND...: median of three wall and CPU times, largest peak memory
    label=$1; shift
    for i in 1 2 3; do
        /usr/bin/time -f "%e %M %U %S" -o "$work/time.$i" "$@" > /dev/null
    done
    cat "$work/time.1" "$work/time.2" "$work/time.3" | sort -n | awk -v l="$label" -v r="$ROWS" '
        { t[NR] = $1; c = $3 + $4; s += c; if (NR == 1 || c < lo) lo = c; if (c > hi) hi = c; if ($2 > m) m = $2 }
        END { printf "%-22s %8d rows  median %7.2f s wall %7.2f s CPU  peak %7.1f MB\n", l, r, t[2], s - lo - hi, m / 1024 }'
}
sqlite3 "$db" "SELECT 'big(' || a || ',' || b || ').' FROM big" > "$work/facts.lp"
measure "kelto facts from file" "$kelto" -silent -filter=none "$work/facts.lp"
measure "kelto import" "$kelto" -silent -filter=none "$work/import.lp"
measure "kelto import+export" "$kelto" -silent -filter=none "$work/roundtrip.lp"
measure "sqlite3 copy" sqlite3 "$db" "DELETE FROM copy; INSERT INTO copy SELECT * FROM big;"
"$kelto" -silent -filter=none "$work/roundtrip.lp" > /dev/null
left=$(sqlite3 "$db" "SELECT count(*) FROM (SELECT * FROM big EXCEPT SELECT * FROM copy)")
count=$(sqlite3 "$db" "SELECT count(*) FROM copy")
[ "$left" = 0 ] && [ "$count" = "$ROWS" ] && echo "export checked: $count rows, same as the table imported" ||
    { echo "export differs: $count rows, $left missing"; exit 1; }
