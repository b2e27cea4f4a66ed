#!/usr/bin/env python3
"""Sorts the failed tests of one ctest run under Wine into Wine's own crashes
and the tests' own failures.

    ctest_failures.py CTEST_OUTPUT JUNIT_XML

CTEST_OUTPUT is what ctest printed (ctest -O), JUNIT_XML its --output-junit
file. Prints one line per failed test: its number, "wine" or "own", its name,
tab-separated.

Wine's own failures, the only ones tried again:
- Wine 8 now and then ends a test program that has finished and passed with a
  segmentation fault of Wine itself: the Linux process of Wine dies of
  SIGSEGV (ctest: SEGFAULT) after GoogleTest's closing "[  PASSED  ]" line;
- the program lost its Wine server ("wine client error:" from Wine's client
  side, the server having ended under it).
Either only with no "[  FAILED  ]" line. Every other failure (a failed
assertion, a time-out, an exit code, a crash of the program, which Wine turns
into a Windows exception and an exit code) is the test's own.
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

SUMMARY = re.compile(r"^\s*(\d+) - (.+) \(([^()]*)\)\s*$")


def failed_in_summary(output):
    """The failed tests of ctest's closing list: (number, name, reason)."""
    failed, listing = [], False
    for line in output.splitlines():
        if line.startswith("The following tests FAILED:"):
            listing = True
            continue
        if listing:
            match = SUMMARY.match(line)
            if not match:
                break
            failed.append((int(match.group(1)), match.group(2), match.group(3)))
    return failed


def outputs_by_name(junit_path):
    outputs = {}
    for case in ElementTree.parse(junit_path).getroot().iter("testcase"):
        out = case.find("system-out")
        outputs[case.get("name")] = out.text if out is not None and out.text else ""
    return outputs


def is_wine_crash(reason, output):
    lines = output.splitlines()
    passed = any(line.startswith("[  PASSED  ] ") for line in lines)
    failed = any(line.startswith("[  FAILED  ] ") for line in lines)
    lost_server = any(line.startswith("wine client error:") for line in lines)
    return not failed and ((reason == "SEGFAULT" and passed) or lost_server)


def main():
    with open(sys.argv[1], errors="replace") as log:
        output = log.read()
    outputs = outputs_by_name(sys.argv[2])
    for number, name, reason in failed_in_summary(output):
        verdict = "wine" if is_wine_crash(reason, outputs.get(name, "")) else "own"
        print("%d\t%s\t%s" % (number, verdict, name))


if __name__ == "__main__":
    main()
