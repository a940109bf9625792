#!/bin/sh
# Times aggregate workloads against clingo and prints the ratio per case:
# a bounded selection (#sum of weights within a budget, #sum of values
# above a target, #count of chosen items) searched for all or the first
# answer sets, per-node counts and sums over a large graph (grounding), and
# a reachability threshold through a recursive #count.
# Usage: bench/aggregates/run.sh [KELTO] [TIMEOUT_SECONDS]
# Each line: case, kelto seconds, clingo seconds, ratio (kelto / clingo);
# "timeout" when kelto did not finish in time.
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build-aggr/kelto}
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
    name=$1 models=$2 file=$3
    k=$(seconds "$kelto" -silent -n="$models" "$file.kelto.lp")
    c=$(seconds clingo -q -n "$models" "$file.clingo.lp")
    if [ "$k" = timeout ]; then ratio=">$(echo "$limit / $c" | bc -l | xargs printf '%.0f')"
    else ratio=$(echo "$k / $c" | bc -l | xargs printf '%.1f'); fi
    printf '%-34s kelto %8s  clingo %6s  ratio %s\n' "$name" "$k" "$c" "$ratio"
}

# Writes FILE.kelto.lp and FILE.clingo.lp from a program read on standard
# input whose disjunctions are written " | ".
both() {
    tee "$1.src" > /dev/null
    sed 's/ | / v /g' "$1.src" > "$1.kelto.lp"
    sed 's/ | / ; /g' "$1.src" > "$1.clingo.lp"
}

# selection ITEMS BUDGET TARGET MAXCOUNT SEED
selection() {
    awk -v n="$1" -v budget="$2" -v target="$3" -v most="$4" -v seed="$5" 'BEGIN {
        s = seed
        for (i = 1; i <= n; i++) {
            s = (s * 1103515245 + 12345) % 2147483648; w = 1 + s % 20
            s = (s * 1103515245 + 12345) % 2147483648; v = 1 + s % 30
            printf "item(%d). weight(%d,%d). value(%d,%d).\n", i, i, w, i, v
        }
        print "in(I) | out(I) :- item(I)."
        printf ":- #sum{W,I : in(I), weight(I,W)} > %d.\n", budget
        printf ":- #sum{V,I : in(I), value(I,V)} < %d.\n", target
        printf ":- #count{I : in(I)} > %d.\n", most
    }'
}

# graph NODES EDGES SEED: per node in- and out-degree, weighted sums, hubs
graph() {
    awk -v n="$1" -v m="$2" -v seed="$3" 'BEGIN {
        s = seed
        for (i = 1; i <= n; i++) printf "node(%d).\n", i
        for (k = 1; k <= m; k++) {
            s = (s * 1103515245 + 12345) % 2147483648; a = 1 + s % n
            s = (s * 1103515245 + 12345) % 2147483648; b = 1 + s % n
            s = (s * 1103515245 + 12345) % 2147483648; w = 1 + s % 9
            printf "e(%d,%d,%d).\n", a, b, w
        }
        print "out(X,N) :- node(X), N = #count{Y : e(X,Y,W)}."
        print "in(X,N) :- node(X), N = #count{Y : e(Y,X,W)}."
        print "load(X,S) :- node(X), S = #sum{W,Y : e(X,Y,W)}."
        print "heavy(X) :- node(X), #max{W : e(X,Y,W)} >= 9."
        print "hub(X) :- node(X), #count{Y : e(X,Y,W)} >= 12."
    }'
}

# reach NODES EDGES SEED: reached when two reached nodes point at a node
reach() {
    awk -v n="$1" -v m="$2" -v seed="$3" 'BEGIN {
        s = seed
        for (i = 1; i <= n; i++) printf "node(%d).\n", i
        for (k = 1; k <= m; k++) {
            s = (s * 1103515245 + 12345) % 2147483648; a = 1 + s % n
            s = (s * 1103515245 + 12345) % 2147483648; b = 1 + s % n
            printf "e(%d,%d).\n", a, b
        }
        print "r(X) :- node(X), X <= 30."
        print "r(X) :- node(X), #count{Y : r(Y), e(Y,X)} >= 2."
    }'
}

selection 18 60 120 7 1 | both "$work/sel18"
compare "selection 18 items, all" 0 "$work/sel18"
selection 24 80 170 9 2 | both "$work/sel24"
compare "selection 24 items, all" 0 "$work/sel24"
selection 60 150 420 20 3 | both "$work/sel60"
compare "selection 60 items, first" 1 "$work/sel60"
graph 3000 30000 4 | both "$work/graph"
compare "degrees 3000 nodes / 30000 edges" 1 "$work/graph"
reach 3000 100000 5 | both "$work/reach"
compare "threshold reach 3000 / 100000" 1 "$work/reach"
