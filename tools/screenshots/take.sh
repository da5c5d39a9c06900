#!/usr/bin/env bash
# Takes screenshots of the About box, a message box with its check box, the help
# viewer and a tabbed test dialog under Xvfb. Usage: tools/screenshots/take.sh [build dir] [output dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
out="${2:-$build/screenshots}"
cmake --build "$build" --target kelm_screenshots kelm_data >/dev/null
mkdir -p "$out"
KELM_PROGRAM_FOLDER="$(cd "$build/bin" && pwd)" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/screenshots/kelm_screenshots" "$out"
ls -1 "$out"
