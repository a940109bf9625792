#!/bin/sh
# Runs kelto on the exhaustion inputs (bench/exhaustion/make_inputs.sh)
# under a small stack, with both search engines and with -instantiate, and
# then under a sweep of address-space limits. Prints per run the exit
# status, elapsed seconds, peak memory and the first line of the error
# stream, and flags every run that did not end the orderly way: status 0
# (or 1 with "Error: out of memory." under a memory limit).
# Usage: bench/exhaustion/run.sh KELTO [DIR]
#   STACK=1024 (KB for ulimit -s), LIMIT=600 (seconds per run),
#   N, BODY, DISJ, NEST: sizes (see make_inputs.sh),
#   SECTIONS="stack memory" (which parts to run),
#   MEMLIMITS="..." (KB for ulimit -v in the sweep: small limits stop the
#   run while reading, larger ones while grounding, searching, checking
#   or printing), FRONT (size of the sweep's inputs).
kelto=$(realpath "${1:?usage: run.sh KELTO [DIR]}")
here=$(dirname "$0")
work=${2:-$(mktemp -d)}
STACK=${STACK:-1024}
LIMIT=${LIMIT:-600}
MEMLIMITS=${MEMLIMITS:-"8000 12000 16000 24000 32000 48000 64000 96000 128000 192000 256000"}
export N=${N:-1000000} BODY=${BODY:-100000} DISJ=${DISJ:-10000} NEST=${NEST:-200}
sh "$here/make_inputs.sh" "$work" || exit 2
bad=0

# run NAME STACK_KB VMEM_KB ARGS...: one run, one line of report.
run() {
    name=$1 stack=$2 vmem=$3; shift 3
    (
        cd "$work" || exit 2
        ulimit -s "$stack"
        [ "$vmem" = - ] || ulimit -v "$vmem"
        exec /usr/bin/time -f "%e %M" -o "$work/time" timeout -s KILL "$LIMIT" "$kelto" "$@"
    ) > "$work/out" 2> "$work/err"
    status=$?
    set -- $(tail -n 1 "$work/time" 2>/dev/null) - -
    first=$(grep -v '^Warning' "$work/err" | grep -v '^Command' | head -n 1 | cut -c 1-60)
    verdict=ok
    if [ "$status" -ne 0 ]; then
        verdict=FAULT
        [ "$status" -eq 1 ] && [ "$vmem" != - ] && grep -qx 'Error: out of memory.' "$work/err" && verdict=oom
        [ "$status" -eq 1 ] && grep -q 'memory exhausted' "$work/err" && verdict=ok
    fi
    [ $verdict = FAULT ] && bad=$((bad + 1))
    printf '%-34s %-6s %6s %8s %4s  %s\n' "$name" "$verdict" "$1" \
        "$(awk -v k="$2" 'BEGIN { if (k == "-") print "-"; else printf "%.0fMB", k / 1024 }')" "$status" "$first"
}

printf '%-34s %-6s %6s %8s %4s  %s\n' case verdict sec peak exit "first message"
SECTIONS=${SECTIONS:-stack memory}
case $SECTIONS in *stack*) ;; *) skipStack=1 ;; esac
case $SECTIONS in *memory*) ;; *) MEMLIMITS= ;; esac
[ -n "$skipStack" ] || echo "-- stack $STACK KB, N=$N BODY=$BODY DISJ=$DISJ NEST=$NEST"
[ -n "$skipStack" ] || for f in chain chain_neg chain_preds reach cycle cycle_ground cycle_disj body body_ground disjunction nested deepnest; do
    run "$f" "$STACK" - -silent -n=1 "$work/$f.lp"
    run "$f --search=lookahead" "$STACK" - -silent -n=1 --search=lookahead "$work/$f.lp"
    run "$f -instantiate" "$STACK" - -silent -instantiate "$work/$f.lp"
done
[ -z "$MEMLIMITS" ] || echo "-- address-space limits (KB): $MEMLIMITS, FRONT=${FRONT:-20000}"
for v in $MEMLIMITS; do
    while read -r name args; do
        # shellcheck disable=SC2086
        run "$name vmem=$v" "$STACK" "$v" -silent $args
    done <<CASES
colour -n=50 colour.lp
colour-instantiate -instantiate colour.lp
colour-lookahead -n=50 --search=lookahead colour.lp
colour-stats -n=1 -stats colour.lp
sql -FS closure.sql graph.lp
diag -FD -n=1 diag.lp diag.hyp diag.obs
plan -FP -n=1 blocks.plan
plan-secure -FPsec -n=1 blocks.plan
cycle_disj -n=1 cycle_disj.lp
CASES
done
echo "faults: $bad"
[ $bad -eq 0 ]
