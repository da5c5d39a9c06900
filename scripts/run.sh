#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program (kelm6; pass kelm5 to start that one).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
program="${1:-kelm6}"
shift || true
exec "build/bin/$program" "$@"
