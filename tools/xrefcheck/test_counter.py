#!/usr/bin/env python3
"""Checks the independent call count on the fixture project against its expected calls.

usage: test_counter.py [BUILD_DIR]  (with a build folder, also runs the comparison
with the analysis there and checks that it reports its figures)
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import vbxref  # noqa: E402

FIXTURE = os.path.join(HERE, "fixture", "Xref.vbp")


def counted():
    s = vbxref.summary(vbxref.analyse(FIXTURE))
    lines = ["CALL %s %s %d" % (c["caller"], c["callee"], c["count"]) for c in s["calls"]]
    lines += ["RAISE %s %s %d" % (e["caller"], e["event"], e["count"]) for e in s["events_raised"]]
    lines += ["MEMBER? %s .%s %d" % (u["caller"], u["member"], u["count"]) for u in s["unresolved_members"]]
    return lines, s


def main(argv):
    failures = 0
    lines, s = counted()
    with open(os.path.join(HERE, "fixture", "expected.txt")) as f:
        expected = [x.rstrip("\n") for x in f if x.strip()]
    for x in sorted(set(expected) - set(lines)):
        print("missing: " + x)
        failures += 1
    for x in sorted(set(lines) - set(expected)):
        print("unexpected: " + x)
        failures += 1
    if s["missing"]:
        print("files not found: %s" % s["missing"])
        failures += 1
    if len(s["procedures"]) != 42 or len(s["declares"]) != 1:
        print("procedures %d (want 42), declares %d (want 1)" % (len(s["procedures"]), len(s["declares"])))
        failures += 1
    if len(argv) > 1:
        r = subprocess.run([sys.executable, os.path.join(HERE, "compare.py"), argv[1], FIXTURE],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        text = r.stdout.decode("latin-1")
        if r.returncode != 0 or "calls (pairs) agreed" not in text or "procedures" not in text:
            print("the comparison did not report its figures:\n" + text)
            failures += 1
        else:
            # The analysis and the count agree on every call of the fixture.
            calls = [x for x in text.splitlines() if x.startswith("calls (pairs) agreed")]
            if not calls or "missed    0  false    0  agreement 100.00%" not in calls[0]:
                print("the analysis and the count differ on the fixture:\n" + text)
                failures += 1
    print("%d passed, %d failed" % (1 if failures == 0 else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
