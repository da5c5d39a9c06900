#!/usr/bin/env bash
# Loads the machine the way a busy CI runner is loaded: 2 x nproc processes that
# do nothing but spin (nproc counts the cores this script may use, so under
# `taskset -c 2-7` it loads those six cores with twelve processes). Every busy
# process ends by itself after the given number of seconds, and all of them end
# when the script ends (or is interrupted).
#
# Usage: tools/busy-load.sh SECONDS [-- command [arguments...]]
#   Without a command the script waits until the load has ended. With one, the
#   command runs under the load, the load stops when it ends, and the command's
#   exit status is the script's.
# Example (the display tests ten times under load, see the README):
#   taskset -c 2-7 tools/busy-load.sh 3600 -- tools/repeat-display-tests.sh build 10
set -euo pipefail
[ $# -ge 1 ] && [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] || {
  echo "usage: $0 SECONDS [-- command [arguments...]]" >&2
  exit 2
}
seconds="$1"
shift
if [ $# -gt 0 ]; then
  [ "$1" = "--" ] || { echo "usage: $0 SECONDS [-- command [arguments...]]" >&2; exit 2; }
  shift
fi
count=$((2 * $(nproc)))
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq "$count"); do
  timeout "$seconds" sh -c 'while :; do :; done' &
  pids+=("$!")
done
echo "busy-load: $count busy processes for at most $seconds s" >&2
if [ $# -eq 0 ]; then
  wait
  exit 0
fi
status=0
"$@" || status=$?
exit "$status"
