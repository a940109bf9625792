#!/bin/sh
# Times optimisation under weak constraints against clingo: kelto finds one
# optimal answer set and proves it optimal (-n=1), clingo does the same
# (--opt-mode=opt). Prints per workload the median elapsed seconds of each
# over RUNS runs (alternating between the tools), kelto's ratio (kelto /
# clingo; below 1 means kelto is faster), and whether both found the same
# optimum ("ok", else "DIFFER"). "timeout" when a run exceeded LIMIT seconds.
# Usage: bench/weak/run.sh [KELTO] [RUNS] [LIMIT]   (defaults: build/kelto, 3, 300)
# Sizes: COVER, COLOUR, SETS (see make_workloads.sh).
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
runs=${2:-3}
limit=${3:-300}
[ -x "$kelto" ] || { echo "kelto not found at $kelto (give its path)" >&2; exit 2; }
command -v clingo > /dev/null 2>&1 || { echo "clingo not found (apt-get install gringo)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make_workloads.sh" "$work"

# Runs "$@" once, appends its elapsed seconds (or "timeout") to the file
# $1 and keeps its output in $1.out.
measure() {
    out=$1; shift
    start=$(date +%s%N)
    if timeout "$limit" "$@" > "$out.out" 2> /dev/null; then status=0; else status=$?; fi
    end=$(date +%s%N)
    if [ "$status" = 124 ]; then echo timeout >> "$out"
    else awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }' >> "$out"; fi
}

# Median of the numbers in file $1; "timeout" if any run timed out.
median() {
    if grep -q timeout "$1"; then echo timeout; return; fi
    sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# The optimum in thousandths, highest level first, from either output.
keltoCost() {
    sed -n 's/^Cost (\[Weight:Level\]): <\(.*\)>$/\1/p' "$1" | head -1 | tr ',' '\n' | tr -d '[]' | tr ':' ' ' |
        awk 'NF { n = split($1, w, "."); f = n > 1 ? substr(w[2] "000", 1, 3) : 0; v[$2] = w[1] * 1000 + f; if ($2 > m) m = $2 }
             END { s = ""; for (l = m; l >= 1; l--) if (l in v) s = s (s == "" ? "" : " ") v[l]; print s }'
}
clingoCost() { sed -n 's/^Optimization : //p' "$1" | head -1; }

printf '%-8s %9s %9s %7s  %s\n' workload kelto clingo ratio optimum
for w in cover colour sets; do
    : > "$work/k"; : > "$work/c"
    i=0
    while [ $i -lt "$runs" ]; do
        measure "$work/k" "$kelto" -silent -n=1 "$work/$w.lp"
        measure "$work/c" clingo --opt-mode=opt -q "$work/$w.clingo.lp"
        i=$((i + 1))
    done
    k=$(median "$work/k"); c=$(median "$work/c")
    ratio=$(awk -v a="$k" -v b="$c" 'BEGIN { if (a == "timeout" || b == "timeout") print "-"; else if (b > 0) printf "%.1f", a / b; else print "-" }')
    same=DIFFER
    [ "$(keltoCost "$work/k.out")" = "$(clingoCost "$work/c.out")" ] && same=ok
    printf '%-8s %9s %9s %7s  %s\n' "$w" "$k" "$c" "$ratio" "$same"
done
