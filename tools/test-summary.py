#!/usr/bin/env python3
"""The end of a test run's log: the tests that failed, by name, and the counts
of single tests.

    test-summary.py XML_DIR LOG

Reads the ctest log (run with --output-on-failure) and the googletest report
each entry leaves in XML_DIR, named after the entry. An entry that left no
report died: its tests are counted from its output, and a test it started
and never finished is named as failed. Other entries (the shell checks) count
as one test each. Prints "failed: NAME" lines, then "counts PASSED FAILED
ENTRIES".
"""
import re
import sys
import xml.etree.ElementTree as ET

STATUS = re.compile(r"^\s*\d+/\d+ Test +#\d+: (\S+) \.+\**\s*(Passed|\*{0,3}\w[\w ]*)", re.M)
RUN = re.compile(r"^\[ RUN      \] (\S+)$", re.M)
DONE = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] ([A-Za-z0-9_/]+\.[A-Za-z0-9_/]+)", re.M)


def main(xml_dir, log):
    text = open(log, encoding="utf-8", errors="replace").read()
    statuses = list(STATUS.finditer(text))
    passed = failed = 0
    names = set()
    for i, m in enumerate(statuses):
        name, outcome = m.group(1), m.group(2)
        # With --output-on-failure an entry's output follows its status line.
        block = text[m.end():statuses[i + 1].start() if i + 1 < len(statuses) else len(text)]
        finished = {t: kind for kind, t in DONE.findall(block)}
        names.update(t for t, kind in finished.items() if kind == "FAILED")
        try:
            root = ET.parse(f"{xml_dir}/{name}.xml").getroot()
            total = int(root.get("tests", 0)) - int(root.get("disabled", 0))
            bad = int(root.get("failures", 0)) + int(root.get("errors", 0))
            passed += total - bad
            failed += bad
            continue
        except (OSError, ET.ParseError):
            pass
        if outcome == "Passed":
            passed += 1
            continue
        died = [t for t in RUN.findall(block) if t not in finished]
        names.update(died)
        bad = sum(1 for kind in finished.values() if kind == "FAILED") + len(died)
        if bad == 0:  # a shell check, or an entry that died before its first test
            names.add(name)
        passed += sum(1 for kind in finished.values() if kind == "OK")
        failed += max(bad, 1)
    for n in sorted(names):
        print(f"failed: {n}")
    print(f"counts {passed} {failed} {len(statuses)}")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
