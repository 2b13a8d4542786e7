# SPDX-License-Identifier: GPL-3.0-or-later
"""Installing: `cmake --install BUILD --prefix P` into a temporary prefix (with a blank in its path), the
layout checked, and the installed program started from its desktop entry's command, as the desktop's
menu starts it: from another directory, with a PATH that does not hold the build, for a user without a
data directory. The launcher gives the user the first database; a second start keeps the user's own.

Usage: install_test.py BUILD"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile

from desktop import Desktop, Failure, Program, find, find_all, menu, press, text_of, wait_until

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def check(condition, what):
    if not condition:
        raise Failure(what)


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
    program = start_from_menu(args, home, tmp, n)
    try:
        main = program.window("Orbis", 30)
        about = program.window("About Orbis", 15)
        labels = [text_of(c) for c in find_all(about, "label")]
        shown = labels[labels.index("Cities on File: ") + 1]
        check(shown == str(cities), f"the installed program shows {shown} cities, not {cities}")
        press(find(about, "push button", "Okay"))
        program.gone("About Orbis")
        server = subprocess.run(["pgrep", "-P", str(program.proc.pid), "dbserver"], stdout=subprocess.PIPE,
                                text=True).stdout.split()
        check(server, "the installed Orbis started no database server")
        exe = os.readlink(f"/proc/{server[0]}/exe")
        check(exe == os.path.join(prefix, "bin", "dbserver"), f"the database server runs from {exe}")
        menu(main, "Options", "Exit")
        code = program.proc.wait(20)
        check(code == 0, f"the installed Orbis ended with code {code}: {open(program.log.name).read()}")
    finally:
        program.stop()


def main(argv):
    build = os.path.abspath(argv[1])
    tmp = tempfile.mkdtemp(prefix="orbis-install-")
    prefix = os.path.join(tmp, "a prefix")
    desktop = None
    try:
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        for f in ("bin/orbis", "bin/dbserver", "bin/orbis-start"):
            check(os.access(os.path.join(prefix, f), os.X_OK), f"{f} is not installed as a program")
        first = os.path.join(prefix, "share", "orbis")
        for f in ("orbisdb2.dbd", "orbisdb2.db"):
            check(os.path.isfile(os.path.join(first, f)), f"the first database lacks {f}")
        for size in (32, 64, 128):
            icon = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "orbis.png")
            with open(icon, "rb") as f:
                head = f.read(24)
            check(head[:8] == PNG_SIGNATURE, f"{icon} is not a PNG")
            check(int.from_bytes(head[16:20], "big") == size and int.from_bytes(head[20:24], "big") == size,
                  f"{icon} is not {size} x {size}")

        entry_path = os.path.join(prefix, "share", "applications", "orbis.desktop")
        if shutil.which("desktop-file-validate"):
            r = subprocess.run(["desktop-file-validate", entry_path], stdout=subprocess.PIPE, text=True)
            check(r.returncode == 0, f"desktop-file-validate: {r.stdout}")
        entry = desktop_entry(entry_path)
        check(entry.get("Type") == "Application" and entry.get("Name") == "Orbis", f"the entry is {entry}")
        check({"Education", "Geography"} <= set(entry.get("Categories", "").split(";")),
              f"Categories={entry.get('Categories')}")
        check(entry.get("Icon") == "orbis", f"Icon={entry.get('Icon')}")
        args = exec_arguments(entry["Exec"])
        check(args[0] == os.path.join(prefix, "bin", "orbis-start"), f"Exec runs {args}")

        desktop = Desktop(tmp)
        home = os.path.join(tmp, "home")
        os.makedirs(home)
        cities = int(sqlite(os.path.join(first, "orbisdb2.db"), "select count(*) from rec_City2"))
        run_once(args, home, tmp, 1, prefix, cities)
        user_db = os.path.join(home, ".local", "share", "orbis", "orbisdb2.db")
        check(os.path.isfile(user_db), "the launcher gave the user no database")

        # The user's own database is kept at the next start: one city fewer than the first database.
        sqlite(user_db, "delete from rec_City2 where id = (select max(id) from rec_City2)")
        run_once(args, home, tmp, 2, prefix, cities - 1)
        check(int(sqlite(user_db, "select count(*) from rec_City2")) == cities - 1,
              "the user's database was replaced")
    finally:
        if desktop:
            desktop.close()
        shutil.rmtree(tmp, ignore_errors=True)
    print("1 passed, 0 failed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Failure as e:
        print(f"FAILED: {e}")
        print("0 passed, 1 failed")
        sys.exit(1)
