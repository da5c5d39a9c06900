# Runs ctest and counts its results, for scripts/test.sh (sourced by bash).
#   run_tests FOLDER ctest-arguments...  runs ctest in FOLDER (its output shown,
#                                        ${jobs} tests at a time) and adds its
#                                        tests to the counts; ctest's status
#   tally_tests LOG                      adds the results of one ctest output
#   tests_summary                        "tests: N passed, N skipped, N failed"
# A skipped test is counted on its own, never as passed: a test case that
# GoogleTest skipped (GTEST_SKIP, for example without LibreOffice) and a test
# program that ran under CTest as one test with some of its cases skipped.
tests_passed=0
tests_skipped=0
tests_failed=0

tally_tests() {
  local log="$1" line total=0 failed=0 skipped
  line="$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)"
  if [[ "$line" =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    total=${BASH_REMATCH[2]}
  fi
  # CTest counts skipped tests among the passed ones and lists them apart.
  skipped="$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)"
  tests_failed=$((tests_failed + failed))
  tests_skipped=$((tests_skipped + skipped))
  tests_passed=$((tests_passed + total - failed - skipped))
}

run_tests() {
  local dir="$1" log status=0
  shift
  log="$(mktemp)"
  (cd "$dir" && ctest --output-on-failure -j "${jobs:-1}" "$@") | tee "$log" || status=$?
  tally_tests "$log"
  rm -f "$log"
  return "$status"
}

tests_summary() {
  echo "tests: $tests_passed passed, $tests_skipped skipped, $tests_failed failed"
}
