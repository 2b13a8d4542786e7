# SPDX-License-Identifier: GPL-3.0-or-later
"""Installing: `cmake --install BUILD --prefix P` into a temporary prefix (with a blank in its path), the
layout checked, and the installed program started from its desktop entry's command, as the desktop's
menu starts it: from another directory, with a PATH that does not hold the build, for a user without a
data directory. The launcher gives the user the first database; a second start keeps the user's own; a
data directory holding half a database is left alone; and with the prefix ~/.local, which holds the
user's data directory, installing again keeps the user's database.

Usage: install_test.py BUILD"""

import hashlib
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

from desktop import Desktop, Failure, Program, find, find_all, menu, press, text_of, wait_until

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
APP_ID = "io.github.orbis_gazetteer.Orbis"


def check(condition, what):
    if not condition:
        raise Failure(what)


class Scratch:
    """A temporary folder for one run and the desktop session opened in it: on leaving, whatever
    happened, the session is closed and the folder removed."""

    def __init__(self, prefix):
        self.dir = tempfile.mkdtemp(prefix=prefix)
        self.desktop = None

    def open_desktop(self):
        self.desktop = Desktop(self.dir)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.desktop:
            self.desktop.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        return False


def run_as_one_case(main):
    """Runs main(sys.argv) as the test's one case: a Failure is the case failing, with its reason."""
    try:
        main(sys.argv)
    except Failure as e:
        print(f"FAILED: {e}")
        print("0 passed, 1 failed")
        sys.exit(1)
    print("1 passed, 0 failed")
    sys.exit(0)


def desktop_entry(path):
    """The keys of the [Desktop Entry] group, values unescaped as strings."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                k, v = line.split("=", 1)
                keys[k.strip()] = v.replace("\\s", " ").replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")
    return keys


def exec_arguments(value):
    """An Exec value split into its arguments: double-quoted arguments with \\ " ` $ escaped by a
    backslash, and no field codes in this entry."""
    check("%" not in value.replace("%%", ""), f"unexpected field code in Exec={value}")
    return shlex.split(value)


def sqlite(db, sql):
    return subprocess.run(["sqlite3", db, sql], stdout=subprocess.PIPE, text=True, check=True).stdout.strip()


def start_from_menu(args, home, tmp, n):
    env = {
        "PATH": "/usr/bin:/bin",
        "HOME": home,
        "DISPLAY": os.environ["DISPLAY"],
        "XDG_RUNTIME_DIR": os.environ["XDG_RUNTIME_DIR"],
        "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
        "ORBIS_SESSION_DIR": os.path.join(tmp, "session"),
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    }
    return Program(args, "/", env, os.path.join(tmp, f"orbis-{n}.log"))


def run_once(args, home, tmp, n, prefix, cities):
    """Starts the installed program as the menu does, checks the cities it shows and where its programs
    run from, and ends it."""
    program = start_from_menu(args, home, tmp, n)
    try:
        main = program.window("Orbis", 30)
        about = program.window("About Orbis", 15)
        labels = [text_of(c) for c in find_all(about, "label")]
        shown = labels[labels.index("Cities on File: ") + 1]
        check(shown == str(cities), f"the installed program shows {shown} cities, not {cities}")
        press(find(about, "push button", "Okay"))
        program.gone("About Orbis")
        programs = os.path.join(prefix, "libexec", "orbis")
        exe = os.readlink(f"/proc/{program.proc.pid}/exe")
        check(exe == os.path.join(programs, "orbis"), f"the launcher started {exe}")
        server = subprocess.run(["pgrep", "-P", str(program.proc.pid), "dbserver"], stdout=subprocess.PIPE,
                                text=True).stdout.split()
        check(server, "the installed Orbis started no database server")
        exe = os.readlink(f"/proc/{server[0]}/exe")
        check(exe == os.path.join(programs, "dbserver"), f"the database server runs from {exe}")
        menu(main, "Options", "Exit")
        code = program.proc.wait(20)
        check(code == 0, f"the installed Orbis ended with code {code}: {open(program.log.name).read()}")
    finally:
        program.stop()


def install(build, prefix):
    subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)


def check_layout(prefix):
    """The programs in libexec/orbis, only the launcher in bin, the first database in a folder of its own
    under share/orbis, and the icons drawn at their sizes."""
    for f in ("bin/orbis", "libexec/orbis/orbis", "libexec/orbis/dbserver"):
        check(os.access(os.path.join(prefix, f), os.X_OK), f"{f} is not installed as a program")
    check(sorted(os.listdir(os.path.join(prefix, "bin"))) == ["orbis"],
          f"bin holds {os.listdir(os.path.join(prefix, 'bin'))}, not only the launcher")
    with open(os.path.join(prefix, "bin", "orbis"), "rb") as f:
        check(f.read(2) == b"#!", "bin/orbis is not the launcher")
    check(os.listdir(os.path.join(prefix, "share", "orbis")) == ["first"],
          "share/orbis, the user's data directory under ~/.local, holds more than the first database's folder")
    first = os.path.join(prefix, "share", "orbis", "first")
    for f in ("orbisdb2.dbd", "orbisdb2.db"):
        check(os.path.isfile(os.path.join(first, f)), f"the first database lacks {f}")
    icons = os.path.join(prefix, "share", "icons", "hicolor")
    for size in (16, 32, 48, 64, 128, 256):
        icon = os.path.join(icons, f"{size}x{size}", "apps", "orbis.png")
        with open(icon, "rb") as f:
            head = f.read(24)
        check(head[:8] == PNG_SIGNATURE, f"{icon} is not a PNG")
        check(int.from_bytes(head[16:20], "big") == size and int.from_bytes(head[20:24], "big") == size,
              f"{icon} is not {size} x {size}")
    svg = os.path.join(icons, "scalable", "apps", "orbis.svg")
    with open(svg, encoding="utf-8") as f:
        check(f.read(200).startswith("<svg xmlns=\"http://www.w3.org/2000/svg\""), f"{svg} is not an SVG picture")
    return first


def check_entry(prefix):
    """The desktop entry valid, under the program's id, running the launcher by its absolute path: its
    command's arguments."""
    entry_path = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    check(shutil.which("desktop-file-validate"), "desktop-file-validate is missing (scripts/deps installs it)")
    r = subprocess.run(["desktop-file-validate", entry_path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       text=True)
    check(r.returncode == 0 and not r.stdout.strip(), f"desktop-file-validate: {r.stdout}")
    entry = desktop_entry(entry_path)
    check(entry.get("Type") == "Application" and entry.get("Name") == "Orbis", f"the entry is {entry}")
    check({"Education", "Geography"} <= set(entry.get("Categories", "").split(";")),
          f"Categories={entry.get('Categories')}")
    check(entry.get("Icon") == "orbis", f"Icon={entry.get('Icon')}")
    check(entry.get("StartupWMClass") == "orbis", f"StartupWMClass={entry.get('StartupWMClass')}")
    args = exec_arguments(entry["Exec"])
    check(args == [os.path.join(prefix, "bin", "orbis")], f"Exec runs {args}")
    return args


def fingerprint(datadir):
    """The user's database files by name, each with its checksum."""
    files = {}
    for f in ("orbisdb2.dbd", "orbisdb2.db"):
        path = os.path.join(datadir, f)
        if os.path.exists(path):
            with open(path, "rb") as fd:
                files[f] = hashlib.sha256(fd.read()).hexdigest()
    return files


def first_start_and_kept_database(args, tmp, prefix, first, cities):
    """A user without a data directory gets the first database; a second start keeps the user's own."""
    home = os.path.join(tmp, "home")
    os.makedirs(home)
    run_once(args, home, tmp, 1, prefix, cities)
    user_db = os.path.join(home, ".local", "share", "orbis", "orbisdb2.db")
    check(os.path.isfile(user_db), "the launcher gave the user no database")
    sqlite(user_db, "delete from rec_City2 where id = (select max(id) from rec_City2)")
    run_once(args, home, tmp, 2, prefix, cities - 1)
    check(int(sqlite(user_db, "select count(*) from rec_City2")) == cities - 1,
          "the user's database was replaced")


def half_database_left_alone(args, tmp, first):
    """A data directory holding only one of the two files is left as it is and reported; the program then
    says it cannot open the database."""
    for kept in ("orbisdb2.dbd", "orbisdb2.db"):
        home = os.path.join(tmp, "half-" + kept)
        datadir = os.path.join(home, ".local", "share", "orbis")
        os.makedirs(datadir)
        shutil.copy(os.path.join(first, kept), datadir)
        before = fingerprint(datadir)
        program = start_from_menu(args, home, tmp, "half-" + kept)
        try:
            box = program.window("ORBIS ERROR", 30)
            texts = [text_of(c) for c in find_all(box, "label")]
            check(any(t.startswith("Error Opening Database.") for t in texts), f"the program said {texts}")
            press(find(box, "push button", "OK"))
            program.proc.wait(20)
        finally:
            program.stop()
        log = open(program.log.name).read()
        check("holds only one of orbisdb2.dbd and orbisdb2.db" in log, f"the launcher did not report: {log}")
        check(fingerprint(datadir) == before and sorted(os.listdir(datadir)) == [kept],
              f"the half database {kept} was changed: {os.listdir(datadir)}")


def home_prefix_installed_twice(build, tmp, cities):
    """Installed with the prefix ~/.local, whose share/orbis is the user's data directory: the database an
    earlier install left there is the user's own, and neither an install nor a second one over a changed
    database touches it."""
    home = os.path.join(tmp, "home-local")
    prefix = os.path.join(home, ".local")
    datadir = os.path.join(prefix, "share", "orbis")
    os.makedirs(datadir)
    # What an earlier install into ~/.local left: the first database in the data directory, since changed.
    for f in ("orbisdb2.dbd", "orbisdb2.db"):
        shutil.copy(os.path.join(build, "data", f), datadir)
    user_db = os.path.join(datadir, "orbisdb2.db")
    sqlite(user_db, "delete from rec_City2 where id = (select max(id) from rec_City2)")
    before = fingerprint(datadir)
    install(build, prefix)
    check(fingerprint(datadir) == before, "installing into ~/.local changed the user's database")
    args = check_entry(prefix)
    run_once(args, home, tmp, "local-1", prefix, cities - 1)

    sqlite(user_db, "delete from rec_City2 where id = (select max(id) from rec_City2)")
    before = fingerprint(datadir)
    install(build, prefix)
    check(fingerprint(datadir) == before, "installing into ~/.local again changed the user's database")
    run_once(args, home, tmp, "local-2", prefix, cities - 2)


def main(argv):
    build = os.path.abspath(argv[1])
    with Scratch("orbis-install-") as scratch:
        tmp = scratch.dir
        prefix = os.path.join(tmp, "a prefix")
        install(build, prefix)
        first = check_layout(prefix)
        args = check_entry(prefix)
        cities = int(sqlite(os.path.join(first, "orbisdb2.db"), "select count(*) from rec_City2"))
        scratch.open_desktop()
        first_start_and_kept_database(args, tmp, prefix, first, cities)
        half_database_left_alone(args, tmp, first)
        home_prefix_installed_twice(build, tmp, cities)


if __name__ == "__main__":
    run_as_one_case(main)
