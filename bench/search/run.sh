#!/bin/sh
# Times the search workloads against clingo and prints the ratio per case.
# Usage: bench/search/run.sh [KELTO] [TIMEOUT_SECONDS]
# Writes its files under a fresh temporary folder. Each line: case, kelto
# seconds, clingo seconds, ratio (kelto / clingo); "timeout" when kelto
# did not finish in time.
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build-gen/kelto}
limit=${2:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() {
    start=$(date +%s.%N)
    if timeout "$limit" "$@" > /dev/null 2>&1; then status=0; else status=$?; fi
    end=$(date +%s.%N)
    if [ "$status" = 124 ]; then echo timeout; else echo "$end - $start" | bc -l | xargs printf '%.3f'; fi
}

compare() {
    name=$1; shift
    models=$1; shift
    file=$1
    k=$(seconds "$kelto" -silent -n="$models" "$file.kelto.lp")
    c=$(seconds clingo -q -n "$models" "$file.clingo.lp")
    if [ "$k" = timeout ]; then ratio=">$(echo "$limit / $c" | bc -l | xargs printf '%.0f')"
    else ratio=$(echo "$k / $c" | bc -l | xargs printf '%.1f'); fi
    printf '%-28s kelto %8s  clingo %6s  ratio %s\n' "$name" "$k" "$c" "$ratio"
}

python3 "$here/workloads.py" queens 8 "$work/q8"
compare "queens-8 all solutions" 0 "$work/q8"
for n in 20 22 24 26 28 30; do
    python3 "$here/workloads.py" queens $n "$work/q$n"
    compare "queens-$n first solution" 1 "$work/q$n"
done
for seed in 1 2 3 4; do
    python3 "$here/workloads.py" colour 150 345 $seed "$work/c150_$seed"
    compare "3-colour 150/345 seed $seed" 1 "$work/c150_$seed"
done
for seed in 1 2 3 4; do
    python3 "$here/workloads.py" colour 300 690 $seed "$work/c300_$seed"
    compare "3-colour 300/690 seed $seed" 1 "$work/c300_$seed"
done
