#!/usr/bin/env bash
# Runs inside an X display (take.sh starts it with xvfb-run): starts openbox, then
# the program twice with its main window centred by the placement code -1, and
# saves the whole screen each time, frames included.
# Usage: framed-main-window.sh <program> <data folder> <output dir>
set -euo pipefail
program="$1"
data="$2"
out="$3"
work="$(mktemp -d)"
trap 'kill "${wm:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/runtime"
chmod 700 "$work/runtime"
cp "$data"/* "$work/program/"
printf '[General]\r\nInit=103\r\n[Windows]\r\nKelm=-1\r\n' >"$work/program/KELM.INI"
openbox --sm-disable --startup "touch $work/ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.1; done
for run in 1 2; do
  KELM_PROGRAM_FOLDER="$work/program" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    "$program" /NOS </dev/null >/dev/null 2>&1 &
  kelm=$!
  sleep 2
  import -window root "$out/main-window-framed-$run.png"
  echo "saved $out/main-window-framed-$run.png ($(grep -a '^Kelm=' "$work/program/KELM.INI" | tr -d '\r'))"
  kill -TERM "$kelm"
  wait "$kelm" || true
done
echo "after the second run: $(grep -a '^Kelm=' "$work/program/KELM.INI" | tr -d '\r')"
