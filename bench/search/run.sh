#!/bin/sh
# Times the search workloads: Kelto with its default heuristic, Kelto with
# the simple choice rule (-OH-), and clingo, with the ratios of both to
# clingo. Usage: bench/search/run.sh [KELTO] [TIMEOUT_SECONDS] [FILTER]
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

seconds() {
    start=$(date +%s.%N)
    if timeout "$limit" "$@" > /dev/null 2>&1; then status=0; else status=$?; fi
    end=$(date +%s.%N)
    # clingo ends with 10, 20 or 30 when it solved the problem.
    case $status in
    0 | 10 | 20 | 30) awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }' ;;
    124) echo timeout ;;
    *) echo "failed($status)" ;;
    esac
}

ratio() {
    case $1 in
    timeout) awk -v a="$limit" -v b="$2" 'BEGIN { printf ">%.0f", a / b }' ;;
    failed*) echo - ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }' ;;
    esac
}

printf '%-34s %9s %9s %8s %8s %8s\n' case default -OH- clingo "def/cl" "OH/cl"
compare() {
    name=$1 models=$2 file=$3
    case $name in *"$filter"*) ;; *) return ;; esac
    d=$(seconds "$kelto" -silent -n="$models" "$file.kelto.lp")
    s=$(seconds "$kelto" -OH- -silent -n="$models" "$file.kelto.lp")
    c=$(seconds clingo -q -n "$models" "$file.clingo.lp")
    # Below the timer's resolution the ratio says nothing.
    cr=$(awk -v c="$c" 'BEGIN { print (c + 0 < 0.01) ? 0.01 : c }')
    printf '%-34s %9s %9s %8s %8s %8s\n' "$name" "$d" "$s" "$c" "$(ratio "$d" "$cr")" "$(ratio "$s" "$cr")"
}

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
