#!/usr/bin/env bash
# Takes screenshots of the About box, message boxes, the help viewer, a tabbed
# test dialog and the main window with a project open (its panel and tree menus)
# under Xvfb with openbox, and of the main window framed by openbox over two runs.
# Usage: tools/screenshots/take.sh [build dir] [output dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-$build/screenshots}"
cmake --build "$build" --target kelm_screenshots kelm_data kelm6 >/dev/null
mkdir -p "$out"
project="$(pwd)/tests/fixtures/projects/vb6/Full.vbp"
runtime="$(mktemp -d)"
KELM_PROGRAM_FOLDER="$(cd "$build/bin" && pwd)" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime" \
  xvfb-run -a -s "-screen 0 1280x1024x24" tools/screenshots/with-openbox.sh \
  "$build/tools/screenshots/kelm_screenshots" "$out" "$project"
rm -rf "$runtime"
if command -v openbox >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" tools/screenshots/framed-main-window.sh "$build/bin/kelm6" data "$out"
else
  echo "openbox is not installed: no picture of the framed main window"
fi
ls -1 "$out"
