#!/bin/sh
# Reads and grounds FACTS facts (default 10 million) with kelto
# -instantiate and with gringo, output to /dev/null, side by side:
#   facts  FACTS/2 facts p(X,Y) and FACTS/2 facts q(Y,Z), nothing else
#   join   the same facts and r(X,Z) :- p(X,Y), q(Y,Z), Z < 10.
#          (every p meets one q; one in a hundred passes: FACTS/200 atoms)
# Prints the median of RUNS runs (elapsed, CPU, peak memory) per tool, the
# cost per fact (microseconds of CPU, bytes of peak memory) and kelto's
# ratios (kelto / gringo; below 1 means kelto is faster or smaller).
# Usage: bench/ground/facts.sh [KELTO] [RUNS]   (defaults: build/kelto, 3)
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
runs=${2:-3}
FACTS=${FACTS:-10000000}
[ -x "$kelto" ] || { echo "kelto not found at $kelto (give its path)" >&2; exit 2; }
command -v gringo > /dev/null 2>&1 || { echo "gringo not found (apt-get install gringo)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$FACTS" 'BEGIN {
    half = int(n / 2);
    for (i = 0; i < half; i++) printf "p(%d,%d).\n", i, (i * 7919) % half;
    for (i = 0; i < half; i++) printf "q(%d,%d).\n", i, i % 1000;
}' > "$work/facts.lp"
cp "$work/facts.lp" "$work/join.lp"
echo "r(X,Z) :- p(X,Y), q(Y,Z), Z < 10." >> "$work/join.lp"

. "$here/../timing.sh"

echo "$FACTS facts, median of $runs runs"
printf '%-6s %8s %8s %8s %8s %7s %7s %8s %8s %7s %7s   %6s %6s %6s\n' workload k-elapsed g-elapsed k-cpu g-cpu \
    k-MB g-MB k-us/f g-us/f k-B/f g-B/f elapsed cpu memory
for w in facts join; do
    : > "$work/k"; : > "$work/g"
    i=0
    while [ "$i" -lt "$runs" ]; do
        measure "$work/k" "$kelto" -instantiate "$work/$w.lp"
        measure "$work/g" gringo "$work/$w.lp"
        i=$((i + 1))
    done
    ke=$(median "$work/k" 1); ge=$(median "$work/g" 1)
    kc=$(median "$work/k" 2); gc=$(median "$work/g" 2)
    km=$(median "$work/k" 3); gm=$(median "$work/g" 3)
    printf '%-6s %8s %8s %8s %8s %7d %7d %8s %8s %7s %7s   %6s %6s %6s\n' "$w" "$ke" "$ge" "$kc" "$gc" \
        $((km / 1024)) $((gm / 1024)) \
        "$(awk -v c="$kc" -v n="$FACTS" 'BEGIN { printf "%.2f", c * 1e6 / n }')" \
        "$(awk -v c="$gc" -v n="$FACTS" 'BEGIN { printf "%.2f", c * 1e6 / n }')" \
        "$(awk -v m="$km" -v n="$FACTS" 'BEGIN { printf "%.0f", m * 1024 / n }')" \
        "$(awk -v m="$gm" -v n="$FACTS" 'BEGIN { printf "%.0f", m * 1024 / n }')" \
        "$(ratio "$ke" "$ge")" "$(ratio "$kc" "$gc")" "$(ratio "$km" "$gm")"
done
