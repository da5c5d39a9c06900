#!/usr/bin/env bash
# Runs the display tests (ctest label "display") of a build folder a number of
# times and stops at the first run with a failure; prints how many runs passed.
# Usage: tools/repeat-display-tests.sh BUILD_DIR RUNS [extra ctest arguments...]
set -euo pipefail
[ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] || { echo "usage: $0 BUILD_DIR RUNS [ctest arguments...]" >&2; exit 2; }
build="$1"
runs="$2"
shift 2
for run in $(seq "$runs"); do
  if ! ctest --test-dir "$build" -L display --output-on-failure "$@"; then
    echo "repeat-display-tests: run $run of $runs failed ($((run - 1)) passed)" >&2
    exit 1
  fi
done
echo "repeat-display-tests: $runs of $runs runs passed" >&2
