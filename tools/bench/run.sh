#!/bin/sh
# Benchmark of the analysis of a large project: generates a project of 200 files
# and 150,000 lines (times the scale), then analyses it with the headless driver
# and reports the time of each pass (scan, evaluation, call finding, routine
# reading, resolution, the rest), the whole time and the peak memory.
# --thorough runs every analysis pass (evaluation, OLE libraries, call finding,
# routine reading, resolution) after the scan.
#
#   tools/bench/run.sh [--thorough] [--scale N] [BUILD_FOLDER]
set -e
thorough=""
scale=1
while [ $# -gt 0 ]; do
  case "$1" in
    --thorough) thorough="--thorough"; shift ;;
    --scale) scale="$2"; shift 2 ;;
    *) break ;;
  esac
done
build=${1:-build}
here=$(cd "$(dirname "$0")/../.." && pwd)
case "$build" in /*) ;; *) build="$here/$build" ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/projgen/projgen" --files $((200 * scale)) --lines $((150000 * scale)) "$work" > /dev/null
if [ -x /usr/bin/time ]; then
  /usr/bin/time -f "wall %e s, peak resident %M KB" "$build/tools/kelmdriver/kelmdriver" $thorough --stats "$work/Big.vbp"
else
  "$build/tools/kelmdriver/kelmdriver" $thorough --stats "$work/Big.vbp"
fi
