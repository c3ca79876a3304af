#!/bin/sh
# The run's summary names every failed test and counts single tests: from the
# report an entry leaves, or, for an entry that died without one, from its
# output (the test it started and never finished is named); a shell check
# counts as one test.
set -u
summary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/xml"
cat > "$work/xml/Quick+2.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="1" disabled="1" errors="0" name="AllTests">
  <testsuite name="Quick" tests="3" failures="1" disabled="1" errors="0"/>
  <testsuite name="Other" tests="2" failures="0" disabled="0" errors="0"/>
</testsuites>
XML
cat > "$work/log" <<'LOG'
Test project /build
      Start  1: Quick+2
 1/4 Test  #1: Quick+2 ..........................***Failed    3.10 sec
[ RUN      ] Quick.Adds
[       OK ] Quick.Adds (1 ms)
[ RUN      ] Quick.Subtracts
tests/quick_test.cpp:12: Failure
[  FAILED  ] Quick.Subtracts (2 ms)
[  FAILED  ] Quick.Subtracts
 2/4 Test  #2: Heavy ............................***Failed    9.00 sec
[ RUN      ] Heavy.First
[       OK ] Heavy.First (10 ms)
[ RUN      ] Heavy.Second
==1234==ERROR: AddressSanitizer: heap-buffer-overflow
 3/4 Test  #3: Layers.Check .....................***Failed    0.20 sec
src/x.h:3: includes app/
 4/4 Test  #4: Fine .............................   Passed    1.00 sec

75% tests passed, 3 tests failed out of 4
LOG
out=$(python3 "$summary" "$work/xml" "$work/log") || { echo "the summary failed"; exit 1; }
echo "$out"
expected="failed: Heavy.Second
failed: Layers.Check
failed: Quick.Subtracts
counts 5 3 4"
[ "$out" = "$expected" ] || { echo "expected:"; echo "$expected"; exit 1; }
