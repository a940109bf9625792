# Sourced by the search benchmarks: times one case side by side, Kelto
# against clingo (median of three runs each, peak memory of one run), and
# keeps the logarithms of the ratios for the geometric mean.
# Expects kelto, limit, filter, work and workloads set by the caller.

# Seconds of one run: wall clock, or with CPU=1 user plus system time,
# which a machine shared with other work disturbs less.
once() {
    start=$(date +%s.%N)
    if /usr/bin/time -f '%U %S' -o "$work/cpu" timeout "$limit" "$@" > /dev/null 2>&1; then status=0; else status=$?; fi
    end=$(date +%s.%N)
    # clingo ends with 10, 20 or 30 when it solved the problem.
    case $status in
    0 | 10 | 20 | 30)
        if [ -n "$CPU" ]; then tail -n 1 "$work/cpu" | awk '{ printf "%.2f", $1 + $2 }'
        else awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'; fi ;;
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
worst=0   # the largest ratio of times
memory=0  # the largest ratio of peak memory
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
    lookahead=
    if [ -n "$LOOKAHEAD" ]; then lookahead=$(seconds "$kelto" --search=lookahead -silent -n="$kn" "$file.kelto.lp"); fi
    tally
}

# A sample of instances as one case: every *.kelto.lp and *.clingo.lp of
# folder DIR run one after the other and timed together (memory: the
# largest run). Single instances of a hard family swing 10 to 100 times
# with the search path, the peer's as ours: the sum over a sample is what
# says how fast a solver is there.
compare_sample() {
    name=$1 models=$2 dir=$3
    case $name in *"$filter"*) ;; *) return ;; esac
    # A run that fails fails the whole sample; clingo ends with 10, 20 or
    # 30 when it solved the problem.
    cat > "$dir/kelto.sh" <<EOF
for f in "$dir"/*.kelto.lp; do "\$@" -silent -n=$models "\$f" || exit 1; done
EOF
    cat > "$dir/clingo.sh" <<EOF
for f in "$dir"/*.clingo.lp; do clingo -q -n $models "\$f"; case \$? in 10 | 20 | 30) ;; *) exit 1 ;; esac; done
EOF
    k=$(seconds sh "$dir/kelto.sh" "$kelto")
    c=$(seconds sh "$dir/clingo.sh")
    km=$(memory sh "$dir/kelto.sh" "$kelto")
    cm=$(memory sh "$dir/clingo.sh")
    lookahead=
    if [ -n "$LOOKAHEAD" ]; then lookahead=$(seconds sh "$dir/kelto.sh" "$kelto" --search=lookahead); fi
    tally
}

# Prints the case from name, k, c, km, cm and lookahead, and adds it to
# the summary.
tally() {
    # Below the timer's resolution the ratio says nothing.
    cr=$(awk -v c="$c" 'BEGIN { print (c + 0 < 0.01) ? 0.01 : c }')
    kr=$(awk -v k="$k" 'BEGIN { print (k + 0 < 0.01) ? 0.01 : k }')
    r=$(ratio "$k" "$cr")
    # The peer did not finish: at most the share of its limit we took.
    case $c/$k in
    timeout/timeout | timeout/failed*) r=- ;;
    timeout/*) r=$(awk -v a="$kr" -v b="$limit" 'BEGIN { printf "<%.2f", a / b }') ;;
    esac
    printf '%-34s %8s %8s %8s %7s %7s' "$name" "$k" "$c" "$r" "$km" "$cm"
    if [ -n "$LOOKAHEAD" ]; then printf ' %9s' "$lookahead"; fi
    printf '\n'
    # A case the peer does not finish says nothing about the ratio.
    case $c in timeout | failed*) return ;; esac
    case $k in timeout | failed*) kr=$limit ;; esac
    logsum=$(awk -v s="$logsum" -v a="$kr" -v b="$cr" 'BEGIN { print s + log(a / b) }')
    count=$((count + 1))
    worst=$(awk -v w="$worst" -v a="$kr" -v b="$cr" 'BEGIN { r = a / b; print (r > w) ? r : w }')
    memory=$(awk -v w="$memory" -v a="$km" -v b="$cm" 'BEGIN { r = (b > 0) ? a / b : 0; print (r > w) ? r : w }')
}

# The closing line: geometric mean of Kelto/clingo over the cases run.
summary() {
    [ "$count" -gt 0 ] && awk -v s="$logsum" -v n="$count" -v w="$worst" -v m="$memory" \
        'BEGIN { printf "geometric mean kelto/clingo over %d cases: %.2f (largest %.2f; peak memory at most %.2f times)\n", n, exp(s / n), w, m }'
}
