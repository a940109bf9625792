#!/bin/sh
# Enumeration of COUNT answer sets (default 1,000,000; 100,000 take well
# under a second) into a file, the case where writing the output
# dominates: Kelto and clingo, and with a second binary BASE (a build
# without the prompt writes of answer sets) the ratio Kelto/BASE. Wall and
# CPU seconds (user + system), each the median of RUNS runs (default 3),
# the binaries taking turns so that load on the machine falls on all alike.
# PEER= leaves clingo out.
# Usage: bench/output/run.sh [KELTO] [BASE]
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
base=${2:-}
runs=${RUNS:-3}
count=${COUNT:-1000000}
peer=${PEER-clingo}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 20 independent choices: 1,048,576 answer sets, of which COUNT are printed.
i=0
while [ $i -lt 20 ]; do
    echo "a$i :- not b$i. b$i :- not a$i."
    i=$((i + 1))
done > "$work/choices.lp"

# Appends "wall cpu" of one run, its standard output into a file, to $1.
timed() {
    out=$1; shift
    # The previous run's output is written back first: a writer that meets
    # the dirty pages of another is slowed down by the kernel.
    rm -f "$work/answers.txt"
    sync
    /usr/bin/time -f "%e %U %S" -o "$work/one" "$@" > "$work/answers.txt" 2> /dev/null || true
    # The last line: a failing status comes as a line of its own before it.
    tail -n 1 "$work/one" | awk '{ printf "%s %.2f\n", $1, $2 + $3 }' >> "$out"
}

# Median of column $2 of file $1.
median() {
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }

n=1
while [ $n -le "$runs" ]; do
    timed "$work/kelto" "$kelto" -silent -n=$count "$work/choices.lp"
    [ -n "$base" ] && timed "$work/base" "$base" -silent -n=$count "$work/choices.lp"
    if [ -n "$peer" ] && command -v "$peer" > /dev/null; then
        timed "$work/clingo" "$peer" -n $count -V0 "$work/choices.lp"
    fi
    n=$((n + 1))
done

printf '%-8s %8s %8s\n' "" wall cpu
for who in kelto base clingo; do
    [ -f "$work/$who" ] || continue
    printf '%-8s %8s %8s\n' "$who" "$(median "$work/$who" 1)" "$(median "$work/$who" 2)"
done
if [ -n "$base" ]; then
    echo "kelto/base wall $(ratio "$(median "$work/kelto" 1)" "$(median "$work/base" 1)")" \
        "cpu $(ratio "$(median "$work/kelto" 2)" "$(median "$work/base" 2)")"
fi
