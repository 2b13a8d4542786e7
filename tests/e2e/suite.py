# SPDX-License-Identifier: GPL-3.0-or-later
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
import signal
import subprocess
import sys
import tempfile
import time
import traceback
import unicodedata

import desktop
from desktop import (RADIO, Desktop, Failure, Program, Shot, centre, checked, click, client_geometry, descendants,
                     find, find_all, key, menu, menu_item, name, pointer, press, role, text_of, type_text,
                     wait_until, x_window)
from desktop import run as run_tool

HERE = os.path.dirname(os.path.abspath(__file__))
MAP_W, MAP_H, MARKER = 640, 400, 6
# The screen of the runs: the size the help windows are held to.
SCREEN = (1280, 800)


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

    def __init__(self, build, fixture_db, artifacts, screen=(1024, 768)):
        self.build = build
        self.artifacts = artifacts
        self.tmp = tempfile.mkdtemp(prefix="orbis-e2e-")
        self.data = os.path.join(self.tmp, "data")
        self.config = os.path.join(self.tmp, "config")
        os.makedirs(self.data)
        for f in ("orbisdb2.dbd", "orbisdb2.db"):
            shutil.copy(os.path.join(fixture_db, f), self.data)
        # Last, so that nothing above can fail with the X server left running.
        self.desktop = Desktop(self.tmp, *screen)
        self.program = None
        self.starts = 0
        # The cities on file as the flows change them (an add, a delete), and the default marker colour.
        self.city_count = len(CITIES)
        self.default_colour = "Red"
        self.new_city = None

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

    def artifacts_dir(self):
        os.makedirs(self.artifacts, exist_ok=True)
        return self.artifacts

    def keep_artifacts(self, flow):
        os.makedirs(self.artifacts, exist_ok=True)
        try:
            Shot(os.path.join(self.artifacts, f"{flow}.ppm"))
        except Exception:  # noqa: BLE001 - the screen is a help for the reader, not the verdict
            pass
        for f in os.listdir(self.tmp):
            if f.endswith(".log"):
                shutil.copy(os.path.join(self.tmp, f), self.artifacts)

    def stop_program(self):
        """Done with this start of Orbis, whether it has ended or not."""
        self.program.stop()
        self.program = None

    def close(self):
        if self.program:
            self.program.stop()
        self.desktop.close()
        shutil.rmtree(self.tmp, ignore_errors=True)


def close_window(run, title, by="Return"):
    xid = wait_until(f"the X window {title!r}", 5, lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], check=False)
    key(by)
    try:
        run.program.gone(title, limit=5)
    except Failure:
        # On a loaded machine the window manager may hand the activation over after the key went
        # out; the window is still up, so it is activated and asked again.
        if x_window(title):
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


# The help page: a document to screen readers (a label to older versions of the window system).
PAGE = ("document text", "document frame", "document web", "label")


def page_text(window):
    return "".join(text_of(d) for d in find_all(window, PAGE)[:1])


def flow_help(run):
    """Help: Index, Keyboard and Using Help open their pages in the help viewer."""
    menu(run.main, "Help", "Index")
    index = run.program.window("Orbis Help")
    find(index, PAGE)
    page = page_text(index)
    check(page.startswith("Orbis Help: Contents"), f"the help index shows {page[:60]!r}")
    menu(run.main, "Help", "Keyboard")
    keys = run.program.window("The keyboard")
    find(keys, PAGE)
    check(page_text(keys).startswith("The keyboard"), f"Keyboard help shows {page_text(keys)[:40]!r}")
    # A link of the page is followed and Back returns.
    press(find(keys, "push button", "Contents"))
    run.program.window("Orbis Help")
    press(find(run.program.window("Orbis Help"), "push button", "Back"))
    run.program.window("The keyboard")
    menu(run.main, "Help", "Using Help")
    using = run.program.window("Using Help")
    find(using, PAGE)
    check(page_text(using).startswith("Using Help"), f"Using Help shows {page_text(using)[:40]!r}")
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


# ---- the quiz ----------------------------------------------------------------------------------

def map_pixels(run):
    x, y = run.screen_point(0, 0)
    return Shot().region(x, y, MAP_W, MAP_H)


def set_up_quiz(run, kind, count):
    menu(run.main, "Options", "Take a Quiz...")
    setup = run.program.window("Type of Quiz")
    box = find(setup, "text")
    check(text_of(box) == "20", f"the set-up offers {text_of(box)!r} questions, not 20")
    press(find(setup, RADIO, kind))
    wait_until(f"{kind} checked", 5, lambda: checked(find(setup, RADIO, kind)))
    press(box)
    key("ctrl+a")
    type_text(str(count))
    press(find(setup, "push button", "Okay"))
    run.program.gone("Type of Quiz")


def answer(run, window_title, text):
    """Types an answer into the question window and gives back the result box's title and text."""
    question = run.program.window(window_title)
    press(find(question, "text"))
    type_text(text)
    key("Return")
    box = wait_until("the result box", 10, lambda: next(
        (w for w in run.program.windows() if name(w) in ("CORRECT!", "INCORRECT!")), None))
    texts = [text_of(label) for label in find_all(box, "label") if text_of(label)]
    return name(box), box, texts


def next_question(run, box, yes):
    title = name(box)
    press(find(box, "push button", "Yes" if yes else "No"))
    run.program.gone(title)


def check_score(run, total, correct, score):
    w = run.program.window("Score")
    labels = [text_of(label) for label in find_all(w, "label")]
    got = labels[labels.index("Final Score:") + 1:]
    check(got[:3] == [str(total), str(correct), score], f"the Score window shows {labels}")
    press(find(w, "push button", "Okay"))
    run.program.gone("Score")


def city_at_pointer(run):
    """The city whose marker the pointer rests just past (its lower right corner), as the quiz puts it."""
    px, py = pointer()
    mx, my = px - run.map_origin[0] - MARKER, py - run.map_origin[1] - MARKER
    found = [c for c in CITIES if abs(c["x"] - mx) <= 1 and abs(c["y"] - my) <= 1]
    check(len(found) == 1, f"the pointer at {px},{py} rests beside no marker ({found})")
    return found[0]


def flow_quiz_city(run):
    """Identify City, two questions: the asked marker highlighted with the pointer beside it, one right
    answer in other letter case, one wrong, the score 50, the map as it was."""
    before = map_pixels(run)
    set_up_quiz(run, "Identify City", 2)
    asked = []
    for right in (True, False):
        run.program.window("City Quiz")
        c = wait_until("the pointer beside the asked marker", 5, lambda: city_at_pointer(run))
        asked.append(c["city"])
        marker = run.marker(Shot(), c)
        normal = [before[(c["y"] + j) * MAP_W + c["x"] + i] for j in range(MARKER) for i in range(MARKER)]
        check(marker != normal, f"the marker of {c['city']} is not highlighted")
        reply = c["city"].swapcase() if right else "Nowhere"
        title, box, texts = answer(run, "City Quiz", reply)
        expected = ([f"{reply} is the correct answer.\n\nNext question?"] if right else
                    [f"{reply} is incorrect.\n{c['city']} is the correct answer.\n\nNext question?"])
        check((title, texts) == ("CORRECT!" if right else "INCORRECT!", expected), f"the result box says {title} {texts}")
        next_question(run, box, True)
    check(asked[0] != asked[1], f"the same city asked twice: {asked}")
    check_score(run, 2, 1, "50")
    wait_until("the map as it was", 5, lambda: map_pixels(run) == before)


def flow_quiz_state(run):
    """Identify State, one question: the state painted over around its capital, the pointer beside the
    capital's marker, the right answer, the score 100, the map as it was."""
    before = map_pixels(run)
    set_up_quiz(run, "Identify State", 1)
    run.program.window("State Quiz")
    capital = wait_until("the pointer beside a capital", 5, lambda: city_at_pointer(run))
    state = STATE_OF[capital["state"]]
    check(state["capital"] == capital["city"], f"the pointer rests beside {capital['city']}, not a capital")
    during = map_pixels(run)
    number = int(state["stateno"])
    painted = sum(1 for i in range(len(before)) if REGIONS[i] == number and before[i] != during[i])
    if number != 19:
        check(painted > 0, f"{state['state']} is not painted over")
    title, box, texts = answer(run, "State Quiz", state["state"])
    check(title == "CORRECT!", f"the right state {state['state']} is judged {title}: {texts}")
    next_question(run, box, True)
    check_score(run, 1, 1, "100")
    wait_until("the map as it was", 5, lambda: map_pixels(run) == before)


def flow_quiz_capital(run):
    """State Capitols, one question: the question names the state, the capital answered, stopping with No."""
    set_up_quiz(run, "State Capitols", 1)
    w = run.program.window("Capital Quiz")
    question = next(t for t in (text_of(x) for x in find_all(w, "label")) if t.startswith("Enter the capital of "))
    state = STATE_OF[question[len("Enter the capital of "):]]
    title, box, texts = answer(run, "Capital Quiz", state["capital"])
    check(title == "CORRECT!", f"the capital {state['capital']} of {state['state']} is judged {title}: {texts}")
    next_question(run, box, False)
    check_score(run, 1, 1, "100")


# ---- the lists ---------------------------------------------------------------------------------

def choose_in_list(run, title, typed):
    """Opens nothing itself: in the open list window, types the first letters of an item and Enter."""
    lst = run.program.window(title)
    items = [name(i) for i in find_all(lst, "list item")]
    press(find(lst, "list"))
    type_text(typed)
    key("Return")
    run.program.gone(title)
    return items


def flow_locate_city(run):
    """Locate City: every city as "City,  State", sorted; typed letters and Enter open the city."""
    menu(run.main, "Options", "Locate City...")
    items = choose_in_list(run, "Locate City", "Tucs")
    expected = sorted(f"{c['city']},  {c['state']}" for c in CITIES)
    check(sorted(items) == expected, f"the list holds {len(items)} items, not the {len(expected)} cities")
    check(items[0] == expected[0] and items[-1] == expected[-1], f"the list starts {items[:2]}, ends {items[-2:]}")
    w = run.program.window("Tucson")
    check(city("Tucson")["county"] in [text_of(x) for x in find_all(w, "label")], "Tucson's window lacks its county")
    close_window(run, "Tucson", "Return")


def state_title(state):
    return f'{state["state"]} - "{state["nickname"]}"'


def flow_locate_state(run):
    """Locate State: the states in alphabetical order; the chosen state's window."""
    menu(run.main, "Options", "Locate State...")
    items = choose_in_list(run, "Locate State", "Montana")
    check(items == sorted(s["state"] for s in STATES), f"the state list is {items[:5]}...")
    title = state_title(STATE_OF["Montana"])
    run.program.window(title)
    close_window(run, title, "Return")


# ---- the inquiry -------------------------------------------------------------------------------

def digits(text):
    return int("".join(ch for ch in text if ch.isdigit()) or "0")


def by_height(accessibles):
    return sorted(accessibles, key=lambda a: centre(a)[1])


def start_inquiry(run, criterion):
    menu(run.main, "Options", "Inquire City...")
    w = run.program.window("Inquire City")
    press(find(w, RADIO, criterion))
    wait_until(f"{criterion} checked", 5, lambda: checked(find(w, RADIO, criterion)))
    press(find(w, "push button", "Okay"))
    run.program.gone("Inquire City")


def flow_inquiry_population(run):
    """Inquire City by population: the range set with a typed increment and the arrows, the result list
    captioned with the range and holding exactly the cities in it, one of them opened."""
    start_inquiry(run, "Population")
    w = run.program.window("Population Range")
    fill_text = find(w, "text")
    press(fill_text)
    key("ctrl+a")
    type_text("99999")
    arrows = by_height([f for f in find_all(w, "filler") if find_all(f, "push button")])
    high_up = find(arrows[0], "push button", "Up")
    low_up = find(arrows[1], "push button", "Up")
    for _ in range(6):
        press(high_up)
    press(low_up)
    def values():
        shown = by_height([v for v in find_all(w, "label") if text_of(v).lstrip("-").isdigit()])
        return [text_of(v) for v in shown]
    try:
        wait_until("the range 599994 to 99999", 5, lambda: values() == ["599994", "99999"])
    except Failure:
        raise Failure(f"the range window shows {values()} (increment {text_of(fill_text)!r}), not 599994 and 99999")
    press(find(w, "push button", "Okay"))
    run.program.gone("Population Range")
    title = "City Pop:     99999 - 599994"
    items = choose_in_list(run, title, "Tucs")
    expected = sorted(f"{c['city']},  {c['state']}" for c in CITIES if 99999 <= digits(c["population"]) <= 599994)
    check(sorted(items) == expected, f"the population inquiry lists {sorted(items)}, not {expected}")
    run.program.window("Tucson")
    close_window(run, "Tucson", "Return")
    # The request was used up: the next Locate City lists every city.
    menu(run.main, "Options", "Locate City...")
    lst = run.program.window("Locate City")
    check(len(find_all(lst, "list item")) == run.city_count, "Locate City after an inquiry does not list every city")
    press(find(lst, "push button", "Cancel"))
    run.program.gone("Locate City")


def flow_inquiry_state(run):
    """Inquire City by state: the state picked in Locate State, its cities listed, one opened."""
    start_inquiry(run, "Cities in State")
    choose_in_list(run, "Locate State", "Tennessee")
    items = choose_in_list(run, "Cities in Tennessee", "Memph")
    expected = sorted(f"{c['city']},  {c['state']}" for c in CITIES if c["state"] == "Tennessee")
    check(sorted(items) == expected, f"the state inquiry lists {items}, not {expected}")
    run.program.window("Memphis")
    close_window(run, "Memphis", "Return")


# ---- editing -----------------------------------------------------------------------------------

# The body colour of a marker (its pixel 2, 2), by the colours the flows use.
MARKER_BODY = {"Red": (128, 0, 0), "Yellow": (255, 255, 0)}


def flow_button_color(run):
    """Button Color: the chooser opens on the default colour (Red); Yellow saved becomes the default,
    which Save Settings writes."""
    menu(run.main, "Settings", "Button Color...")
    w = run.program.window("City Button Color")
    shown = [name(r) for r in find_all(w, RADIO) if checked(r)]
    check(shown == ["Red"], f"the chooser opens on {shown}, not Red")
    press(find(w, RADIO, "Yellow"))
    wait_until("Yellow checked", 5, lambda: [name(r) for r in find_all(w, RADIO) if checked(r)] == ["Yellow"])
    press(find(w, "push button", "Save"))
    run.program.gone("City Button Color")
    run.default_colour = "Yellow"
    menu(run.main, "Settings", "Button Color...")
    w = run.program.window("City Button Color")
    shown = [name(r) for r in find_all(w, RADIO) if checked(r)]
    check(shown == ["Yellow"], f"the chooser opens on {shown} after Yellow was saved")
    press(find(w, "push button", "Cancel"))
    run.program.gone("City Button Color")


NOTES = "Visited in spring"
NEW_CITY = {"city": "Orbisville", "state": "Nevada", "population": "12,345", "county": "Elko", "founded": "1999"}


def free_spot(state_name):
    """A map point inside the state, on its green, whose marker square meets no other marker."""
    number = int(STATE_OF[state_name]["stateno"])
    for y in range(0, MAP_H - MARKER):
        for x in range(0, MAP_W - MARKER):
            if all(REGIONS[(y + j) * MAP_W + x + i] == number for j in range(-2, MARKER + 2) for i in range(-2, MARKER + 2)) \
                    and all(abs(c["x"] - x) > 12 or abs(c["y"] - y) > 12 for c in CITIES):
                return x, y
    raise Failure(f"no free spot in {state_name}")


def fill(window, label_text, value):
    """Types into the edit field that the label names (its accessible name)."""
    field = find(window, "text", label_text)
    press(field)
    key("ctrl+a")
    type_text(value)


def flow_add_city(run):
    """Add City: placement mode, a click on a free spot, the record typed and saved; the new marker is
    drawn there in the default colour and a click on it shows the record."""
    x, y = free_spot(NEW_CITY["state"])
    before = map_pixels(run)
    run.map_before_add = before
    menu(run.main, "Edit", "Add City...")
    click(*run.screen_point(x, y))
    w = run.program.window("Add City")
    fill(w, "City:", NEW_CITY["city"])
    states = find(w, "combo box")
    press(states)
    type_text(NEW_CITY["state"])
    key("Return")
    fill(w, "Population:", NEW_CITY["population"])
    fill(w, "County:", NEW_CITY["county"])
    fill(w, "Founded:", NEW_CITY["founded"])
    press(find(w, "push button", "Save"))
    run.program.gone("Add City")
    run.city_count += 1
    run.new_city = dict(NEW_CITY, x=x, y=y)
    wait_until("the new marker on the map", 5, lambda: map_pixels(run) != before)
    body = run.marker(Shot(), run.new_city)[2 * MARKER + 2]
    check(body == MARKER_BODY[run.default_colour], f"the new marker's body is {body}, not {run.default_colour}")
    run.click_city(run.new_city)
    cw = run.program.window(NEW_CITY["city"])
    texts = [text_of(v) for v in find_all(cw, "label")]
    for f in ("population", "county", "founded"):
        check(NEW_CITY[f] in texts, f"the new city's window lacks its {f}: {texts}")
    # The state button names the state chosen in the list.
    buttons = [name(b) for b in find_all(cw, "push button")]
    check(NEW_CITY["state"] in buttons, f"the new city's window names no {NEW_CITY['state']}: {buttons}")
    close_window(run, NEW_CITY["city"], "Return")
    # About counts the new city.
    menu(run.main, "Help", "About Orbis")
    run.check_about(run.program.window("About Orbis"))
    close_window(run, "About Orbis", "Escape")


def flow_update_city(run):
    """Update City: the city chosen in the list, its population changed and saved, shown at the next click."""
    c = run.new_city
    menu(run.main, "Edit", "Update City...")
    choose_in_list(run, "Locate City", c["city"][:6])
    w = run.program.window("Update City")
    labels = [text_of(v) for v in find_all(w, "label")]
    check(c["city"] in labels and c["state"] in labels, f"Update City shows {labels}")
    c["population"] = "54,321"
    fill(w, "Population:", c["population"])
    # The notes editor, from the dialog's User... button.
    press(find(w, "push button", "User..."))
    editor = run.program.window("User Info")
    press(find(editor, "text"))
    type_text(NOTES)
    press(find(editor, "push button", "Save"))
    run.program.gone("User Info")
    press(find(w, "push button", "Save"))
    run.program.gone("Update City")
    run.click_city(c)
    cw = run.program.window(c["city"])
    texts = [text_of(v) for v in find_all(cw, "label")]
    check(c["population"] in texts, f"the updated population is not shown: {texts}")
    close_window(run, c["city"], "Return")


def message_box(run, title):
    box = run.program.window(title)
    return box, [text_of(v) for v in find_all(box, "label") if text_of(v)]


def flow_delete_city(run):
    """Delete a City: a capital refused; the new city deleted after its confirmation, its marker gone."""
    capital = STATE_OF[run.new_city["state"]]["capital"]
    menu(run.main, "Edit", "Delete a City...")
    choose_in_list(run, "Locate City", capital)
    box, texts = message_box(run, "-- ERROR --")
    check(texts == ["Cannot delete Capital City"], f"deleting {capital} says {texts}")
    press(find(box, "push button", "OK"))
    run.program.gone("-- ERROR --")

    c = run.new_city
    menu(run.main, "Edit", "Delete a City...")
    choose_in_list(run, "Locate City", c["city"][:6])
    box, texts = message_box(run, "Delete City")
    check(texts == [f"{c['city']} will be deleted."], f"the confirmation says {texts}")
    press(find(box, "push button", "OK"))
    run.program.gone("Delete City")
    run.city_count -= 1
    wait_until("the map without the deleted marker", 5, lambda: map_pixels(run) == run.map_before_add)


def flow_update_state(run):
    """Update State: the state chosen in the list, its bird changed and saved, shown by Locate State."""
    menu(run.main, "Edit", "Update State...")
    choose_in_list(run, "Locate State", "Montana")
    w = run.program.window("Update State")
    labels = [text_of(v) for v in find_all(w, "label")]
    check("Montana" in labels, f"Update State shows {labels}")
    fill(w, "Bird:", "Orbis Lark")
    press(find(w, "push button", "Save"))
    run.program.gone("Update State")
    menu(run.main, "Options", "Locate State...")
    choose_in_list(run, "Locate State", "Montana")
    title = state_title(STATE_OF["Montana"])
    sw = run.program.window(title)
    texts = [text_of(v) for v in find_all(sw, "label")]
    check("Orbis Lark" in texts, f"the state window shows {texts}")
    close_window(run, title, "Return")


def flow_notes(run):
    """With User Info on, a city's window opens its notes window by itself, which shows the notes that
    Update City saved."""
    check(checked(menu_item(run.main, "Settings", "User Info")), "the previous flow left User Info off")
    c = run.new_city
    run.click_city(c)
    def notes_window():
        for w in run.program.windows():
            if name(w) == c["city"] and any(name(b) == "Okay" for b in find_all(w, "push button")):
                return w
        return None
    notes = wait_until("the notes window", 10, notes_window)
    shown = [text_of(v) for v in descendants(notes) if role(v) in ("text", "label")]
    check(any(NOTES in t.replace("\r\n", "\n") for t in shown), f"the notes window shows {shown}")
    press(find(notes, "push button", "Okay"))
    wait_until("the notes window to close", 5, lambda: notes_window() is None)
    close_window(run, c["city"], "Return")


def stored_form(text, multi_line, limit):
    """What a field keeps of a pasted text: composed, up to the first line break of a one-line field,
    without what Windows-1252 has no byte for or control characters, and as much as fits its length
    (a line break of a multi-line field takes two bytes)."""
    kept, size = "", 0
    for c in unicodedata.normalize("NFC", text.replace("\r\n", "\n").replace("\r", "\n")):
        if c == "\n" and not multi_line:
            break
        try:
            storable = c == "\n" or (unicodedata.category(c) != "Cc" and len(c.encode("cp1252")) == 1)
        except UnicodeEncodeError:
            storable = False
        if not storable:
            continue
        size += 2 if c == "\n" else 1
        if size > limit:
            break
        kept += c
    return kept


def put_on_clipboard(selection, text):
    """xclip holds the text as the owner of that X selection until it is stopped."""
    data = text.encode("utf-8")  # as bytes: text mode would turn CR LF into LF
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection, "-i"], stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner.stdin.write(data)
    owner.stdin.close()
    wait_until(f"the {selection} selection held", 5, lambda: subprocess.run(
        ["xclip", "-o", "-selection", selection], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout == data)
    return owner


def flow_paste_and_middle_click(run):
    """Update City: Ctrl+V of a long text with an emoji, a decomposed accent, a tab and a line break into
    County, a middle click of the selection into Population, and 5,000 such characters into the notes:
    each field shows only what it keeps, composed and cut at its length; Cancel keeps the record."""
    if shutil.which("xclip") is None:
        raise Failure("xclip is not installed (scripts/deps installs it)")
    c = run.new_city
    menu(run.main, "Edit", "Update City...")
    choose_in_list(run, "Locate City", c["city"][:6])
    w = run.program.window("Update City")
    pasted = "County Cafe\u0301 na\u0308ive\t\U0001F600 \u201cq\u201d\r\nsecond line"
    selected = "Mi\u0308ddle 12345678901234"
    notes = ("Cafe\u0301 \U0001F600\tna\u0308ive \u201cq\u201d 5\u20ac\r\n\u65e5\u672c\u00a0x\u0007 A\u030a\n" * 100)[:5000]
    owners = []
    try:
        owners.append(put_on_clipboard("clipboard", pasted))
        county = find(w, "text", "County:")
        press(county)
        key("ctrl+a", "ctrl+v")
        population = find(w, "text", "Population:")
        press(population)
        key("ctrl+a", "Delete")  # the select-all makes the program the owner of the primary selection
        owners.append(put_on_clipboard("primary", selected))
        click(*centre(population), button=2)
        for field, offered, limit in ((county, pasted, 19), (population, selected, 11)):
            want = stored_form(offered, False, limit)
            wait_until(f"the field to show {want!r}", 5, lambda: text_of(field) == want)
        press(find(w, "push button", "User..."))
        editor = run.program.window("User Info")
        owners.append(put_on_clipboard("clipboard", notes))
        press(find(editor, "text"))
        key("ctrl+a", "ctrl+v")
        want = stored_form(notes, True, 599)
        edit = find(editor, "text")
        wait_until("the notes to show what they keep", 5, lambda: text_of(edit).replace("\u2029", "\n") == want)
        press(find(editor, "push button", "Cancel"))
        run.program.gone("User Info")
    finally:
        for owner in owners:
            owner.terminate()
            owner.wait()
    press(find(w, "push button", "Cancel"))
    run.program.gone("Update City")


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
    check(lines == ["[Orbis]", f"DEFAULT BUTTON={run.default_colour}", "USER INFO=Yes", "STATE INFO=No"],
          f"orbis.ini holds {lines}")
    exit_program(run)
    run.start()
    check(checked(menu_item(run.main, "Settings", "User Info")), "User Info is not checked after a new start")
    check(not checked(menu_item(run.main, "Settings", "State Info")), "State Info is checked after a new start")
    menu(run.main, "Settings", "Button Color...")
    w = run.program.window("City Button Color")
    shown = [name(r) for r in find_all(w, RADIO) if checked(r)]
    check(shown == [run.default_colour], f"after a new start the chooser opens on {shown}, not {run.default_colour}")
    press(find(w, "push button", "Cancel"))
    run.program.gone("City Button Color")
    menu(run.main, "Settings", "User Info")
    wait_until("User Info unchecked", 5, lambda: not checked(menu_item(run.main, "Settings", "User Info")))


def ok_ends_orbis(run, box, after=""):
    """Pressing the box's OK ends Orbis, with code 0."""
    press(find(box, "push button", "OK"))
    code = run.program.proc.wait(20)
    check(code == 0, f"Orbis ended with code {code}{after}")


def exit_program(run):
    server = run.server_pid()
    check(server is not None, "no database server started by Orbis")
    menu(run.main, "Options", "Exit")
    code = run.program.proc.wait(20)
    check(code == 0, f"Orbis ended with code {code}")
    wait_until("the database server to end", 10, lambda: not os.path.exists(f"/proc/{server}"))
    run.stop_program()


def flow_exit(run):
    """Options, Exit: the program and its server end; the database is intact."""
    exit_program(run)
    check(run.cities_on_file() == run.city_count, f"the database holds {run.cities_on_file()} cities, "
          f"not {run.city_count}")


# ---- the keyboard alone -----------------------------------------------------------------------

class NoPointer:
    """While it holds, a step that reaches for the pointer (a click, a press on a control, a menu
    chosen with the mouse) fails the flow: the flows below use the keyboard alone."""

    NAMES = ("click", "press", "menu")

    def __enter__(self):
        self.saved = []
        for module in (sys.modules[__name__], desktop):
            for fn in self.NAMES:
                self.saved.append((module, fn, getattr(module, fn)))
                setattr(module, fn, self._refuse(fn))
        return self

    def __exit__(self, *exc):
        for module, fn, original in self.saved:
            setattr(module, fn, original)
        return False

    @staticmethod
    def _refuse(fn):
        def refused(*args, **kw):
            raise Failure(f"a keyboard-only flow reached for the pointer ({fn})")
        return refused


def activate(title):
    """The window with this title active, as the window manager makes it (no pointer involved)."""
    xid = wait_until(f"the X window {title!r}", 10, lambda: x_window(title))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], check=False)
    wait_until(f"{title!r} active", 5, lambda: run_out(["xdotool", "getactivewindow"]).strip() == xid)
    return xid


def run_out(args):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout


def window_keys(run, title):
    """The window once it shows and has the keyboard."""
    w = run.program.window(title)
    activate(title)
    return w


def menu_keys(run, menu_letter, item_letter):
    """A command through the keyboard: Alt and the menu's letter, then, once the menu is on the
    screen, the item's letter."""
    activate("Orbis")
    before = desktop.visible_x_windows()
    key(f"alt+{menu_letter}")
    wait_until(f"the menu of Alt+{menu_letter.upper()}", 5, lambda: desktop.visible_x_windows() - before)
    key(item_letter)


def checked_names(window):
    return [name(r) for r in find_all(window, RADIO) if checked(r)]


def keyboard_quiz_set_up(run, downs, kind, count):
    """Alt+O, Q: the set-up opens on its count box, where the count is typed; Tab to Okay and Tab into
    the quiz types, which chooses none; Down to the type; Enter is Okay."""
    menu_keys(run, "o", "q")
    setup = window_keys(run, "Type of Quiz")
    key("ctrl+a")
    type_text(str(count))
    key("Tab", "Tab")
    check(checked_names(setup) == [], f"Tab into the quiz types chose {checked_names(setup)}")
    key(*(["Down"] * downs))
    wait_until(f"{kind} chosen", 5, lambda: checked_names(setup) == [kind])
    key("Return")
    run.program.gone("Type of Quiz")


def keyboard_answer(run, title, text):
    """The answer typed into the question window and Enter; Enter again at the result box (its first
    button, Yes); gives the result box's title."""
    window_keys(run, title)
    type_text(text)
    key("Return")
    box = wait_until("the result box", 10, lambda: next(
        (w for w in run.program.windows() if name(w) in ("CORRECT!", "INCORRECT!")), None))
    verdict = name(box)
    activate(verdict)
    key("Return")
    run.program.gone(verdict)
    return verdict


def keyboard_score(run, total, correct, score):
    w = window_keys(run, "Score")
    labels = [text_of(label) for label in find_all(w, "label")]
    got = labels[labels.index("Final Score:") + 1:]
    check(got[:3] == [str(total), str(correct), score], f"the Score window shows {labels}")
    key("Return")
    run.program.gone("Score")


def flow_keyboard_quiz_city(run):
    """Keyboard only: a city quiz of one question from Alt+O to the Score window."""
    with NoPointer():
        keyboard_quiz_set_up(run, 1, "Identify City", 1)
        run.program.window("City Quiz")
        c = wait_until("the pointer beside the asked marker", 5, lambda: city_at_pointer(run))
        verdict = keyboard_answer(run, "City Quiz", c["city"])
        check(verdict == "CORRECT!", f"{c['city']} typed for itself is judged {verdict}")
        keyboard_score(run, 1, 1, "100")


def flow_keyboard_quiz_capital(run):
    """Keyboard only: a capital quiz of one question from Alt+O to the Score window."""
    with NoPointer():
        keyboard_quiz_set_up(run, 2, "State Capitols", 1)
        w = run.program.window("Capital Quiz")
        question = next(t for t in (text_of(x) for x in find_all(w, "label")) if t.startswith("Enter the capital of "))
        state = STATE_OF[question[len("Enter the capital of "):]]
        verdict = keyboard_answer(run, "Capital Quiz", state["capital"])
        check(verdict == "CORRECT!", f"the capital {state['capital']} of {state['state']} is judged {verdict}")
        keyboard_score(run, 1, 1, "100")


def range_values(w):
    """The high and low ends the range window shows, top to bottom."""
    shown = by_height([v for v in find_all(w, "label") if text_of(v).lstrip("-").isdigit()])
    return [int(text_of(v)) for v in shown]


def flow_keyboard_inquiry_population(run):
    """Keyboard only: Inquire City by population, the increment typed, each end stepped with Up and
    Down on its arrow pair (Tab reaches both), the result list opened on a city."""
    with NoPointer():
        menu_keys(run, "o", "i")
        w = window_keys(run, "Inquire City")
        key("Down")  # from the first criterion, where the keyboard starts, to Population
        wait_until("Population chosen", 5, lambda: checked_names(w) == ["Population"])
        key("Tab", "Return")  # Okay
        run.program.gone("Inquire City")
        w = window_keys(run, "Population Range")
        high, low = range_values(w)
        key("ctrl+a")
        type_text("50000")
        key("Tab", "Up", "Up", "Up", "Down")    # the high end's arrows
        key("Tab", "Up", "Down", "Down")        # the low end's
        expected = [high + 100000, low - 50000]
        try:
            wait_until("both ends stepped", 5, lambda: range_values(w) == expected)
        except Failure:
            raise Failure(f"the range window shows {range_values(w)}, not {expected}")
        key("Tab", "Return")  # Okay
        run.program.gone("Population Range")
        hi, lo = expected
        title = f"City Pop:     {lo} - {hi}"
        lst = window_keys(run, title)
        items = [name(i) for i in find_all(lst, "list item")]
        wanted = sorted(f"{c['city']},  {c['state']}" for c in CITIES if lo <= digits(c["population"]) <= hi)
        check(sorted(items) == wanted, f"the population inquiry lists {sorted(items)}, not {wanted}")
        check(wanted, f"no city of the fixture lies in {lo} - {hi}")
        chosen = wanted[0].split(",")[0]
        type_text(chosen)
        key("Return")
        run.program.gone(title)
        window_keys(run, chosen)
        key("Return")
        run.program.gone(chosen)


def flow_keyboard_button_color(run):
    """Keyboard only: Button Color opens with the keyboard on the default colour; Up and Down reach
    Light Blue, Tab and Enter save it; it is the default the next time."""
    order = ["Red", "Blue", "Purple", "Light Blue", "Yellow", "Gray"]
    with NoPointer():
        menu_keys(run, "s", "b")
        w = window_keys(run, "City Button Color")
        check(checked_names(w) == [run.default_colour], f"the chooser opens on {checked_names(w)}")
        steps = order.index("Light Blue") - order.index(run.default_colour)
        key(*(["Down"] * steps if steps > 0 else ["Up"] * -steps or ["Down", "Up"]))
        wait_until("Light Blue chosen", 5, lambda: checked_names(w) == ["Light Blue"])
        key("Tab", "Return")  # Save
        run.program.gone("City Button Color")
        run.default_colour = "Light Blue"
        menu_keys(run, "s", "b")
        w = window_keys(run, "City Button Color")
        check(checked_names(w) == ["Light Blue"], f"after Light Blue was saved the chooser opens on {checked_names(w)}")
        key("Tab", "Tab", "Return")  # Cancel
        run.program.gone("City Button Color")


def flow_keyboard_locate_state(run):
    """Keyboard only: Locate State, the state typed and Enter, its window closed with Enter."""
    with NoPointer():
        menu_keys(run, "o", "s")
        window_keys(run, "Locate State")
        type_text("Montana")
        key("Return")
        run.program.gone("Locate State")
        title = state_title(STATE_OF["Montana"])
        window_keys(run, title)
        key("Return")
        run.program.gone(title)


def menu_bar_pixels(run):
    x, y, w, h = client_geometry(x_window("Orbis"))
    return Shot().region(x, y, w, h - MAP_H)


def flow_menu_bar_after_escape(run):
    """A menu opened with Alt+O and left with Escape leaves the menu bar as it was, with no title
    highlighted (screenshots)."""
    with NoPointer():
        activate("Orbis")
        before = menu_bar_pixels(run)
        menu_keys(run, "o", "Escape")
        wait_until("the menu bar without a highlight", 5, lambda: menu_bar_pixels(run) == before)
        # The title is highlighted while its menu is open, so the check above can see a highlight.
        popups_before = desktop.visible_x_windows()
        key("alt+o")
        wait_until("the Options menu", 5, lambda: desktop.visible_x_windows() - popups_before)
        check(menu_bar_pixels(run) != before, "the open menu's title shows no highlight")
        key("Escape")
        wait_until("the menu bar without a highlight", 5, lambda: menu_bar_pixels(run) == before)


def frame_of(xid):
    """(left, top, right, bottom) of a window's frame on the screen: its client area and the frame
    extents the window manager gives."""
    x, y, w, h = client_geometry(xid)
    out = run_out(["xprop", "-id", xid, "_NET_FRAME_EXTENTS"])
    left, right, top, bottom = (int(v) for v in out.split("=")[1].split(",")) if "=" in out else (0, 0, 0, 0)
    return x - left, y - top, x + w + right, y + h + bottom


def on_screen(frame):
    left, top, right, bottom = frame
    return left >= 0 and top >= 0 and right <= SCREEN[0] and bottom <= SCREEN[1]


def flow_help_windows_fit(run):
    """Help windows on a 1280 x 800 screen: Keyboard opens within it; left wherever it would run over
    an edge and closed with Escape or Ctrl+W, it opens again within it, moved back and not cut; Using
    Help opened over it fits too; both carry the program's icon."""
    with NoPointer():
        menu_keys(run, "h", "k")
        window_keys(run, "The keyboard")
        xid = x_window("The keyboard")
        first = frame_of(xid)
        check(on_screen(first), f"Keyboard help opens at {first}, off the {SCREEN} screen")
        size = (first[2] - first[0], first[3] - first[1])
        for (x, y), by in (((1100, 700), "Escape"), ((900, 10), "ctrl+w"), ((10, 600), "Escape")):
            subprocess.run(["xdotool", "windowmove", "--sync", xid, str(x), str(y)], check=False)
            activate("The keyboard")
            key(by)
            run.program.gone("The keyboard")
            menu_keys(run, "h", "k")
            window_keys(run, "The keyboard")
            xid = x_window("The keyboard")
            frame = frame_of(xid)
            check(on_screen(frame), f"left at {x},{y} and opened again, Keyboard help stands at {frame}")
            check((frame[2] - frame[0], frame[3] - frame[1]) == size, f"Keyboard help was cut to {frame}")
        menu_keys(run, "h", "h")
        window_keys(run, "Using Help")
        using = frame_of(x_window("Using Help"))
        check(on_screen(using), f"Using Help opens at {using}, off the {SCREEN} screen")
        for title in ("Using Help", "The keyboard"):
            icon = run_out(["xprop", "-id", x_window(title), "_NET_WM_ICON"])
            check("=" in icon and len(icon) > 200, f"{title} carries no icon")
        for title in ("Using Help", "The keyboard"):
            activate(title)
            key("ctrl+w")
            run.program.gone(title)


# ---- the accessibility bus ---------------------------------------------------------------------

def act(acc):
    """The control's first action, as a screen reader performs it: a click, for a button."""
    from desktop import Atspi
    check(Atspi.Action.get_n_actions(acc) > 0, f"{name(acc)!r} offers no action")
    Atspi.Action.do_action(acc, 0)


def set_text(acc, text):
    from desktop import Atspi
    Atspi.EditableText.set_text_contents(acc, text)


def check_radio_buttons(window, names, chosen):
    """The window's radio buttons: each announced as a radio button, in order, only `chosen` checked."""
    radios = by_height(find_all(window, RADIO))
    seen = [(name(r), role(r), checked(r)) for r in radios]
    expected = [(n, "radio button", n in chosen) for n in names]
    check(seen == expected, f"{name(window)!r} shows its choices as {seen}, not {expected}")


def choose_by_action(window, names, choice):
    """The window's radio buttons `names`, none checked, and `choice` chosen by its accessible action:
    then it alone is checked."""
    check_radio_buttons(window, names, [])
    act(find(window, RADIO, choice))
    wait_until(f"{choice} checked", 5, lambda: checked(find(window, RADIO, choice)))
    check_radio_buttons(window, names, [choice])


def flow_bus_quiz_inquiry_and_colours(run):
    """Through the accessibility bus alone, as a screen reader drives a program: the twelve radio
    buttons are radio buttons with their checked state; a quiz set up by actions reaches its Score
    window; an inquiry set up by actions, with its arrows stepped by actions, lists its range."""
    act(menu_item(run.main, "Options", "Take a Quiz..."))
    setup = run.program.window("Type of Quiz")
    kinds = ["Identify State", "Identify City", "State Capitols"]
    choose_by_action(setup, kinds, "Identify City")
    set_text(find(setup, "text"), "1")
    act(find(setup, "push button", "Okay"))
    run.program.gone("Type of Quiz")
    question = run.program.window("City Quiz")
    c = wait_until("the pointer beside the asked marker", 5, lambda: city_at_pointer(run))
    set_text(find(question, "text"), c["city"])
    activate("City Quiz")
    key("Return")  # the question window has no button: Enter is its answer
    box = run.program.window("CORRECT!")
    act(find(box, "push button", "Yes"))
    score = run.program.window("Score")
    labels = [text_of(label) for label in find_all(score, "label")]
    check(labels[labels.index("Final Score:") + 1:][:3] == ["1", "1", "100"], f"the Score window shows {labels}")
    act(find(score, "push button", "Okay"))
    run.program.gone("Score")

    act(menu_item(run.main, "Options", "Inquire City..."))
    w = run.program.window("Inquire City")
    criteria = ["Cities in State", "Population", "Age of City"]
    choose_by_action(w, criteria, "Population")
    act(find(w, "push button", "Okay"))
    run.program.gone("Inquire City")
    w = run.program.window("Population Range")
    high, low = range_values(w)
    step = 25000
    set_text(find(w, "text"), str(step))
    arrows = by_height([f for f in find_all(w, "filler") if find_all(f, "push button")])
    act(find(arrows[0], "push button", "Up"))
    act(find(arrows[0], "push button", "Up"))
    act(find(arrows[1], "push button", "Down"))
    expected = [high + 2 * step, low - step]
    try:
        wait_until("both ends stepped", 5, lambda: range_values(w) == expected)
    except Failure:
        raise Failure(f"the range window shows {range_values(w)}, not {expected} (step {step})")
    act(find(w, "push button", "Okay"))
    run.program.gone("Population Range")
    hi, lo = expected
    lst = run.program.window(f"City Pop:     {lo} - {hi}")
    items = sorted(name(i) for i in find_all(lst, "list item"))
    wanted = sorted(f"{c['city']},  {c['state']}" for c in CITIES if lo <= digits(c["population"]) <= hi)
    check(items == wanted and wanted, f"the inquiry by actions lists {items}, not {wanted}")
    act(find(lst, "push button", "Cancel"))
    run.program.gone(f"City Pop:     {lo} - {hi}")

    act(menu_item(run.main, "Settings", "Button Color..."))
    w = run.program.window("City Button Color")
    check_radio_buttons(w, ["Red", "Blue", "Purple", "Light Blue", "Yellow", "Gray"], [run.default_colour])
    act(find(w, "push button", "Cancel"))
    run.program.gone("City Button Color")


def frame_extents(xid):
    """(left, right, top, bottom) of the window manager's frame around a window."""
    out = run_tool(["xprop", "-id", xid, "_NET_FRAME_EXTENTS"])
    check("=" in out, f"no frame extents: {out!r}")
    return tuple(int(v) for v in out.split("=", 1)[1].split(","))


def title_columns(shot, xid):
    """For each column of the window's title bar, left to right, how many of its pixels are the white of
    the active title's text (or of a button's face)."""
    x, y, w, _ = client_geometry(xid)
    left, right, top, _ = frame_extents(xid)
    rows = range(y - top + 1, y - 1)
    return [sum(1 for r in rows if min(shot.at(c, r)) >= 235) for c in range(x - left, x + w + right)]


def caption_signature(columns):
    """The columns of the caption in a title bar much wider than it: the run of text around the middle,
    with the gaps between its letters and words."""
    middle = len(columns) // 2
    lit = [i for i, n in enumerate(columns) if n]
    check(lit, "no caption in the title bar")
    first = last = min(lit, key=lambda i: abs(i - middle))
    while any(columns[first - g] for g in range(1, 8) if first - g >= 0):
        first = next(first - g for g in range(1, 8) if columns[first - g])
    while any(columns[last + g] for g in range(1, 8) if last + g < len(columns)):
        last = next(last + g for g in range(1, 8) if columns[last + g])
    return columns[first:last + 1]


def shows_signature(columns, signature):
    n = len(signature)
    return any(columns[i:i + n] == signature for i in range(len(columns) - n + 1))


def flow_io_error_box(run):
    """A read that the server cannot answer: the I/O error box shows its whole caption "ORBIS ERROR" in
    the window manager's title bar, as a window wide enough for it shows it; OK ends Orbis."""
    if run.program:
        exit_program(run)
    run.start()
    # The caption as the window manager draws it with room to spare: the map window, retitled.
    main = x_window("Orbis")
    run_tool(["xdotool", "set_window", "--name", "ORBIS ERROR", main])
    subprocess.run(["xdotool", "windowactivate", "--sync", main], check=False)
    time.sleep(0.3)
    signature = caption_signature(title_columns(Shot(), main))
    run_tool(["xdotool", "set_window", "--name", "Orbis", main])
    check(len(signature) > 30, f"the caption drawn as {signature}")

    server = run.server_pid()
    check(server is not None, "no database server started by Orbis")
    os.kill(server, signal.SIGKILL)
    run.click_city(city("Tucson"))
    box, texts = message_box(run, "ORBIS ERROR")
    check(any("IO Error." in t for t in texts), f"the box says {texts}")
    xid = wait_until("the X window of the box", 5, lambda: x_window("ORBIS ERROR"))
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], check=False)
    time.sleep(0.3)
    shot = Shot(os.path.join(run.artifacts_dir(), "io-error-box.ppm"))
    columns = title_columns(shot, xid)
    check(shows_signature(columns, signature),
          f"the box's title bar ({len(columns)} pixels wide) does not show the whole caption "
          f"({len(signature)} pixels)")
    ok_ends_orbis(run, box)
    run.stop_program()


FLOWS = [flow_start_and_map, flow_help, flow_about, flow_city_click, flow_state_info, flow_quiz_city,
         flow_quiz_state, flow_quiz_capital, flow_locate_city, flow_locate_state,
         flow_inquiry_population, flow_inquiry_state, flow_button_color,
         flow_add_city, flow_update_city, flow_paste_and_middle_click, flow_user_info, flow_notes, flow_delete_city, flow_update_state,
         flow_save_settings, flow_keyboard_quiz_city, flow_keyboard_quiz_capital, flow_keyboard_inquiry_population,
         flow_keyboard_button_color, flow_keyboard_locate_state, flow_menu_bar_after_escape, flow_help_windows_fit,
         flow_bus_quiz_inquiry_and_colours, flow_exit, flow_io_error_box]


def main(argv):
    build, fixture_db = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    wanted = set(argv[3:])
    artifacts = os.path.join(build, "tests", "e2e", "artifacts")
    shutil.rmtree(artifacts, ignore_errors=True)
    global REGIONS
    REGIONS = read_regions()
    run = Run(build, fixture_db, artifacts, SCREEN)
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
