#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer; compiler warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
KELM_EXTRA_PACKAGES="libreoffice-writer-nogui poppler-utils" scripts/install-deps.sh
jobs="$(nproc)"
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
export QT_QPA_PLATFORM=offscreen
scripts/build.sh build -DKELM_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)
scripts/build.sh build-asan -DKELM_SANITIZE=ON -DKELM_WERROR=ON
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900 -LE nosan)
