#!/usr/bin/env python3
"""The last lines of make test: each stage's counts from its log, then the
sum. A stage that left no counts (its build failed, or it never ran)
counts as one failure.

    tools/suite_summary.py LOGDIR STAGE...
"""
import os
import re
import sys

CTEST = re.compile(r"^\d+% tests passed, (\d+) tests? failed out of (\d+)", re.M)
UNITTEST_RAN = re.compile(r"^Ran (\d+) tests? in ", re.M)
UNITTEST_FAILED = re.compile(r"^FAILED \((?:failures=(\d+))?(?:, )?(?:errors=(\d+))?", re.M)
FUZZ_DONE = re.compile(r"^fuzz: \S+: \d+ executions", re.M)
FUZZ_FAILED = re.compile(r"^fuzz: \S+ FAILED", re.M)
# The scripts run outside a test runner end with "NAME: ok" or "FAIL: ...".
SCRIPT_OK = re.compile(r"^[a-z_]+: ok$", re.M)
SCRIPT_FAILED = re.compile(r"^FAIL: ", re.M)


def counts(text):
    """(passed, failed) in one stage's log, or None when it has none."""
    passed = failed = 0
    found = False
    for m in CTEST.finditer(text):
        found = True
        failed += int(m.group(1))
        passed += int(m.group(2)) - int(m.group(1))
    for m in UNITTEST_RAN.finditer(text):
        found = True
        passed += int(m.group(1))
    for m in UNITTEST_FAILED.finditer(text):
        bad = sum(int(g or 0) for g in m.groups())
        failed += bad
        passed -= bad
    done, bad = len(FUZZ_DONE.findall(text)), len(FUZZ_FAILED.findall(text))
    if done or bad:
        found = True
        passed += done
        failed += bad
    if not found:
        ok, bad = len(SCRIPT_OK.findall(text)), len(SCRIPT_FAILED.findall(text))
        if ok or bad:
            found = True
            passed += ok
            failed += bad
    return (passed, failed) if found else None


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: suite_summary.py LOGDIR STAGE...")
    logdir, stages = sys.argv[1], sys.argv[2:]
    total_passed = total_failed = 0
    for stage in stages:
        path = os.path.join(logdir, stage + ".log")
        text = open(path, errors="replace").read() if os.path.exists(path) else ""
        got = counts(text)
        if got is None:
            print(f"{stage}: no results (its build or set-up failed)")
            total_failed += 1
            continue
        print(f"{stage}: {got[0]} passed, {got[1]} failed")
        total_passed += got[0]
        total_failed += got[1]
    print(f"suite: {total_passed} passed, {total_failed} failed")


if __name__ == "__main__":
    main()
