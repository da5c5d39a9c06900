#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program (kelm6; pass kelm5 to start that one).
# Without further arguments the program opens the sample project installed beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
program="${1:-kelm6}"
shift || true
if [ "$#" -eq 0 ]; then
  set -- "$PWD/build/bin/Sample/StockKeeper.kmd"
fi
exec "build/bin/$program" "$@"
