#!/bin/sh
# Times the programs with head cycles side by side with clingo, three
# sizes each: strategic companies (every answer set, and the brave query
# "is c1 strategic?" as the first answer set with c1 strategic), ∃∀
# formulas by saturation (small ones; samples near the hard ratio,
# satisfiable and not, and above it), minimal models of random
# disjunctive programs (all of them; the first as samples), no
# 3-colouring of a random graph by saturation, and a conformant-planning-
# like saturation. Same columns as run.sh.
# Usage: [CPU=1] bench/search/headcycles.sh [KELTO] [TIMEOUT_SECONDS] [FILTER]
set -e
here=$(cd "$(dirname "$0")" && pwd)
kelto=${1:-$here/../../build/kelto}
limit=${2:-60}
filter=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
workloads="sh $here/workloads.sh"

. "$here/compare.sh"

# NAME FOLDER KIND ARGS...: the first answer set of 12 instances of a
# workload (seeds 1 to 12) timed as one case.
sample() {
    name=$1 folder=$work/$2 kind=$3
    shift 3
    mkdir "$folder"
    for seed in 1 2 3 4 5 6 7 8 9 10 11 12; do
        $workloads "$kind" "$@" $seed "$folder/$seed"
    done
    compare_sample "$name" 1 "$folder"
}

for n in 30 40 50; do
    $workloads companies $n 1 "$work/sc$n" "" 1
    compare "companies-$n all" 0 "$work/sc$n"
done
for n in 1000 5000 17000; do
    $workloads companies $n 1 "$work/scq$n" c1 1
    compare "companies-$n brave c1" 1 "$work/scq$n"
done
for size in "20 14 100" "30 20 150" "40 24 220"; do
    set -- $size
    for seed in 1 2 3 4; do
        $workloads qbf "$1" "$2" "$3" $seed "$work/qbf$1_$seed"
        compare "2qbf $1/$2/$3 seed $seed" 1 "$work/qbf$1_$seed"
    done
done
# Near the hard ratio about half of the formulas hold, and a single one
# takes 0.01 s or 10 s by the search path it happens to take, the peer's
# as ours: these are timed as samples of 12 seeds. Above it (280 and 330
# terms) almost all hold.
for size in "50 30 210" "55 33 225" "60 36 250" "60 36 280" "60 36 330"; do
    set -- $size
    sample "2qbf $1/$2/$3 seeds 1-12" "qbf$1_$3" qbf "$@"
done
for size in "100 420" "150 630" "200 840"; do
    set -- $size
    $workloads minimal "$1" "$2" 1 "$work/mm$1"
    compare "minimal models $1/$2 all" 0 "$work/mm$1"
done
# The first answer set near the hard ratio, where a single program takes
# 0.01 s or 10 s by its search path: samples of 12 seeds.
for size in "300 1120" "350 1310" "400 1500"; do
    set -- $size
    sample "minimal models $1/$2 first, 12 seeds" "mm$1_first" minimal "$@"
done
# No 3-colouring near the threshold, colourable or not: samples of 12.
for size in "300 680" "400 910" "500 1140"; do
    set -- $size
    sample "no 3-colouring $1/$2, 12 seeds" "nc$1" noncolour "$@"
done
for size in "20 8 30 8" "50 14 80 14" "80 20 120 20"; do
    set -- $size
    for seed in 1 2; do
        $workloads conformant "$1" "$2" "$3" "$4" $seed "$work/cf$1_$seed"
        compare "conformant $1/$2/$3/$4 seed $seed" 1 "$work/cf$1_$seed"
    done
done
summary
