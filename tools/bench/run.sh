#!/bin/sh
# Benchmark of reading and scanning a large project: generates a project of 200
# files and 150,000 lines, then analyses it with the headless driver and reports
# the time and the peak memory.
#
#   tools/bench/run.sh [BUILD_FOLDER]
set -e
build=${1:-build}
here=$(cd "$(dirname "$0")/../.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/projgen/projgen" --files 200 --lines 150000 "$work" > /dev/null
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "wall %e s, peak resident %M KB" "$build/tools/kelmdriver/kelmdriver" --stats "$work/Big.vbp"
else
  "$build/tools/kelmdriver/kelmdriver" --stats "$work/Big.vbp"
fi
