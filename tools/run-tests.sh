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

echo "== sanitizer build"
cmake -S . -B build-test-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT4_SANITIZE=ON >/dev/null
cmake --build build-test-asan -j "$jobs"
# The player in a release build of its own: the tests play the same runs
# with both builds and compare them frame by frame.
echo "== release build"
status=0
cmake -S . -B build-test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DT4_SANITIZE=OFF -DT4_TESTS=OFF >/dev/null
cmake --build build-test-release -j "$jobs" --target tarvamo4 tarvamo4-dump || status=1
export T4_RELEASE_PLAYER="$root/build-test-release/tarvamo4"
echo "== tests"
log="$root/build-test-asan/Testing/run-tests.log"
mkdir -p "$(dirname "$log")"
rm -rf build-test-asan/Testing/Temporary/LastTestsFailed.log build-test-asan/Testing/gtest
# One entry per test suite (tests that must run alone have their own); ctest
# starts the slowest first once it has timed them.
if ! (cd build-test-asan && ctest -j "$jobs" --output-on-failure --timeout 1800) 2>&1 | tee "$log"; then
  status=1
fi

# The last lines of a CI log: which tests failed, how long it all took, and
# the counts of single tests.
echo "== summary"
failed=build-test-asan/Testing/Temporary/LastTestsFailed.log
if [ -s "$failed" ]; then
  echo "failed entries:"
  sed 's/^[0-9]*:/  /' "$failed"
fi
# The tests that failed inside those entries, by name, as googletest
# reports them.
names=$(grep -Eo '^\[  FAILED  \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+' "$log" | sed 's/^\[  FAILED  \] //' | sort -u || true)
if [ -n "$names" ]; then
  echo "failed tests:"
  printf '  %s\n' $names
fi
elapsed=$(( $(date +%s) - started ))
printf 'run took %dm %02ds\n' $((elapsed / 60)) $((elapsed % 60))
# The counts of single tests, from the report each googletest entry leaves
# (one with no report, having died, counts its named failures or, without
# them, one); the other entries (the shell checks) count as one test each.
xml=build-test-asan/Testing/gtest
counts=$(python3 - "$xml" "$log" <<'PY'
import glob, re, sys, xml.etree.ElementTree as ET
xml_dir, log = sys.argv[1], sys.argv[2]
text = open(log, encoding="utf-8", errors="replace").read()
results = re.findall(r"Test +#\d+: (\S+) \.+\**\s*(Passed|\*{0,3}\w[\w ]*)", text)
passed = failed = 0
for name, outcome in results:
    try:
        root = ET.parse(f"{xml_dir}/{name}.xml").getroot()
        total = int(root.get("tests", 0)) - int(root.get("disabled", 0))
        bad = int(root.get("failures", 0)) + int(root.get("errors", 0))
        passed += total - bad
        failed += bad
    except (OSError, ET.ParseError):
        if outcome == "Passed":
            passed += 1
        else:
            named = len(set(re.findall(r"^\[  FAILED  \] (" + re.escape(name.split(".")[0]) + r"\.\w+)", text, re.M)))
            failed += max(named, 1)
print(passed, failed, len(results))
PY
) || counts=""
set -- $counts
if [ $# -eq 3 ] && [ "$3" -gt 0 ] && grep -q 'tests failed out of' "$log"; then
  echo "tests: $1 passed, $2 failed"
  [ "$2" -eq 0 ] || status=1
else
  echo "tests: the test run did not finish"
  status=1
fi
exit $status
