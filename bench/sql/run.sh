#!/bin/sh
# Times the SQL front end (`kelto -silent -FS`) against sqlite3 (an
# in-memory database filled by the same INSERTs) on the SQL workloads,
# output to /dev/null, runs alternating between the tools, and prints per
# workload the median elapsed and CPU seconds and peak memory of each and
# kelto's ratios (kelto / sqlite3; below 1 means kelto is faster or
# smaller). Both times include reading the data.
# Usage: bench/sql/run.sh [KELTO] [RUNS]   (defaults: build/kelto, 5)
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
runs=${2:-5}
[ -x "$kelto" ] || { echo "kelto not found at $kelto (give its path)" >&2; exit 2; }
command -v sqlite3 > /dev/null 2>&1 || { echo "sqlite3 not found (apt-get install sqlite3)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make_workloads.sh" "$work"

. "$here/../timing.sh"

printf '%-10s %9s %9s %9s %9s %9s %9s   %6s %6s %6s\n' workload k-elapsed s-elapsed k-cpu s-cpu k-MB s-MB elapsed cpu memory
for w in chain graph join; do
    : > "$work/k"; : > "$work/s"
    i=0
    while [ "$i" -lt "$runs" ]; do
        measure "$work/k" "$kelto" -silent -FS "$work/$w.lp" "$work/$w.sql"
        measure "$work/s" sh -c "exec sqlite3 -tabs :memory: < '$work/$w.sqlite'"
        i=$((i + 1))
    done
    ke=$(median "$work/k" 1); se=$(median "$work/s" 1)
    kc=$(median "$work/k" 2); sc=$(median "$work/s" 2)
    km=$(median "$work/k" 3); sm=$(median "$work/s" 3)
    printf '%-10s %9s %9s %9s %9s %9d %9d   %6s %6s %6s\n' "$w" "$ke" "$se" "$kc" "$sc" $((km / 1024)) $((sm / 1024)) \
        "$(ratio "$ke" "$se")" "$(ratio "$kc" "$sc")" "$(ratio "$km" "$sm")"
done
