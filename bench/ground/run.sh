#!/bin/sh
# Times `kelto -instantiate` against gringo on the grounding workloads
# (output to /dev/null, the same program for both, runs alternating
# between the tools) and prints, per workload, the median elapsed and CPU
# seconds and the peak memory of each, and kelto's ratios (kelto / gringo;
# below 1 means kelto is faster or smaller). CPU time is the fairer figure
# on a busy machine.
# Usage: bench/ground/run.sh [KELTO] [RUNS]   (defaults: build/kelto, 5)
# Workload sizes can be changed through the variables of make_workloads.sh.
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
runs=${2:-5}
[ -x "$kelto" ] || { echo "kelto not found at $kelto (give its path)" >&2; exit 2; }
command -v gringo > /dev/null 2>&1 || { echo "gringo not found (apt-get install gringo)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
DEPTH=${DEPTH:-10} "$here/make_workloads.sh" "$work"

. "$here/../timing.sh"

printf '%-10s %9s %9s %9s %9s %9s %9s   %6s %6s %6s\n' workload k-elapsed g-elapsed k-cpu g-cpu k-MB g-MB elapsed cpu memory
for w in tc samegen join negation colouring; do
    peer="$work/$w.lp"
    [ -f "$work/$w.gringo.lp" ] && peer="$work/$w.gringo.lp"
    : > "$work/k"; : > "$work/g"
    i=0
    while [ "$i" -lt "$runs" ]; do
        measure "$work/k" "$kelto" -instantiate "$work/$w.lp"
        measure "$work/g" gringo "$peer"
        i=$((i + 1))
    done
    ke=$(median "$work/k" 1); ge=$(median "$work/g" 1)
    kc=$(median "$work/k" 2); gc=$(median "$work/g" 2)
    km=$(median "$work/k" 3); gm=$(median "$work/g" 3)
    printf '%-10s %9s %9s %9s %9s %9d %9d   %6s %6s %6s\n' "$w" "$ke" "$ge" "$kc" "$gc" $((km / 1024)) $((gm / 1024)) \
        "$(ratio "$ke" "$ge")" "$(ratio "$kc" "$gc")" "$(ratio "$km" "$gm")"
done
