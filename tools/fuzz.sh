#!/bin/sh
# Fuzzes the scanner, the grammar and the statement builders with libFuzzer
# (clang, -fsanitize=fuzzer,address,undefined), then replays the corpus
# one input per process with leak checking. Not part of the tests.
#   tools/fuzz.sh [SECONDS]
# Runs in sessions of at most a minute that share the corpus in
# build-fuzz/corpus; findings are written to build-fuzz/findings.
set -e
cd "$(dirname "$0")/.."
SECONDS_TOTAL=${1:-600}
OUT=build-fuzz
mkdir -p "$OUT/corpus" "$OUT/findings"
cp tests/fuzz/corpus/* "$OUT/corpus/"

SOURCES="$(ls src/core/*.cpp src/parser/*.cpp) src/frontends/objects.cpp src/frontends/odbc.cpp src/driver/messages.cpp"
FLAGS="-std=c++20 -O1 -g -Isrc -Itests/fuzz -fno-sanitize-recover=undefined"
clang++ $FLAGS -fsanitize=fuzzer,address,undefined tests/fuzz/parser_fuzz.cpp tests/fuzz/fuzz_exit.cpp \
    $SOURCES -Wl,--wrap=exit -o "$OUT/parser_fuzz"
clang++ $FLAGS -fsanitize=address,undefined tests/fuzz/parser_fuzz.cpp tests/fuzz/replay_main.cpp \
    $SOURCES -o "$OUT/parser_replay"

# An input that ends with an arity clash leaves its parser behind (a real
# run would have exited), so the fuzzer does not check leaks and runs in
# short sessions; the replay below checks them.
left=$SECONDS_TOTAL
while [ "$left" -gt 0 ]; do
    session=$left
    [ "$session" -gt 60 ] && session=60
    ASAN_OPTIONS=detect_leaks=0 "$OUT/parser_fuzz" "$OUT/corpus" -dict=tests/fuzz/lp.dict \
        -max_total_time="$session" -max_len=4096 -timeout=10 -rss_limit_mb=4096 -detect_leaks=0 \
        -artifact_prefix="$OUT/findings/" -print_final_stats=1 2>&1 |
        grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)" || true
    left=$((left - session))
done

replayed=0
for input in "$OUT"/corpus/*; do
    status=0
    ASAN_OPTIONS=detect_leaks=1 "$OUT/parser_replay" "$input" > /dev/null 2> "$OUT/replay.err" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
        echo "replay failed ($status): $input"
        cp "$input" "$OUT/findings/"
        head -n 20 "$OUT/replay.err"
    fi
    replayed=$((replayed + 1))
done
echo "replayed $replayed inputs; findings:"
ls "$OUT/findings"
