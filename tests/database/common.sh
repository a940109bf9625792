# Shared by the database tests: a private folder with its own odbc.ini and
# odbcinst.ini, running kelto on a program, and checking what it printed.
# The scripts exit with 77 (CTest's "skipped") when a tool is missing.

KELTO=$(realpath "$1")
WORK=$(mktemp -d)
trap 'cleanup_database 2>/dev/null; rm -rf "$WORK"' EXIT
FAILURES=0
export ODBCSYSINI="$WORK" ODBCINI="$WORK/odbc.ini"
: > "$ODBCINI"

skip() { echo "skipped: $*"; exit 77; }

# A build without unixODBC reports the statements as ignored.
printf '#import(nosuch, "", "", "SELECT 1", p).\n' > "$WORK/probe.lp"
"$KELTO" -silent "$WORK/probe.lp" 2>&1 | grep -q "support ODBC" && skip "kelto was built without unixODBC"

# Registers a driver from the first of the given library files that exists.
register_driver() {
    name=$1; shift
    for library in "$@"; do
        if [ -f "$library" ]; then
            printf '[%s]\nDriver=%s\n\n' "$name" "$library" >> "$WORK/odbcinst.ini"
            return 0
        fi
    done
    return 1
}

# run NAME ARGS...: runs kelto in $WORK, keeping stdout, stderr and status.
run() {
    name=$1; shift
    (cd "$WORK" && "$KELTO" "$@" > out.txt 2> err.txt); STATUS=$?
    OUT=$(cat "$WORK/out.txt"); ERR=$(cat "$WORK/err.txt"); CASE=$name
}

fail() { echo "FAIL $CASE: $*"; FAILURES=$((FAILURES + 1)); }
expect_status() { [ "$STATUS" = "$1" ] || fail "status $STATUS, expected $1 (stderr: $ERR)"; }
expect_out() { [ "$OUT" = "$1" ] || fail "stdout: $OUT
expected: $1"; }
# The error stream must match a shell pattern (driver texts vary).
expect_err() { case "$ERR" in $1) ;; *) fail "stderr: $ERR
expected: $1";; esac; }
expect_same() { [ "$1" = "$2" ] || fail "$3: got
$(echo "$1" | head -20)
expected
$(echo "$2" | head -20)"; }

program() { cat > "$WORK/$1"; }

# failure NAME PATTERN: runs bad.lp, which must fail with status 1 and the
# message, leave the database as `dump` showed it in $before, and show none
# of the words in $SECRETS.
failure() {
    run "$1" -silent bad.lp
    expect_status 1
    expect_err "$2"
    expect_same "$(dump)" "$before" "database after $1"
    for secret in $SECRETS; do
        case "$ERR" in *"$secret"*) fail "a password shows: $ERR";; esac
    done
}

finish() {
    [ "$FAILURES" = 0 ] && { echo "all database cases passed"; exit 0; }
    echo "$FAILURES failures"
    exit 1
}
