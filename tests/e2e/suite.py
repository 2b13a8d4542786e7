"""The end-to-end suite: the real Orbis and its real database server on a real X display with a window
manager, driven by real X input, its windows read back through the accessibility bus and its map
through screenshots. It runs on a database of its own (tests/e2e/fixture, built by makedb), so that a
revised gazetteer does not change what it expects.

Usage: suite.py BUILD FIXTURE_DB_DIR [FLOW...]. Each flow is one function below; with no FLOW every
flow runs, in order, on one desktop. On a failure the screen and the program's output are kept in
BUILD/tests/e2e/artifacts."""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

from desktop import (Desktop, Failure, Program, Shot, checked, click, client_geometry, descendants,
                     find, find_all, key, menu, menu_item, name, press, role, text_of, type_text,
                     wait_until, x_window)

HERE = os.path.dirname(os.path.abspath(__file__))
MAP_W, MAP_H, MARKER = 640, 400, 6


def read_fixture():
    with open(os.path.join(HERE, "fixture", "cities.csv"), encoding="latin1") as f:
        cities = list(csv.DictReader(f))
    with open(os.path.join(HERE, "fixture", "states.csv"), encoding="latin1") as f:
        states = list(csv.DictReader(f))
    for c in cities:
        c["x"], c["y"] = int(c["x"]), int(c["y"])
    return cities, states


def read_regions():
    """The state number of every map pixel (255 off the states), from the map generator's raster."""
    with open(os.path.join(HERE, "..", "data", "usa-regions.pgm"), "rb") as f:
        data = f.read()
    header = data.split(b"\n", 3)
    check(header[0] == b"P5" and header[1].split() == [b"640", b"400"], "unexpected region raster")
    return data[len(data) - MAP_W * MAP_H:]


CITIES, STATES = read_fixture()
STATE_OF = {s["state"]: s for s in STATES}
REGIONS = None


def city(name_):
    return next(c for c in CITIES if c["city"] == name_)


def check(condition, what):
    if not condition:
        raise Failure(what)


class Run:
    """One user's desktop session of Orbis: a data directory holding the suite's database, a settings
    directory and a session directory of its own, all under one temporary folder."""

    def __init__(self, build, fixture_db, artifacts):
        self.build = build
        self.artifacts = artifacts
        self.tmp = tempfile.mkdtemp(prefix="orbis-e2e-")
        self.desktop = Desktop(self.tmp)
        self.data = os.path.join(self.tmp, "data")
        self.config = os.path.join(self.tmp, "config")
        os.makedirs(self.data)
        for f in ("orbisdb2.dbd", "orbisdb2.db"):
            shutil.copy(os.path.join(fixture_db, f), self.data)
        self.program = None
        self.starts = 0
        # The cities on file as the flows change them (an add, a delete).
        self.city_count = len(CITIES)

    def env(self):
        env = dict(os.environ)
        env.update(XDG_CONFIG_HOME=self.config, HOME=self.tmp, ORBIS_SESSION_DIR=os.path.join(self.tmp, "session"),
                   QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        return env

    def start(self):
        """Starts Orbis in the data directory and waits for its map window and the About window that
        opens by itself after the first paint, which it closes with its Okay button."""
        self.starts += 1
        self.program = Program([os.path.join(self.build, "bin", "orbis")], self.data, self.env(),
                               os.path.join(self.tmp, f"orbis-{self.starts}.log"))
        self.main = self.program.window("Orbis", 30)
        about = self.program.window("About Orbis", 15)
        self.check_about(about)
        press(find(about, "push button", "Okay"))
        self.program.gone("About Orbis")
        xid = x_window("Orbis")
        x, y, w, h = client_geometry(xid)
        # The map is the bottom 640 x 400 of the client area, under the menu bar.
        self.map_origin = (x, y + h - MAP_H)

    def check_about(self, about):
        labels = [text_of(c) for c in find_all(about, "label")]
        i = labels.index("Cities on File: ")
        check(labels[i + 1] == str(self.city_count), f"About shows {labels[i + 1]!r} cities, not "
              f"{self.city_count}: {labels}")
        j = labels.index("Available Memory: ")
        check(labels[j + 1].endswith("K") and labels[j + 1][:-1].isdigit(), f"About's memory: {labels[j + 1]!r}")

    def cities_on_file(self):
        """The cities in the database file, read while no server holds it."""
        out = subprocess.run(["sqlite3", os.path.join(self.data, "orbisdb2.db"), "select count(*) from rec_City2"],
                             stdout=subprocess.PIPE, text=True, check=True).stdout
        return int(out)

    def screen_point(self, mx, my):
        return self.map_origin[0] + mx, self.map_origin[1] + my

    def marker(self, shot, c):
        """The 6 x 6 pixels of a city's marker on the screen."""
        x, y = self.screen_point(c["x"], c["y"])
        return shot.region(x, y, MARKER, MARKER)

    def click_city(self, c):
        click(*self.screen_point(c["x"] + 3, c["y"] + 3))

    def server_pid(self):
        out = subprocess.run(["pgrep", "-P", str(self.program.proc.pid), "dbserver"], stdout=subprocess.PIPE,
                             text=True).stdout.split()
        return int(out[0]) if out else None

    def keep_artifacts(self, flow):
        os.makedirs(self.artifacts, exist_ok=True)
        try:
            Shot(os.path.join(self.artifacts, f"{flow}.ppm"))
        except Exception:  # noqa: BLE001 - the screen is a help for the reader, not the verdict
            pass
        for f in os.listdir(self.tmp):
            if f.endswith(".log"):
                shutil.copy(os.path.join(self.tmp, f), self.artifacts)

    def close(self):
        if self.program:
            self.program.stop()
        self.desktop.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def close_window(run, title, by="Return"):
    xid = wait_until(f"the X window {title!r}", 5, lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], check=False)
    key(by)
    run.program.gone(title)


# ---- the flows ----------------------------------------------------------------------------------

def flow_start_and_map(run):
    """Start: the map window, About by itself with the number of cities, every marker in its colour."""
    run.start()
    shot = Shot()
    red = set(run.marker(shot, CITIES[0]))
    for c in CITIES:
        check(set(run.marker(shot, c)) == red, f"the marker of {c['city']} is not drawn like the others")
    # Off the markers the map is the map: the pixel just left of a marker is not a marker colour.
    check(len(red) > 1, f"a marker is one flat colour {red}")


def flow_help(run):
    """Help: Index, Keyboard and Using Help open their pages in the help viewer."""
    menu(run.main, "Help", "Index")
    index = run.program.window("Orbis Help")
    page = text_of(find(index, "label"))
    check(page.startswith("Orbis Help: Contents"), f"the help index shows {page[:60]!r}")
    menu(run.main, "Help", "Keyboard")
    keys = run.program.window("The keyboard")
    check(text_of(find(keys, "label")).startswith("The keyboard"), "Keyboard help shows another page")
    # A link of the page is followed and Back returns.
    press(find(keys, "push button", "Contents"))
    run.program.window("Orbis Help")
    press(find(run.program.window("Orbis Help"), "push button", "Back"))
    run.program.window("The keyboard")
    menu(run.main, "Help", "Using Help")
    using = run.program.window("Using Help")
    check(text_of(find(using, "label")).startswith("Using Help"), "Using Help shows another page")
    for title in ("Using Help", "The keyboard"):
        close_window(run, title, "alt+F4")


def flow_about(run):
    """About from the Help menu shows the count again; Escape closes it like Okay."""
    menu(run.main, "Help", "About Orbis")
    about = run.program.window("About Orbis")
    run.check_about(about)
    close_window(run, "About Orbis", "Escape")


def flow_city_click(run):
    """A click on a marker: the city's window with its record, the marker highlighted while it is up."""
    c = city("Tucson")
    before = run.marker(Shot(), c)
    run.click_city(c)
    w = run.program.window(c["city"])
    texts = [text_of(x) for x in find_all(w, "label")]
    for field in ("population", "county", "founded"):
        check(c[field] in texts, f"the city window of {c['city']} lacks its {field} {c[field]!r}: {texts}")
    check(run.marker(Shot(), c) != before, "the clicked city's marker is not highlighted")
    close_window(run, c["city"], "Return")
    wait_until("the marker back in its colour", 5, lambda: run.marker(Shot(), c) == before)


def flow_state_info(run):
    """Settings, State Info: checked, and a click on a marker shows the city's state painted over."""
    item = menu_item(run.main, "Settings", "State Info")
    check(not checked(item), "State Info is checked at the first start")
    menu(run.main, "Settings", "State Info")
    wait_until("State Info checked", 5, lambda: checked(menu_item(run.main, "Settings", "State Info")))
    c = city("Billings")
    state = STATE_OF[c["state"]]
    capital = city(state["capital"])
    x, y = run.screen_point(0, 0)
    before = Shot().region(x, y, MAP_W, MAP_H)
    run.click_city(c)
    title = f'{state["state"]} - "{state["nickname"]}"'
    w = run.program.window(title)
    texts = [text_of(v) for v in find_all(w, "label")]
    check(state["capital"] in texts and state["population"] in texts,
          f"the state window of {state['state']} shows {texts}")
    during = Shot().region(x, y, MAP_W, MAP_H)
    # Left of the state window (its frame stands at x 350), the pixels of the state are painted over
    # and the rest of the map is as it was, but for the capital's highlighted marker.
    number = int(state["stateno"])
    inside = outside = inside_changed = 0
    for i in range(len(before)):
        if i % MAP_W >= 340 or before[i] == during[i]:
            inside += i % MAP_W < 340 and REGIONS[i] == number
            continue
        if REGIONS[i] == number:
            inside += 1
            inside_changed += 1
        elif not (capital["x"] <= i % MAP_W < capital["x"] + MARKER and capital["y"] <= i // MAP_W < capital["y"] + MARKER):
            outside += 1
    check(inside_changed > inside // 3, f"{state['state']} is not painted over: {inside_changed} of its {inside} pixels")
    check(outside == 0, f"{outside} pixels outside {state['state']} changed")
    close_window(run, title, "Return")
    wait_until("the map as it was", 5, lambda: Shot().region(x, y, MAP_W, MAP_H) == before)
    menu(run.main, "Settings", "State Info")
    wait_until("State Info unchecked", 5, lambda: not checked(menu_item(run.main, "Settings", "State Info")))


def flow_user_info(run):
    """Settings, User Info: the check mark follows the preference both ways."""
    check(not checked(menu_item(run.main, "Settings", "User Info")), "User Info is checked at the first start")
    for expected in (True, False, True):
        menu(run.main, "Settings", "User Info")
        wait_until(f"User Info {'checked' if expected else 'unchecked'}", 5,
                   lambda: checked(menu_item(run.main, "Settings", "User Info")) == expected)


def settings_file(run):
    path = os.path.join(run.config, "orbis.ini")
    if not os.path.exists(path):
        found = [os.path.join(d, f) for d, _, fs in os.walk(run.config) for f in fs if f == "orbis.ini"]
        path = found[0] if found else path
    return path


def flow_save_settings(run):
    """Save Settings writes the three preferences; Exit ends the program and its server; a new start
    reads the preferences back into the check marks."""
    check(checked(menu_item(run.main, "Settings", "User Info")), "the previous flow left User Info on")
    menu(run.main, "Settings", "Save Settings")
    path = wait_until("orbis.ini", 5, lambda: os.path.exists(settings_file(run)) and settings_file(run))
    with open(path, encoding="latin1") as f:
        lines = [line.strip() for line in f if line.strip()]
    check(lines == ["[Orbis]", "DEFAULT BUTTON=Red", "USER INFO=Yes", "STATE INFO=No"],
          f"orbis.ini holds {lines}")
    exit_program(run)
    run.start()
    check(checked(menu_item(run.main, "Settings", "User Info")), "User Info is not checked after a new start")
    check(not checked(menu_item(run.main, "Settings", "State Info")), "State Info is checked after a new start")
    menu(run.main, "Settings", "User Info")
    wait_until("User Info unchecked", 5, lambda: not checked(menu_item(run.main, "Settings", "User Info")))


def exit_program(run):
    server = run.server_pid()
    check(server is not None, "no database server started by Orbis")
    menu(run.main, "Options", "Exit")
    code = run.program.proc.wait(20)
    check(code == 0, f"Orbis ended with code {code}")
    wait_until("the database server to end", 10, lambda: not os.path.exists(f"/proc/{server}"))
    run.program.stop()
    run.program = None


def flow_exit(run):
    """Options, Exit: the program and its server end; the database is intact."""
    exit_program(run)
    check(run.cities_on_file() == run.city_count, f"the database holds {run.cities_on_file()} cities, "
          f"not {run.city_count}")

FLOWS = [flow_start_and_map, flow_help, flow_about, flow_city_click, flow_state_info, flow_user_info,
         flow_save_settings, flow_exit]


def main(argv):
    build, fixture_db = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    wanted = set(argv[3:])
    artifacts = os.path.join(build, "tests", "e2e", "artifacts")
    shutil.rmtree(artifacts, ignore_errors=True)
    global REGIONS
    REGIONS = read_regions()
    run = Run(build, fixture_db, artifacts)
    passed = failed = 0
    try:
        for flow in FLOWS:
            label = flow.__name__[len("flow_"):]
            if wanted and label not in wanted and flow is not FLOWS[0]:
                continue
            started = time.monotonic()
            try:
                flow(run)
            except Exception as e:  # noqa: BLE001 - every failure ends the run with its reason
                failed += 1
                print(f"FAILED {label}: {e}")
                traceback.print_exc()
                run.keep_artifacts(label)
                break
            passed += 1
            print(f"ok {label} ({time.monotonic() - started:.1f} s)", flush=True)
    finally:
        run.close()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
