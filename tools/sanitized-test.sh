#!/bin/sh
# Runs one test of the sanitizer build. Every report of AddressSanitizer,
# LeakSanitizer or UndefinedBehaviorSanitizer, from the command or from any
# kelto it starts, goes to a log file of its own; a log fails the test even
# where the command folds the child's error stream into its own output.
#   tools/sanitized-test.sh COMMAND [ARGUMENT...]
logs=$(mktemp -d "${TMPDIR:-/tmp}/sanitized.XXXXXX") || exit 1
trap 'rm -rf "$logs"' EXIT
ASAN_OPTIONS="log_path=$logs/report:detect_leaks=1:halt_on_error=1:check_initialization_order=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
UBSAN_OPTIONS="log_path=$logs/report:print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export ASAN_OPTIONS UBSAN_OPTIONS
# Instrumented frames are several times larger than optimised ones: the
# deepest nesting the parsers accept (a few MB of stack in the normal build)
# needs more than the usual 8 MB here.
ulimit -s 65536 2> /dev/null || true
"$@"
status=$?
reports=$(find "$logs" -type f -name 'report*' | sort)
if [ -n "$reports" ]; then
    for report in $reports; do
        echo "==== sanitizer report ($report)"
        cat "$report"
    done
    echo "FAILED: the sanitizers reported the faults above."
    exit 1
fi
exit $status
