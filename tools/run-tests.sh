#!/usr/bin/env bash
# Runs every test in the sanitizer build (AddressSanitizer and
# UndefinedBehaviorSanitizer), with a release build of the player beside it
# for the tests that compare the two; the same release build makes the dump
# tool, so both are checked to build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
root=$(pwd)
started=$(date +%s)

# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Each step's heading says when it began, counted from the start.
step() {
  local t=$(( $(date +%s) - started ))
  printf '%s (at %dm %02ds)\n' "$1" $((t / 60)) $((t % 60))
}

step "== builds"
status=0
# CI sets T4_WERROR=ON so that a warning fails the run; elsewhere a newer
# compiler's new warnings are only shown.
werror=${T4_WERROR:-OFF}
cmake -S . -B build-test-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT4_SANITIZE=ON -DT4_WERROR="$werror" >/dev/null
# The player in a release build of its own: the tests play the same runs
# with both builds and compare them frame by frame. It is built at the same
# time, at a lower priority, so it takes the processor time the sanitizer
# build leaves while it links or waits on its last long files.
cmake -S . -B build-test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DT4_SANITIZE=OFF -DT4_TESTS=OFF -DT4_WERROR="$werror" >/dev/null
release_log=build-test-release/build.log
nice -n 15 cmake --build build-test-release -j "$jobs" --target tarvamo4 tarvamo4-dump tarvamo4-mathhash >"$release_log" 2>&1 &
release=$!
trap 'kill $release 2>/dev/null || true' EXIT
step "-- sanitizer build"
cmake --build build-test-asan -j "$jobs"
step "-- release build"
if ! wait $release; then
  cat "$release_log"
  status=1
fi
tail -n 1 "$release_log"
trap - EXIT
export T4_RELEASE_PLAYER="$root/build-test-release/tarvamo4"
step "== tests"
log="$root/build-test-asan/Testing/run-tests.log"
mkdir -p "$(dirname "$log")"
rm -rf build-test-asan/Testing/Temporary/LastTestsFailed.log build-test-asan/Testing/gtest
# Entries of one or more test suites (tests that must run alone have their
# own); ctest starts the longest first.
if ! (cd build-test-asan && ctest -j "$jobs" --output-on-failure --timeout 1800) 2>&1 | tee "$log"; then
  status=1
fi

# The last lines of a CI log: which tests failed, how long it all took, and
# the counts of single tests.
step "== summary"
failed=build-test-asan/Testing/Temporary/LastTestsFailed.log
if [ -s "$failed" ]; then
  echo "failed entries:"
  sed 's/^[0-9]*:/  /' "$failed"
fi
# The tests that failed inside those entries, by name, and the counts of
# single tests.
summary=$(python3 tools/test-summary.py build-test-asan/Testing/gtest "$log") || summary=""
names=$(printf '%s\n' "$summary" | sed -n 's/^failed: //p')
if [ -n "$names" ]; then
  echo "failed tests:"
  printf '  %s\n' $names
fi
elapsed=$(( $(date +%s) - started ))
printf 'run took %dm %02ds\n' $((elapsed / 60)) $((elapsed % 60))
set -- $(printf '%s\n' "$summary" | sed -n 's/^counts //p')
if [ $# -eq 3 ] && [ "$3" -gt 0 ] && grep -q 'tests failed out of' "$log"; then
  echo "tests: $1 passed, $2 failed"
  [ "$2" -eq 0 ] || status=1
else
  echo "tests: the test run did not finish"
  status=1
fi
exit $status
