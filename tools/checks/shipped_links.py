#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks what the shipped programs load: neither orbis nor dbserver may need Qt Test (the automation for
tests is a library of its own that only tests link), and dbserver needs the system's shared SQLite.

Reads the dynamic section with binutils' readelf -d, as a packager would.
  shipped_links.py ORBIS DBSERVER
"""
import re
import subprocess
import sys


def needed(program):
    """The NEEDED entries of the program's dynamic section, in order."""
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", out)


def faults(orbis, dbserver):
    found = []
    libraries = {orbis: needed(orbis), dbserver: needed(dbserver)}
    for program, libs in libraries.items():
        if not libs:
            found.append(f"{program}: no shared library needed at all (not a dynamic program?)")
        for lib in libs:
            if lib.startswith("libQt6Test"):
                found.append(f"{program} needs {lib}: the test automation is linked into a shipped program")
    if not any(lib.startswith("libsqlite3.so") for lib in libraries[dbserver]):
        found.append(f"{dbserver} does not need the shared libsqlite3 (SQLite linked in statically?)")
    for program, libs in libraries.items():
        print(f"{program}: {' '.join(libs)}")
    return found


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    found = faults(argv[1], argv[2])
    for fault in found:
        print(fault, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
