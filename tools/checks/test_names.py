#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that ctest's result lines stay readable: no test name is longer than LIMIT characters (ctest
pads every result line to the longest name, so one long name widens them all past 120 characters),
and no name carries a parameter printed as a byte dump ("GetParam() = 8-byte object <...>"): a
parameter type prints through a PrintTo, and a parameterised suite is discovered with NO_PRETTY_VALUES.
  test_names.py BUILD_DIR
"""
import re
import subprocess
import sys

LIMIT = 76
LISTED = re.compile(r"^\s*Test\s+#\d+: (.*)$")


def main(argv):
    listing = subprocess.run(["ctest", "-N"], cwd=argv[1], capture_output=True, text=True, check=True)
    names = [m.group(1) for m in map(LISTED.match, listing.stdout.splitlines()) if m]
    faults = []
    for name in names:
        if "-byte object" in name:
            faults.append(f"{name[:100]}...: a parameter printed as bytes; give its type a PrintTo")
        elif len(name) > LIMIT:
            faults.append(f"{name}: {len(name)} characters, more than {LIMIT} (shorten it, or its INSTANTIATE name)")
    for fault in faults:
        print(fault, file=sys.stderr)
    if not names:
        print("ctest -N listed no test", file=sys.stderr)
        return 1
    if faults:
        return 1
    print(f"{len(names)} test names, none longer than {LIMIT} characters or printing bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
