#!/bin/sh
# Builds one fuzz target with libFuzzer (clang, -fsanitize=fuzzer,address,
# undefined) and runs it, then replays its corpus one input per process with
# leak checking. Not part of the tests.
#   tools/fuzz.sh TARGET MINUTES
# Targets: parser, diagnosis, plan, sql, cmdline, differential (harnesses in
# tests/fuzz/TARGET_fuzz.cpp). The seed corpus and dictionary are
# tests/fuzz/TARGET/corpus and tests/fuzz/TARGET/TARGET.dict; the working
# corpus grows in build-fuzz/TARGET/corpus, findings go to
# build-fuzz/TARGET/findings. With FUZZ_SAVE_CORPUS=1 the minimized working
# corpus is added to tests/fuzz/TARGET/corpus at the end.
set -e
cd "$(dirname "$0")/.."
if [ $# -ne 2 ]; then
    echo "usage: tools/fuzz.sh TARGET MINUTES" >&2
    exit 2
fi
TARGET=$1
MINUTES=$2
HARNESS=tests/fuzz/${TARGET}_fuzz.cpp
if [ ! -f "$HARNESS" ]; then
    echo "tools/fuzz.sh: no fuzz target '$TARGET' ($HARNESS)" >&2
    exit 2
fi
case $MINUTES in
    ''|*[!0-9]*) echo "tools/fuzz.sh: MINUTES must be a whole number" >&2; exit 2 ;;
esac

# The library is the project's own CMake target built with coverage and
# sanitizers, so the list of sources cannot go stale.
ROOT=build-fuzz
LIB=$ROOT/lib
FLAGS="-O1 -g -fno-sanitize-recover=undefined"
if [ ! -f "$LIB/CMakeCache.txt" ]; then
    launcher=""
    command -v ccache > /dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    cmake -S . -B "$LIB" -DCMAKE_BUILD_TYPE=Fuzz -DCMAKE_CXX_COMPILER=clang++ $launcher \
        -DBUILD_TESTING=OFF -DKELTO_ODBC=OFF \
        "-DCMAKE_CXX_FLAGS_FUZZ=$FLAGS -fsanitize=fuzzer-no-link,address,undefined" > /dev/null
fi
cmake --build "$LIB" --target kelto_lib -j2 > "$ROOT/lib-build.log" 2>&1 || {
    tail -n 30 "$ROOT/lib-build.log"
    exit 1
}

OUT=$ROOT/$TARGET
mkdir -p "$OUT/corpus" "$OUT/findings"
SEEDS=tests/fuzz/$TARGET/corpus
[ -d "$SEEDS" ] && cp -n "$SEEDS"/* "$OUT/corpus/" 2> /dev/null || true
DICT=""
[ -f "tests/fuzz/$TARGET/$TARGET.dict" ] && DICT="-dict=tests/fuzz/$TARGET/$TARGET.dict"

SOURCES="$HARNESS tests/fuzz/harness_state.cpp"
# Statuses of an orderly end in the replay (the SQL translation has codes
# of its own).
ORDERLY="0 1"
case $TARGET in
    sql) ORDERLY="0 1 3 4 6 7 9" ;;
    differential) SOURCES="$SOURCES tests/fuzz/child_run.cpp tests/fuzz/program_from_bytes.cpp" ;;
    cmdline) SOURCES="$SOURCES tests/fuzz/child_run.cpp" ;;
esac
CXX="clang++ -std=c++20 $FLAGS -Isrc -Itests/fuzz"
$CXX -fsanitize=fuzzer,address,undefined $SOURCES tests/fuzz/fuzz_exit.cpp "$LIB/libkelto_lib.a" \
    -Wl,--wrap=exit -o "$OUT/fuzz"
$CXX -fsanitize=address,undefined $SOURCES tests/fuzz/replay_main.cpp "$LIB/libkelto_lib.a" -o "$OUT/replay"

# An input that ends in an orderly exit leaves what it allocated behind (a
# real run would have ended), so the fuzzer does not check leaks and runs
# in sessions of at most ten minutes; the replay below checks them.
executed=0
peak=0
coverage="none"
left=$((MINUTES * 60))
start=$(date +%s)
while [ "$left" -gt 0 ]; do
    session=$left
    [ "$session" -gt 600 ] && session=600
    ASAN_OPTIONS=detect_leaks=0 nice -n 19 "$OUT/fuzz" "$OUT/corpus" $DICT -max_total_time="$session" \
        -max_len=4096 -timeout=10 -rss_limit_mb=4096 -detect_leaks=0 -close_fd_mask=1 \
        -artifact_prefix="$OUT/findings/" -print_final_stats=1 > "$OUT/session.log" 2>&1 || true
    grep -E "^==[0-9]+==ERROR|^SUMMARY|^==== finding|^artifact_prefix|Test unit written" "$OUT/session.log" || true
    cat "$OUT/session.log" >> "$OUT/fuzz.log"
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$OUT/session.log" | tail -n 1)
    r=$(sed -n 's/^stat::peak_rss_mb: *//p' "$OUT/session.log" | tail -n 1)
    c=$(grep -oE "cov: [0-9]+ ft: [0-9]+" "$OUT/session.log" | tail -n 1)
    executed=$((executed + ${n:-0}))
    [ "${r:-0}" -gt "$peak" ] && peak=$r
    [ -n "$c" ] && coverage=$c
    left=$((MINUTES * 60 - ($(date +%s) - start)))
done

# The replay and the saved corpus use the corpus minimized to the inputs
# that add coverage: replaying thousands of inputs one process each would
# take longer than the run.
mkdir -p "$OUT/merged"
rm -f "$OUT"/merged/*
ASAN_OPTIONS=detect_leaks=0 "$OUT/fuzz" -merge=1 -close_fd_mask=1 -timeout=10 "$OUT/merged" "$OUT/corpus" \
    > "$OUT/merge.log" 2>&1 || true
replayed=0
for input in "$OUT"/merged/*; do
    [ -f "$input" ] || continue
    status=0
    ASAN_OPTIONS=detect_leaks=1 timeout 60 "$OUT/replay" "$input" > /dev/null 2> "$OUT/replay.err" || status=$?
    case " $ORDERLY " in *" $status "*) ;; *)
        echo "replay failed ($status): $input"
        cp "$input" "$OUT/findings/replay-$(basename "$input")"
        head -n 20 "$OUT/replay.err" ;;
    esac
    replayed=$((replayed + 1))
done

if [ "${FUZZ_SAVE_CORPUS:-0}" = 1 ]; then
    mkdir -p "$SEEDS"
    cp -n "$OUT"/merged/* "$SEEDS/"
fi

findings=$(ls "$OUT/findings" | wc -l)
echo "target:          $TARGET"
echo "minutes run:     $(( ($(date +%s) - start) / 60 )) (of $MINUTES asked)"
echo "inputs executed: $executed"
echo "coverage:        $coverage"
echo "corpus:          $(ls "$OUT/corpus" | wc -l) inputs, $(ls "$OUT/merged" | wc -l) after minimizing ($replayed replayed with leak checking)"
echo "peak RSS:        ${peak} MB"
echo "findings:        $findings"
ls "$OUT/findings"
