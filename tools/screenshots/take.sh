#!/usr/bin/env bash
# Takes screenshots of the About box, message boxes, the help viewer and a tabbed
# test dialog under Xvfb, of the main window framed by openbox over two runs, of
# General Options on each tab framed by openbox, and of the main window with a
# project open before and after its analysis (its panel and the tree's menus).
# Usage: tools/screenshots/take.sh [build dir] [output dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-$build/screenshots}"
cmake --build "$build" --target kelm_screenshots kelm_data kelm6 >/dev/null
mkdir -p "$out"
KELM_PROGRAM_FOLDER="$(cd "$build/bin" && pwd)" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/screenshots/kelm_screenshots" "$out"
if command -v openbox >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" tools/screenshots/framed-main-window.sh "$build/bin/kelm6" "$build/bin" "$out"
  KELM_PROGRAM_FOLDER="$(cd "$build/bin" && pwd)" xvfb-run -a -s "-screen 0 1280x1024x24" \
    tools/screenshots/framed-dialogs.sh "$build/tools/screenshots/kelm_screenshots" "$out" \
    "$(pwd)/data/Sample/StockKeeper.kmd"
else
  echo "openbox is not installed: no picture of the framed main window or the framed dialogs"
fi
ls -1 "$out"
