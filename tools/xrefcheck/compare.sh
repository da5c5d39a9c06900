#!/usr/bin/env bash
# The analysis's cross references beside the independent call count:
#   tools/xrefcheck/compare.sh BUILD_DIR PROJECT.vbp [--show N] [--skip-component NAME]
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
