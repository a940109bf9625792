#!/bin/sh
# Builds Kelto and its tests with AddressSanitizer (leak checking included)
# and UndefinedBehaviorSanitizer in a folder of their own, then runs the
# unit tests, the end-to-end tables and a short cross-check of every class
# there; any report of the sanitizers fails the run. `make test` ends with it.
#   tools/sanitize.sh [BUILD_DIR]    (default build-asan; JOBS=n, default 2)
set -e
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
jobs=${JOBS:-2}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKELTO_SANITIZE=ON > /dev/null
cmake --build "$dir" -j"$jobs"
cd "$dir"
ctest -L sanitize --output-on-failure -j"$jobs"
