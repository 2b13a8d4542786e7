#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The launcher in a tree laid out as an install (bin/orbis, libexec/orbis/orbis, share/orbis/first/),
reached through a link from another folder, as /usr/bin is reached from a menu. The program behind it
writes down its directory, its arguments and its display platform, so that each case checks what the
launcher did to the user's data directory and what it started.

Usage: launcher_test.py LAUNCHER"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAUNCHER = None
DICTIONARY, DATA = "orbisdb2.dbd", "orbisdb2.db"
FIRST = {DICTIONARY: b"first dictionary\n", DATA: b"first data\n"}
REPORTER = """#!/bin/sh
{ pwd; printf '%s\\n' "${QT_QPA_PLATFORM-unset}"; for a in "$@"; do printf '%s\\n' "$a"; done; } > "$ORBIS_TEST_REPORT"
"""


class Launcher(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="orbis-launcher-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.prefix = os.path.join(self.tmp, "a prefix")
        for folder in ("bin", "libexec/orbis", "share/orbis/first"):
            os.makedirs(os.path.join(self.prefix, folder))
        shutil.copy(LAUNCHER, os.path.join(self.prefix, "bin", "orbis"))
        program = os.path.join(self.prefix, "libexec", "orbis", "orbis")
        with open(program, "w") as f:
            f.write(REPORTER)
        os.chmod(program, 0o755)
        for name, content in FIRST.items():
            with open(os.path.join(self.prefix, "share", "orbis", "first", name), "wb") as f:
                f.write(content)
        # The link through which the launcher is started, in a folder of its own.
        self.link = os.path.join(self.tmp, "elsewhere", "orbis")
        os.makedirs(os.path.dirname(self.link))
        os.symlink(os.path.join(self.prefix, "bin", "orbis"), self.link)
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)
        self.datadir = os.path.join(self.home, ".local", "share", "orbis")

    def start(self, *args, **env):
        report = os.path.join(self.tmp, "report")
        environment = {"PATH": "/usr/bin:/bin", "HOME": self.home, "ORBIS_TEST_REPORT": report}
        environment.update({k: v for k, v in env.items() if v is not None})
        r = subprocess.run([self.link, *args], cwd="/", env=environment, stderr=subprocess.PIPE, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(report) as f:
            lines = f.read().splitlines()
        return {"dir": lines[0], "platform": lines[1], "args": lines[2:], "stderr": r.stderr}

    def files(self, folder):
        out = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                out[name] = f.read()
        return out

    def put(self, folder, files):
        os.makedirs(folder, exist_ok=True)
        for name, content in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)

    def test_a_new_user_gets_the_first_database_and_the_program_starts_in_it(self):
        ran = self.start("--an argument", "")
        self.assertEqual(self.files(self.datadir), FIRST)
        self.assertEqual(ran["dir"], self.datadir)
        self.assertEqual(ran["args"], ["--an argument", ""])
        self.assertEqual(ran["stderr"], "")
        self.assertEqual(self.files(os.path.join(self.prefix, "share", "orbis", "first")), FIRST)

    def test_the_data_directory_follows_an_absolute_xdg_data_home_only(self):
        for xdg, expected in ((os.path.join(self.tmp, "xdg"), os.path.join(self.tmp, "xdg", "orbis")),
                              ("relative/data", self.datadir), ("", self.datadir)):
            with self.subTest(XDG_DATA_HOME=xdg):
                ran = self.start(XDG_DATA_HOME=xdg)
                self.assertEqual(ran["dir"], expected)
                self.assertEqual(self.files(expected), FIRST)
        self.assertFalse(os.path.exists(os.path.join("/", "relative")))

    def test_a_database_already_there_is_never_changed(self):
        cases = {
            "the user's own": ({DICTIONARY: b"mine\n", DATA: b"my notes\n"}, ""),
            "only the dictionary": ({DICTIONARY: b"mine\n"}, "holds only one of orbisdb2.dbd and orbisdb2.db"),
            "only the data file": ({DATA: b"my notes\n"}, "holds only one of orbisdb2.dbd and orbisdb2.db"),
        }
        for case, (files, said) in cases.items():
            with self.subTest(case):
                shutil.rmtree(self.datadir, ignore_errors=True)
                self.put(self.datadir, files)
                ran = self.start()
                self.assertEqual(self.files(self.datadir), files)
                self.assertEqual(ran["dir"], self.datadir)
                if said:
                    self.assertIn(said, ran["stderr"])
                    self.assertIn(self.datadir, ran["stderr"])
                else:
                    self.assertEqual(ran["stderr"], "")

    def test_a_copy_cut_short_is_not_taken_for_the_users_database(self):
        # A copy interrupted before its rename leaves only a hidden temporary file: the next start
        # still sees no database and copies the first one whole.
        self.put(self.datadir, {"." + DATA + ".new": b"first da"})
        self.start()
        self.assertEqual({k: v for k, v in self.files(self.datadir).items() if not k.startswith(".")}, FIRST)

    def test_x11_first_then_wayland_unless_the_user_chose_a_platform(self):
        for chosen, expected in ((None, "xcb;wayland"), ("wayland", "wayland"), ("offscreen", "offscreen")):
            with self.subTest(QT_QPA_PLATFORM=chosen):
                self.assertEqual(self.start(QT_QPA_PLATFORM=chosen)["platform"], expected)

    def test_other_places_for_the_programs_and_the_first_database(self):
        build = os.path.join(self.tmp, "build")
        shutil.copytree(os.path.join(self.prefix, "libexec", "orbis"), os.path.join(build, "bin"))
        self.put(os.path.join(build, "data"), {DICTIONARY: b"build dictionary\n", DATA: b"build data\n"})
        shutil.rmtree(os.path.join(self.prefix, "libexec"))
        ran = self.start(ORBIS_PROGRAM_DIR=os.path.join(build, "bin"),
                         ORBIS_FIRST_DATABASE_DIR=os.path.join(build, "data"))
        self.assertEqual(ran["dir"], self.datadir)
        self.assertEqual(self.files(self.datadir), {DICTIONARY: b"build dictionary\n", DATA: b"build data\n"})


if __name__ == "__main__":
    LAUNCHER = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
