#!/bin/sh
# Times the search workloads side by side: Kelto (conflict-driven engine,
# the default), clingo, and with LOOKAHEAD=1 also Kelto's look-ahead
# search; each time is the median of three runs, the memory the peak
# resident size of one run. Ends with the geometric mean of Kelto/clingo.
# Usage: [CPU=1] bench/search/run.sh [KELTO] [TIMEOUT_SECONDS] [FILTER]
# Only cases whose name contains FILTER run. Writes its files under a fresh
# temporary folder. A time shows as "timeout" when the run did not finish.
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
limit=${2:-60}
filter=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
workloads="sh $here/workloads.sh"

. "$here/compare.sh"

$workloads queens 8 "$work/q8"
compare "queens-8 all" 0 "$work/q8"
for n in 16 20 22 24; do
    $workloads queens $n "$work/q$n"
    compare "queens-$n first" 1 "$work/q$n"
done
for seed in 1 2 3 4; do
    $workloads colour 150 345 $seed "$work/c150_$seed"
    compare "3-colour 150/345 seed $seed" 1 "$work/c150_$seed"
done
for seed in 1 2 3 4; do
    $workloads colour 300 690 $seed "$work/c300_$seed"
    compare "3-colour 300/690 seed $seed" 1 "$work/c300_$seed"
done
for n in 30 36 42; do
    $workloads companies $n 1 "$work/sc$n"
    compare "companies-$n all" 0 "$work/sc$n"
done
$workloads colour 2000 4000 1 "$work/c2000"
compare "3-colour 2000/4000 (easy, large)" 1 "$work/c2000"
for seed in 1 2 3 4; do
    $workloads qbf 30 20 150 $seed "$work/qbf30_$seed"
    compare "2qbf 30/20/150 seed $seed" 1 "$work/qbf30_$seed"
done
for seed in 1 2 3 4; do
    $workloads qbf 40 24 220 $seed "$work/qbf40_$seed"
    compare "2qbf 40/24/220 seed $seed" 1 "$work/qbf40_$seed"
done
# Unsatisfiable programs whose contradiction needs several choices.
for f in "$here"/unsat/*.kelto.lp; do
    [ -e "$f" ] || continue
    base=${f%.kelto.lp}
    compare "unsat $(basename "$base")" 0 "$base"
done
for n in 40 70 110; do
    $workloads queens $n "$work/q$n"
    compare "queens-$n first" 1 "$work/q$n"
done
for n in 500 1500 2500; do
    $workloads hamilton $n 1 "$work/hc$n"
    compare "hamilton-$n first" 1 "$work/hc$n"
done
# 3-colouring near the threshold (2.3 edges per node): the first answer
# set of the larger graphs; all answer sets of a small graph just below it
# (2.1 per node: at 2.3 small random graphs have none, and enumeration
# would measure nothing). Kelto prints every answer set, clingo -q none.
$workloads colour 50 105 3 "$work/t50"
compare "3-colour 50/105 all (102336)" 0 "$work/t50"
for n in 150 250; do
    $workloads colour $n $((n * 23 / 10)) 1 "$work/t$n"
    compare "3-colour $n/$((n * 23 / 10)) first" 1 "$work/t$n"
done
for n in 50 60 70; do
    $workloads cover $n $((n * 2)) 1 "$work/vc$n"
    compare "vertex cover $n/$((n * 2)) optimum" opt "$work/vc$n"
done
for n in 60 120 200; do
    $workloads subset $n 1 "$work/sub$n"
    compare "sum-bounded subset $n first" 1 "$work/sub$n"
done
summary
