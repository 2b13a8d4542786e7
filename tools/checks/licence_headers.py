#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every source file of Orbis opens with its licence line, and with --fix adds it.

Source files are the C++, CMake, shell, Python, JavaScript, dialog-template, menu and help-page files
that git tracks. The line comes first, or second after a "#!" line. Data and pictures carry the terms of
what they are made from (debian/copyright) and have no such line.
  licence_headers.py [--fix] [ROOT]
"""
import pathlib
import subprocess
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"

HASH = "# " + TAG
SLASH = "// " + TAG
HTML = "<!-- " + TAG + " -->"

# How a file's kind is told from its name, and the comment its kind writes.
SUFFIXES = {
    ".cpp": SLASH, ".h": SLASH, ".js": SLASH,
    ".cmake": HASH, ".sh": HASH, ".py": HASH, ".dlg": HASH, ".menu": HASH,
    ".html": HTML,
}
NAMES = {"CMakeLists.txt": HASH, "keywords.txt": HASH}
# Shell scripts without a suffix.
SCRIPT_DIRS = {"scripts", ".ci"}
SCRIPTS = {"desktop/orbis"}
SKIP_PARTS = {"node_modules", "corpus"}


def comment_for(path: str):
    p = pathlib.PurePosixPath(path)
    if SKIP_PARTS & set(p.parts):
        return None
    if p.name in NAMES:
        return NAMES[p.name]
    if p.suffix in SUFFIXES:
        return SUFFIXES[p.suffix]
    if path in SCRIPTS or (len(p.parts) == 2 and p.parts[0] in SCRIPT_DIRS and not p.suffix):
        return HASH
    return None


def has_line(lines, comment):
    head = lines[1:2] if lines and lines[0].startswith("#!") else lines[:1]
    return bool(head) and head[0].rstrip("\r\n") == comment


def fix(path: pathlib.Path, lines, comment):
    at = 1 if lines and lines[0].startswith("#!") else 0
    lines.insert(at, comment + "\n")
    path.write_text("".join(lines), encoding="utf-8")


def main(argv):
    fixing = "--fix" in argv
    args = [a for a in argv if a != "--fix"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parents[2])
    files = subprocess.run(["git", "-C", str(root), "ls-files", "-co", "--exclude-standard"],
                           check=True, capture_output=True, text=True).stdout.split("\n")
    missing = []
    for name in filter(None, files):
        comment = comment_for(name)
        path = root / name
        if comment is None or not path.is_file():
            continue
        lines = path.read_text(encoding="utf-8").splitlines(keepends=True)
        if has_line(lines, comment):
            continue
        if fixing:
            fix(path, lines, comment)
        else:
            missing.append(name)
    for name in missing:
        print(f"{name}: does not open with '{comment_for(name)}'", file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
