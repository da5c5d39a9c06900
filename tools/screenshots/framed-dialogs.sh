#!/usr/bin/env bash
# Runs inside an X display (take.sh starts it with xvfb-run): starts openbox and
# takes the screenshots of the dialogs with their window frames.
# Usage: framed-dialogs.sh <kelm_screenshots> <output dir>
set -euo pipefail
shots="$1"
out="$2"
work="$(mktemp -d)"
trap 'kill "${wm:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
openbox --sm-disable --startup "touch $work/ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do [ -e "$work/ready" ] && break; sleep 0.1; done
QT_QPA_PLATFORM=xcb "$shots" "$out" framed
