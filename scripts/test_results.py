#!/usr/bin/env python3
"""The counts of the test command's CTest runs and why tests were skipped.

  test_results.py record LABEL JUNIT DIR   counts one run's JUnit file
  test_results.py skipped DIR              each reason once, with its tests

`record` writes DIR/LABEL.counts ("TOTAL PASSED SKIPPED FAILED") and adds
each skipped test to DIR/skipped.tsv with the reason its output gives:
GoogleTest's message after "Skipped", or the line that made CTest count
the case as skipped (Wine's gaps).
"""
import sys
import textwrap
import xml.etree.ElementTree as ElementTree
from collections import defaultdict
from pathlib import Path

# Lines that make CTest count a case as skipped (SKIP_REGULAR_EXPRESSION).
SKIP_LINES = ("Wine 8 gap, the result of this case is unknown", "Inconsistency detected by ld.so")


def reason_of(output):
    lines = output.splitlines()
    for line in lines:
        for marker in SKIP_LINES:
            if marker in line:
                return line[line.index(marker):].strip()
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            told = []
            for following in lines[at + 1:]:
                if following.startswith("[  SKIPPED ]"):
                    break
                told.append(following.strip())
            return " ".join(part for part in told if part) or "no reason given"
    return "no reason given"


def record(label, junit, directory):
    cases = ElementTree.parse(junit).getroot().iter("testcase")
    total = passed = skipped = failed = 0
    with open(Path(directory) / "skipped.tsv", "a", encoding="utf-8") as rows:
        for case in cases:
            total += 1
            status = case.get("status")
            if status == "run":
                passed += 1
            elif status in ("notrun", "disabled"):
                skipped += 1
                reason = reason_of(case.findtext("system-out") or "").replace("\t", " ")
                name = case.get("name").split("  # GetParam() = ")[0]  # a row's value, named in the name
                rows.write(f"{label}\t{name}\t{reason}\n")
            else:
                failed += 1
    (Path(directory) / f"{label}.counts").write_text(f"{total} {passed} {skipped} {failed}\n")


def skipped(directory):
    path = Path(directory) / "skipped.tsv"
    rows = path.read_text(encoding="utf-8").splitlines() if path.exists() else []
    if not rows:
        return
    tests = defaultdict(list)
    for row in rows:
        label, name, reason = row.split("\t", 2)
        tests[(label, reason)].append(name)
    print(f"skipped tests ({len(rows)}), each reason once:")
    labels = list(dict.fromkeys(label for label, _ in tests))  # in the order of the run
    for (label, reason), names in sorted(tests.items(), key=lambda item: (labels.index(item[0][0]), -len(item[1]))):
        print(f"  {label}, {len(names)}: {reason}")
        print(textwrap.fill(", ".join(names), width=100, initial_indent="    ", subsequent_indent="    "))


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "record":
        record(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 3 and sys.argv[1] == "skipped":
        skipped(sys.argv[2])
    else:
        sys.exit(__doc__)
