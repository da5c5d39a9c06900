#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; compiler warnings are errors.
# Each test program is built once: the display tests and the LibreOffice conversions
# in the plain build (build/, which also holds the programs and tools), every other
# test in build-asan/, where the code under test carries AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Ends with the time each phase took (tools/buildtimes/slowest.sh build names the
# slowest compile units and tests).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
phases=()
started=$SECONDS
timed() { # timed NAME command...: runs the command and records how long it took
  local name="$1" t0=$SECONDS
  shift
  "$@"
  phases+=("$(printf '%5d:%02d  %s' $(((SECONDS - t0) / 60)) $(((SECONDS - t0) % 60)) "$name")")
}
# run_tests and the counts of passed, skipped and failed tests.
source scripts/test-tally.sh
report() {
  echo
  echo "Time of each phase (minutes:seconds, $jobs cores):"
  printf '%s\n' "${phases[@]}"
  printf '%5d:%02d  total\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
  tests_summary
}
trap report EXIT

timed "install packages" env KELM_EXTRA_PACKAGES="libreoffice-writer-nogui poppler-utils python3" scripts/install-deps.sh
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$(pwd)" CCACHE_NOHASHDIR=true
export QT_QPA_PLATFORM=offscreen
timed "build" scripts/build.sh build -DKELM_WERROR=ON -DKELM_TEST_SET=unsanitized
timed "display and LibreOffice tests" run_tests build --timeout 600
timed "sanitizer build" scripts/build.sh build-asan -DKELM_SANITIZE=ON -DKELM_WERROR=ON -DKELM_TEST_SET=sanitized
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
timed "sanitizer tests" run_tests build-asan --timeout 900 -LE nosan
