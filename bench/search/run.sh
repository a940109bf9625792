#!/bin/sh
# Times the search workloads side by side: Kelto (conflict-driven engine,
# the default), clingo, and with LOOKAHEAD=1 also Kelto's look-ahead
# search; each time is the median of three runs, the memory the peak
# resident size of one run. Ends with the geometric mean of Kelto/clingo.
# Usage: bench/search/run.sh [KELTO] [TIMEOUT_SECONDS] [FILTER]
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

once() {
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

# Median of three runs (a timeout or failure ends the series).
seconds() {
    a=$(once "$@")
    case $a in timeout | failed*) echo "$a"; return ;; esac
    b=$(once "$@")
    c=$(once "$@")
    printf '%s\n%s\n%s\n' "$a" "$b" "$c" | sort -n | sed -n 2p
}

# Peak resident memory in MB of one run.
memory() {
    /usr/bin/time -f '%M' -o "$work/mem" timeout "$limit" "$@" > /dev/null 2>&1 || true
    # A failing command's status line comes first.
    tail -n 1 "$work/mem" | awk '{ printf "%.0f", $1 / 1024 }'
}

ratio() {
    case $1 in
    timeout) awk -v a="$limit" -v b="$2" 'BEGIN { printf ">%.0f", a / b }' ;;
    failed*) echo - ;;
    *) awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }' ;;
    esac
}

logsum=0
count=0
printf '%-34s %8s %8s %8s %7s %7s' case kelto clingo "k/cl" "kMB" "clMB"
[ -n "$LOOKAHEAD" ] && printf ' %9s' lookahead
printf '\n'
# MODELS: a number for -n, or "opt" for a proven optimum.
compare() {
    name=$1 models=$2 file=$3
    case $name in *"$filter"*) ;; *) return ;; esac
    if [ "$models" = opt ]; then kn=1 cn=0; else kn=$models cn=$models; fi
    k=$(seconds "$kelto" -silent -n="$kn" "$file.kelto.lp")
    c=$(seconds clingo -q -n "$cn" "$file.clingo.lp")
    km=$(memory "$kelto" -silent -n="$kn" "$file.kelto.lp")
    cm=$(memory clingo -q -n "$cn" "$file.clingo.lp")
    # Below the timer's resolution the ratio says nothing.
    cr=$(awk -v c="$c" 'BEGIN { print (c + 0 < 0.01) ? 0.01 : c }')
    kr=$(awk -v k="$k" 'BEGIN { print (k + 0 < 0.01) ? 0.01 : k }')
    r=$(ratio "$k" "$cr")
    printf '%-34s %8s %8s %8s %7s %7s' "$name" "$k" "$c" "$r" "$km" "$cm"
    if [ -n "$LOOKAHEAD" ]; then printf ' %9s' "$(seconds "$kelto" --search=lookahead -silent -n="$kn" "$file.kelto.lp")"; fi
    printf '\n'
    # A case the peer does not finish says nothing about the ratio.
    case $c in timeout | failed*) return ;; esac
    case $k in timeout | failed*) kr=$limit ;; esac
    logsum=$(awk -v s="$logsum" -v a="$kr" -v b="$cr" 'BEGIN { print s + log(a / b) }')
    count=$((count + 1))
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
[ "$count" -gt 0 ] && awk -v s="$logsum" -v n="$count" 'BEGIN { printf "geometric mean kelto/clingo over %d cases: %.2f\n", n, exp(s / n) }'
