# Shell functions shared by the benchmark scripts (sourced, needs $work):
# one timed run, the median of a column, and a ratio of two figures.

# Appends "elapsed cpu peakKB" of one run of the command to the file $1.
measure() {
    out=$1; shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/one" "$@" > /dev/null 2> /dev/null || true
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/one" >> "$out"
}

# Median of column $2 of file $1.
median() {
    sort -n -k"$2","$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

# $1 / $2 with two decimals, "-" when $2 is 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
