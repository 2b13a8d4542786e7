# SPDX-License-Identifier: GPL-3.0-or-later
"""A real desktop for the end-to-end suite: an X server (Xvfb) with a window manager (openbox) and the
accessibility bus, the real Orbis on it, real X input through xdotool, the windows' texts read back
through the accessibility bus (Qt's bridge to it) and the map read back from screenshots.

Runs under Debian's python3 (python3-gi with the Atspi typelib) inside `dbus-run-session`, which gives
the session bus that the accessibility bus is started from."""

import os
import signal
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


class Failure(Exception):
    pass


def wait_until(what, limit, probe, step=0.05):
    """Polls probe() until it gives a true value, which is returned; fails after `limit` seconds."""
    end = time.monotonic() + limit
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {limit} s waiting for {what}")
        time.sleep(step)


class Desktop:
    """Xvfb (a display of its own, picked by -displayfd), openbox and a private runtime directory, so
    that the accessibility bus and the programs' sessions meet no other desktop on the machine."""

    def __init__(self, tmp, width=1024, height=768):
        self.tmp = tmp
        self.procs = []
        if not os.environ.get("XDG_RUNTIME_DIR"):
            raise Failure("no XDG_RUNTIME_DIR of the desktop's own: run through run.sh")
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            raise Failure("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        try:
            wait_until("openbox", 20, lambda: "window id" in run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                                  check=False))
        except Failure:
            self.close()
            raise

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def run(args, check=True, **kw):
    r = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)
    if check and r.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {r.stderr.strip()}")
    return r.stdout


# ---- X input ------------------------------------------------------------------------------------

def click(x, y, button=1, double=False):
    # mousemove --sync waits for the pointer to move, which it never does when it is there already.
    args = ["xdotool", "click"] if pointer() == (x, y) else ["xdotool", "mousemove", "--sync", str(x), str(y), "click"]
    if double:
        args += ["--repeat", "2", "--delay", "80"]
    run(args + [str(button)])


def key(*names):
    run(["xdotool", "key", "--delay", "30", *names])


def type_text(text):
    run(["xdotool", "type", "--delay", "15", "--", text])


def pointer():
    out = run(["xdotool", "getmouselocation", "--shell"])
    values = dict(line.split("=", 1) for line in out.split())
    return int(values["X"]), int(values["Y"])


def x_window(title):
    """The X window id of the visible window with exactly this title, or None."""
    out = run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], check=False).split()
    return out[0] if out else None


def client_geometry(xid):
    """(x, y, width, height) of a window's client area on the screen."""
    out = run(["xwininfo", "-id", xid])
    field = {}
    for line in out.splitlines():
        name, _, value = line.strip().partition(":")
        field[name] = value.strip()
    return (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
            int(field["Width"]), int(field["Height"]))


# ---- screenshots --------------------------------------------------------------------------------

class Shot:
    """The whole screen as RGB triples."""

    def __init__(self, path=None):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, check=True).stdout
        if path:
            with open(path, "wb") as f:
                f.write(data)
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("unexpected screenshot format")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def at(self, x, y):
        o = (y * self.width + x) * 3
        return tuple(self.pixels[o:o + 3])

    def region(self, x, y, w, h):
        return [self.at(x + i, y + j) for j in range(h) for i in range(w)]


# ---- the accessibility bus ----------------------------------------------------------------------

def _fresh(acc):
    acc.clear_cache()
    return acc


def name(acc):
    try:
        return acc.get_name() or ""
    except gi.repository.GLib.Error:
        return ""


def role(acc):
    try:
        return acc.get_role_name()
    except gi.repository.GLib.Error:
        return ""


def children(acc):
    try:
        return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]
    except gi.repository.GLib.Error:
        return []


def descendants(acc):
    for c in children(acc):
        if c is None:
            continue
        yield c
        yield from descendants(c)


def states(acc):
    try:
        return acc.get_state_set()
    except gi.repository.GLib.Error:
        return None


def showing(acc):
    s = states(acc)
    return s is not None and s.contains(Atspi.StateType.SHOWING)


def checked(acc):
    s = states(acc)
    return s is not None and s.contains(Atspi.StateType.CHECKED)


def text_of(acc):
    """What a control shows: an edit field's text, else its accessible name."""
    try:
        t = acc.get_text_iface()
    except (AttributeError, gi.repository.GLib.Error):
        t = None
    if t is not None:
        try:
            count = Atspi.Text.get_character_count(acc)
            if count > 0:
                return Atspi.Text.get_text(acc, 0, count)
        except gi.repository.GLib.Error:
            pass
    return name(acc)


# X screen pixels per pixel of the accessible extents. Qt's bridge may give the extents in its
# device-independent pixels, which a high-density screen (Xft.dpi 192) shows at twice their size; the
# high-density test measures this on its own screen.
EXTENT_SCALE = 1


def centre(acc):
    """The middle of the accessible's extents, in X screen pixels; None while it has no place."""
    e = acc.get_extents(Atspi.CoordType.SCREEN)
    if e.width <= 0 or e.height <= 0:
        return None
    return (e.x + e.width // 2) * EXTENT_SCALE, (e.y + e.height // 2) * EXTENT_SCALE


class Program:
    """One running program, seen through the accessibility bus as the application `app_name`."""

    def __init__(self, args, cwd, env, log, app_name="orbis"):
        self.log = open(log, "w")
        self.proc = subprocess.Popen(args, cwd=cwd, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.app_name = app_name
        self._app = None

    def app(self):
        def find():
            desktop = _fresh(Atspi.get_desktop(0))
            for a in children(desktop):
                if a is not None and name(a) == self.app_name and a.get_process_id() in self.pids():
                    return a
            return None
        if self._app is None:
            self._app = wait_until(f"{self.app_name} on the accessibility bus", 30, find, 0.2)
        return self._app

    def pids(self):
        """The program and, when it was started through a launcher that execs it, the same pid."""
        return {self.proc.pid}

    def windows(self):
        return [w for w in children(_fresh(self.app())) if w is not None]

    def window(self, title, limit=10):
        """The top-level window with this title, once it shows."""
        def find():
            for w in self.windows():
                if name(w) == title and showing(w):
                    return w
            return None
        return wait_until(f"the window {title!r}", limit, find)

    def window_titles(self):
        return [name(w) for w in self.windows() if showing(w)]

    def gone(self, title, limit=10):
        wait_until(f"the window {title!r} to close", limit, lambda: title not in self.window_titles())

    def alive(self):
        return self.proc.poll() is None

    def stop(self):
        if self.alive():
            os.killpg(self.proc.pid, signal.SIGTERM)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait()
        self.log.close()


def _role_is(acc, role_name):
    return role_name is None or role(acc) in ((role_name,) if isinstance(role_name, str) else role_name)


def find(acc, role_name=None, title=None, limit=5):
    """The first descendant of acc with this role (or one of these roles) and/or name, waiting for it
    to appear."""
    def probe():
        for d in descendants(_fresh(acc)):
            if _role_is(d, role_name) and (title is None or name(d) == title):
                return d
        return None
    return wait_until(f"{role_name or 'a control'} {title!r} in {name(acc)!r}", limit, probe)


def find_all(acc, role_name):
    return [d for d in descendants(_fresh(acc)) if _role_is(d, role_name)]


# Radio buttons that the dialog procedure checks itself are shown to the accessibility bus as check boxes
# by some versions of the window system, as radio buttons by others.
RADIO = ("radio button", "check box")


def press(acc):
    """A click on the control's centre, through the X pointer."""
    where = wait_until(f"{name(acc)!r} placed on the screen", 5, lambda: centre(acc))
    click(*where)


def visible_x_windows():
    return set(run(["xdotool", "search", "--onlyvisible", "--class", "."], check=False).split())


def menu(window, *path):
    """Chooses a menu command by clicking the menu bar item and then each item of the path. The pop-up
    is a window of its own: the click on an item waits until that window is on the screen (and the
    command until it has gone), and a click on the bar that opened nothing is made again."""
    bar = find(window, "menu bar")
    item = find(bar, "menu item", path[0])
    for _ in range(3):
        before = visible_x_windows()
        press(item)
        try:
            popups = wait_until(f"the {path[0]!r} menu on the screen", 3, lambda: visible_x_windows() - before)
        except Failure:
            continue
        entry = item
        for step in path[1:]:
            entry = wait_until(f"the menu item {step!r}", 5,
                               lambda: next((d for d in descendants(_fresh(entry)) if role(d) == "menu item"
                                             and name(d) == step and showing(d) and centre(d)), None))
            press(entry)
        wait_until(f"the {path[0]!r} menu to close", 5, lambda: not (visible_x_windows() & popups))
        return
    raise Failure(f"the menu {path[0]!r} does not open")


def menu_item(window, *path):
    """The accessible menu item at the path, without opening anything (for its checked state)."""
    acc = find(window, "menu bar")
    for step in path:
        acc = find(acc, "menu item", step)
    return acc
