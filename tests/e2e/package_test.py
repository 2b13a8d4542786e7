# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package: `scripts/package` builds it from the last commit, lintian finds no error and no
warning in it (its informational tags are listed), and unpacked with `dpkg-deb -x` into a temporary
root its desktop entry and metainfo validate, its programs load no Qt Test and the system's SQLite, and
the program started from the desktop entry's command (relocated into that root) opens its map window
for a user with a fresh home, with its server running from the unpacked libexec.

Usage: package_test.py SOURCE BUILD"""

import os
import subprocess

from install_test import (APP_ID, Scratch, check, check_layout, desktop_entry, exec_arguments, run_as_one_case,
                          run_once, sqlite)


def tool_output(args):
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode, r.stdout


def build_package(source, build, out):
    env = dict(os.environ, ORBIS_BUILD_DIR=build)
    r = subprocess.run([os.path.join(source, "scripts", "package"), out], env=env, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    check(r.returncode == 0, f"scripts/package failed: {r.stdout}")
    deb, changes = r.stdout.split()[-2:]
    check(os.path.isfile(deb) and deb.endswith(".deb") and changes.endswith(".changes"), f"no package: {r.stdout}")
    return deb, changes


def lintian(changes):
    """No error and no warning in the source or the binary package; returns the informational tags."""
    code, out = tool_output(["lintian", "--fail-on", "error,warning", "--display-info", changes])
    tags = [l for l in out.splitlines() if l[:2] in ("E:", "W:", "I:", "P:", "X:", "O:")]
    check(code == 0 and not any(t[:2] in ("E:", "W:") for t in tags), f"lintian: {out}")
    return [t for t in tags if t.startswith("I:")]


def check_programs(root):
    """The shipped programs load neither Qt Test nor a SQLite of their own."""
    for name in ("orbis", "dbserver"):
        code, out = tool_output(["readelf", "-d", os.path.join(root, "usr", "libexec", "orbis", name)])
        check(code == 0, f"readelf {name}: {out}")
        needed = [l.split("[", 1)[1].rstrip("]") for l in out.splitlines() if "(NEEDED)" in l]
        check(not any("Qt6Test" in n for n in needed), f"{name} loads Qt Test: {needed}")
        if name == "dbserver":
            check("libsqlite3.so.0" in needed, f"dbserver does not load the system's SQLite: {needed}")


def main(argv):
    source, build = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    with Scratch("orbis-package-") as scratch:
        tmp = scratch.dir
        deb, changes = build_package(source, build, os.path.join(tmp, "out"))
        for tag in lintian(changes):
            print(f"lintian, informational: {tag}")

        root = os.path.join(tmp, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        prefix = os.path.join(root, "usr")
        first = check_layout(prefix)
        check_programs(root)
        entry_path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        code, out = tool_output(["desktop-file-validate", entry_path])
        check(code == 0 and not out.strip(), f"desktop-file-validate: {out}")
        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        code, out = tool_output(["appstreamcli", "validate", "--no-net", metainfo])
        check(code == 0, f"appstreamcli validate: {out}")
        check(os.path.isfile(os.path.join(prefix, "share", "man", "man1", "orbis.1.gz")), "no manual page")

        # The entry's command names the launcher under /usr: the same path under the unpacked root.
        args = exec_arguments(desktop_entry(entry_path)["Exec"])
        check(args == ["/usr/bin/orbis"], f"Exec runs {args}")
        args = [root + args[0]]
        scratch.open_desktop()
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        cities = int(sqlite(os.path.join(first, "orbisdb2.db"), "select count(*) from rec_City2"))
        run_once(args, home, tmp, "unpacked", prefix, cities)


if __name__ == "__main__":
    run_as_one_case(main)
