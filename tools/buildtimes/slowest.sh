#!/usr/bin/env bash
# Prints the slowest compile units and link steps of a build folder (from Ninja's
# log of its last build) and the slowest tests of its last ctest run.
# Usage: tools/buildtimes/slowest.sh build-folder [count]   (count: 10 when unset)
set -euo pipefail
dir="${1:?usage: $0 build-folder [count]}"
count="${2:-10}"
if [ -f "$dir/.ninja_log" ]; then
  echo "Slowest steps of the last build (seconds, wall time):"
  # Fields: start end mtime output hash; a step rebuilt later appears again: keep the last.
  awk -F'\t' 'NR > 1 { t[$4] = ($2 - $1) / 1000 } END { for (o in t) printf "%8.1f  %s\n", t[o], o }' \
    "$dir/.ninja_log" | sort -rn | head -n "$count"
fi
costs="$dir/Testing/Temporary/CTestCostData.txt"
if [ -f "$costs" ]; then
  echo "Slowest tests of the last run (seconds):"
  # Lines: name runs average-cost, up to a line "---" before the failed tests.
  awk '/^---/ { exit } NF == 3 { printf "%8.1f  %s\n", $3, $1 }' "$costs" | sort -rn | head -n "$count"
fi
