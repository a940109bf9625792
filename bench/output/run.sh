#!/bin/sh
# Enumeration of 100,000 answer sets into a file, the case where writing
# the output dominates: Kelto, clingo, and with a second binary BASE (for
# instance a build from before a change to printing) the ratio Kelto/BASE.
# Each time is the median of three runs.
# Usage: bench/output/run.sh [KELTO] [BASE]
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
base=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 17 independent choices: 131,072 answer sets, of which 100,000 are printed.
i=0
while [ $i -lt 17 ]; do
    echo "a$i :- not b$i. b$i :- not a$i."
    i=$((i + 1))
done > "$work/choices.lp"

median() {
    for run in 1 2 3; do
        start=$(date +%s.%N)
        "$@" > "$work/out.txt" 2> /dev/null || true
        end=$(date +%s.%N)
        awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
    done | sort -n | sed -n 2p
}

k=$(median "$kelto" -silent -n=100000 "$work/choices.lp")
echo "kelto   $k s"
if command -v clingo > /dev/null; then
    c=$(median clingo -n 100000 -V0 "$work/choices.lp")
    echo "clingo  $c s"
fi
if [ -n "$base" ]; then
    b=$(median "$base" -silent -n=100000 "$work/choices.lp")
    echo "base    $b s"
    awk -v k="$k" -v b="$b" 'BEGIN { printf "kelto/base %.3f\n", k / b }'
fi
