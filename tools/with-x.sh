#!/usr/bin/env bash
# Runs a command inside a display of its own: Xvfb (1280x1024, 96 dpi) with the
# openbox window manager configured without key bindings, so that every key
# (Alt+Space and Alt+- included) reaches the programs. Exports DISPLAY and
# QT_QPA_PLATFORM=xcb; the command's exit status is the script's.
# KELM_X_DEPTH sets the screen's colour depth (24 when unset).
# Usage: tools/with-x.sh command [arguments...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 command [arguments...]" >&2; exit 2; }
work="$(mktemp -d)"
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Milliseconds on a steady clock (the time since boot, which no clock setting moves).
steady_ms() {
  local up
  read -r up _ </proc/uptime
  echo $((10#${up/./} * 10))
}
# Runs the command every 50 ms until it succeeds, for at most 60 s on the steady
# clock (however slowly a busy machine runs each try); fails when it never did.
wait_for() {
  local deadline=$(($(steady_ms) + 60000))
  until "$@"; do
    [ "$(steady_ms)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
Xvfb -displayfd 3 -screen 0 "1280x1024x${KELM_X_DEPTH:-24}" -dpi 96 -nolisten tcp 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb=$!
xvfb_settled() { [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; }
wait_for xvfb_settled || true
if [ ! -s "$work/display" ]; then
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/openbox" "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/openbox/rc.xml" <<'RC'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
RC
openbox --sm-disable --config-file "$work/openbox/rc.xml" --startup "touch $work/ready" >"$work/openbox.log" 2>&1 &
wm=$!
wait_for test -e "$work/ready" || { cat "$work/openbox.log" >&2; echo "openbox did not start" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"
status=0
"$@" || status=$?
exit "$status"
