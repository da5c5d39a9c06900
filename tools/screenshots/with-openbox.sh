#!/usr/bin/env bash
# Runs a command inside an X display (take.sh starts it with xvfb-run) under the
# openbox window manager, so that windows get their frames; without openbox the
# command runs alone.
# Usage: with-openbox.sh <command> [arguments...]
set -euo pipefail
if ! command -v openbox >/dev/null; then
  exec "$@"
fi
ready="$(mktemp -u)"
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
"$@"
