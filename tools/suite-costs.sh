#!/usr/bin/env bash
# Measures the processor time of each test suite of the sanitizer build, run
# on its own (user + system seconds of the test program and everything it
# starts, less what the program's start and end cost), and writes the list tests/cmake/suite_tests.cmake reads to decide
# which suites are entries of their own and which share one, and in what
# order ctest starts them.
#
#   tools/suite-costs.sh [BUILD_DIR]     (default build-test-asan, built)
#
# JOBS suites are measured at a time (default: one per processor).
#
# Run it after adding or changing a suite that takes seconds; it takes about
# as much processor time as the test run, spread over every core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build-test-asan}")
tests=$build/tests/t4_tests
[ -x "$tests" ] || { echo "suite-costs.sh: no test program at $tests" >&2; exit 2; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export T4_RELEASE_PLAYER=${T4_RELEASE_PLAYER:-$root/build-test-release/tarvamo4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tests" --gtest_list_tests | sed -n 's/^\([A-Za-z0-9_/]*\)\.\( *#.*\)\{0,1\}$/\1/p' > "$work/suites"
seconds() {  # processor seconds of the test program run with filter $1
  local out
  out=$(mktemp -p "$work")
  (cd "$build/tests" && /usr/bin/time -o "$out" -f "%U %S" "$tests" "--gtest_filter=$1" >/dev/null 2>&1) || true
  read -r user sys < "$out"
  echo "$user + $sys" | bc
}
# What starting and ending the program costs with no test is left out: the
# list is of the suites' own work, which is what shares an entry.
start=$(for i in 1 2 3; do seconds NoSuchSuite.NoSuchTest; done | sort -n | head -1)
measure() {
  printf '%s %.1f\n' "$1" "$(echo "c = $(seconds "$1.*") - $start; if (c < 0.1) c = 0.1; c" | bc)"
}
export -f seconds measure
export tests build work start
xargs -P "${JOBS:-$(nproc)}" -I{} bash -c 'measure {}' < "$work/suites" | sort > "$work/costs"
{
  echo "# Processor seconds of each test suite in the sanitizer build, measured by"
  echo "# tools/suite-costs.sh; tests/cmake/suite_tests.cmake reads it."
  cat "$work/costs"
} > "$root/tests/suite_costs.txt"
echo "wrote $root/tests/suite_costs.txt ($(wc -l < "$work/costs") suites)"
