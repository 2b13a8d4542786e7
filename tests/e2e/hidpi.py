# SPDX-License-Identifier: GPL-3.0-or-later
"""High-density screens: the real Orbis on an X display whose resources say Xft.dpi: 192, as a desktop
of a high-density screen sets them, against the same steps at Xft.dpi: 96. Qt shows the program at
twice its size there with no setting of Orbis's own, so the map is 1280 x 800 screen pixels; clicks on
markers, the state fill, the quiz pointer and the places of the information windows all work in the
program's own (device-independent) pixels, and the display-size refusal is judged on the screen as the
program sees it: a screen too small once halved is refused.

Usage: hidpi.py BUILD FIXTURE_DB_DIR. On a failure the screen and the program's output are kept in
BUILD/tests/e2e/artifacts/hidpi."""

import os
import shutil
import sys
import traceback

import desktop
import suite
from desktop import (Failure, Program, Shot, client_geometry, find, find_all, pointer, press, text_of, wait_until,
                     x_window)
from suite import MAP_H, MAP_W, MARKER, STATE_OF, check, city

# The resolution that Qt shows at one screen pixel per pixel of the program.
BASE_DPI = 96
# The screen of each scale: room for the map window and the windows it places, in the program's pixels.
SCREEN = (1024, 768)
# Qt's own settings of the scale, which only the screen's resolution may decide here.
QT_SCALING = ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
              "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI")
LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "desktop", "orbis")
# Where the information windows of cities in the left part of the map stand (their frames' top left).
MOVED_TO = (350, 24)


class ScaledRun(suite.Run):
    """The suite's session of Orbis on a screen of `screen` X pixels whose Xft.dpi is `scale` times the
    base resolution, set on the display before Orbis starts."""

    def __init__(self, build, fixture_db, artifacts, screen, scale):
        super().__init__(build, fixture_db, artifacts, screen)
        self.fixture_db = fixture_db
        self.scale = scale
        try:
            desktop.run(["xrdb", "-merge", "-"], input=f"Xft.dpi: {BASE_DPI * scale}\n")
        except Failure:
            self.close()
            raise

    def env(self):
        # Through the launcher as a user starts it, with its own choice of display platform, so that a
        # scale of its own would show here; its data directory gets the suite's database.
        env = super().env()
        del env["QT_QPA_PLATFORM"]
        env.update(XDG_DATA_HOME=self.tmp, ORBIS_PROGRAM_DIR=os.path.join(self.build, "bin"),
                   ORBIS_FIRST_DATABASE_DIR=self.fixture_db)
        for variable in QT_SCALING:
            env.pop(variable, None)
        return env

    def launch(self):
        """Starts Orbis and gives the first of its windows to show: the About window or the refusal."""
        self.starts += 1
        self.program = Program([LAUNCHER], self.tmp, self.env(), os.path.join(self.tmp, f"orbis-{self.starts}.log"))
        first = wait_until("Orbis's first window", 30, lambda: next(
            (t for t in self.program.window_titles() if t in ("About Orbis", "--ERROR--")), None))
        window = self.program.window(first)
        measure_extent_scale(window, first)
        return first, window

    def start(self):
        first, about = self.launch()
        check(first == "About Orbis", f"Orbis opened {first!r} at scale {self.scale}")
        self.main = self.program.window("Orbis")
        self.about_frame = frame("About Orbis")
        press(find(about, "push button", "Okay"))
        self.program.gone("About Orbis")
        x, y, w, h = client_geometry(x_window("Orbis"))
        self.client_origin, self.client_size = (x, y), (w, h)
        self.map_origin = (x, y + h - MAP_H * self.scale)

    def screen_point(self, mx, my):
        return self.map_origin[0] + mx * self.scale, self.map_origin[1] + my * self.scale

    def map_image(self, shot=None, box=(0, 0, MAP_W, MAP_H)):
        """The map, or its box (left, top, right, bottom), in the program's pixels, row by row: the top
        left X pixel of each scale x scale block. A block whose pixels differ (the map not drawn at a
        whole multiple, or shifted) fails."""
        shot = shot or Shot()
        s = self.scale
        ox, oy = self.map_origin
        left, top, right, bottom = box
        step = 3 * s
        image = []
        for y in range(top, bottom):
            start = ox + left * s
            rows = [shot.pixels[((oy + y * s + j) * shot.width + start) * 3:][:(right - left) * step] for j in range(s)]
            first = rows[0]
            # Every row of the block as its top row, and every column as its left column.
            same = all(row == first for row in rows) and all(
                first[c::step] == first[3 * k + c::step] for k in range(1, s) for c in range(3))
            if not same:
                raise Failure(f"the map's row {y} is not drawn in {s} x {s} blocks on the screen")
            image.extend(zip(first[0::step], first[1::step], first[2::step]))
        return image

    def marker(self, shot, c):
        return self.map_image(shot, (c["x"], c["y"], c["x"] + MARKER, c["y"] + MARKER))


def measure_extent_scale(window, title):
    """Sets how many X pixels the accessibility bus's extents count for, from a window's width both ways."""
    e = window.get_extents(desktop.Atspi.CoordType.SCREEN)
    width = client_geometry(wait_until(f"the X window {title!r}", 5, lambda: x_window(title)))[2]
    check(e.width > 0, f"the window {title!r} has no extents")
    desktop.EXTENT_SCALE = max(1, round(width / e.width))


def frame(title):
    """The window's frame on the screen (left, top, right, bottom) and its client area's size, in X
    pixels."""
    xid = wait_until(f"the X window {title!r}", 5, lambda: x_window(title))
    x, y, w, h = client_geometry(xid)
    out = desktop.run(["xprop", "-id", xid, "_NET_FRAME_EXTENTS"])
    left, right, top, bottom = (int(v) for v in out.split("=", 1)[1].split(","))
    return (x - left, y - top, x + w + right, y + h + bottom), (w, h)


def in_program_pixels(run, outer, size):
    """A window's place from the map window's client area, which a template's place is counted from
    (the window manager's frame around it keeps its size in X pixels), and its client area's size, in
    the program's pixels."""
    ox, oy = run.client_origin
    return ((outer[0] - ox) / run.scale, (outer[1] - oy) / run.scale), (size[0] / run.scale, size[1] / run.scale)


def close(run, title):
    suite.close_window(run, title, "Return")


# ---- what each scale shows -----------------------------------------------------------------------

def observe(run):
    """The same steps at either scale; gives what was seen, in the program's pixels where they must
    agree across scales, after the checks that hold at every scale."""
    s = run.scale
    seen = {}
    run.start()
    seen["client"] = run.client_size
    check(run.client_size[0] == 640 * s, f"the map window's client area is {run.client_size[0]} wide, not {640 * s}")
    seen["map"] = before = run.map_image()

    # A click on a marker opens its city's window; one for the left part of the map stands at its place
    # beside the map, one for the right part where its template puts it.
    seen["About Orbis"] = in_program_pixels(run, *run.about_frame)
    for c in (city("Tucson"), city("Boston")):
        run.click_city(c)
        run.program.window(c["city"])
        outer, size = frame(c["city"])
        seen[c["city"]] = in_program_pixels(run, outer, size)
        if c["x"] < 300:
            check(outer[:2] == (MOVED_TO[0] * s, MOVED_TO[1] * s),
                  f"{c['city']}'s window stands at {outer[:2]}, not at {MOVED_TO} times {s}")
        close(run, c["city"])

    # The quiz puts the pointer just past the asked marker's lower right corner and keeps its question
    # window off the marker.
    suite.set_up_quiz(run, "Identify City", 1)
    run.program.window("City Quiz")
    c = wait_until("the pointer beside the asked marker", 5, lambda: city_beside_pointer(run))
    normal = [before[(c["y"] + j) * MAP_W + c["x"] + i] for j in range(MARKER) for i in range(MARKER)]
    check(run.marker(Shot(), c) != normal, f"the asked marker of {c['city']} is not highlighted")
    (left, top, right, bottom), _ = frame("City Quiz")
    mx, my = run.screen_point(c["x"], c["y"])
    span = (MARKER + 1) * s
    covers = mx < right and left < mx + span and my < bottom and top < my + span
    check(not covers, f"the question window {left},{top} to {right},{bottom} covers {c['city']}'s marker at {mx},{my}")
    title, box, texts = suite.answer(run, "City Quiz", c["city"])
    check(title == "CORRECT!", f"{c['city']} at the pointer is judged {title}: {texts}")
    suite.next_question(run, box, True)
    suite.check_score(run, 1, 1, "100")
    wait_until("the map as it was after the quiz", 5, lambda: run.map_image() == before)

    # With State Info on, a click on a marker paints the city's state over, exactly its pixels.
    suite.menu(run.main, "Settings", "State Info")
    c = city("Billings")
    state = STATE_OF[c["state"]]
    run.click_city(c)
    title = suite.state_title(state)
    run.program.window(title)
    outer, _ = frame(title)
    check(outer[:2] == (MOVED_TO[0] * s, MOVED_TO[1] * s),
          f"the state window stands at {outer[:2]}, not at {MOVED_TO} times {s}")
    # The state window covers the map from its frame on; left of it, the state is painted over and
    # the rest is as it was, but for the capital's highlighted marker.
    left = MOVED_TO[0] - 10
    during = run.map_image(box=(0, 0, left, MAP_H))
    number = int(state["stateno"])
    capital = city(state["capital"])
    inside = painted = 0
    strays = []
    for i, p in enumerate(during):
        x, y = i % left, i // left
        was = before[y * MAP_W + x]
        if suite.REGIONS[y * MAP_W + x] == number:
            inside += 1
            painted += p != was
        elif p != was and not (capital["x"] <= x < capital["x"] + MARKER and capital["y"] <= y < capital["y"] + MARKER):
            strays.append((x, y))
    check(painted > inside // 3, f"{state['state']} is not painted over: {painted} of its {inside} pixels")
    check(not strays, f"{len(strays)} pixels outside {state['state']} changed, the first at {strays[:3]}")
    seen["fill"] = during
    close(run, title)
    suite.exit_program(run)
    return seen


def city_beside_pointer(run):
    """The city whose marker's lower right corner the pointer rests just past. The program's pixels
    on the screen start where its windows do, which at scale 2 may fall between two X pixels (the
    window manager's frame is an odd number of X pixels), so there the pointer may be one X pixel off."""
    px, py = pointer()
    slack = run.scale - 1
    for c in suite.CITIES:
        x, y = run.screen_point(c["x"] + MARKER, c["y"] + MARKER)
        if abs(px - x) <= slack and abs(py - y) <= slack:
            return c
    return None


def compare(base, scaled, scale):
    """What the scaled screen shows is the base screen's at `scale` times its size."""
    check(scaled["client"] == (base["client"][0] * scale, base["client"][1] * scale),
          f"the map window's client area is {scaled['client']} at scale {scale}, {base['client']} at 1")
    check(scaled["map"] == base["map"], "the map at scale 2 is not the map at scale 1 at twice its size")
    # Every window keeps its size; those not moved keep their place from the map window's client area
    # (Tucson's screen place is checked at each scale).
    for title in ("About Orbis", "Tucson", "Boston"):
        (bx, by), bsize = base[title]
        (sx, sy), ssize = scaled[title]
        check(ssize == bsize, f"{title}'s window is {ssize} at scale {scale}, {bsize} at 1")
        check(title == "Tucson" or (abs(sx - bx) <= 1 and abs(sy - by) <= 1),
              f"{title}'s window stands at {sx},{sy} from the map window at scale {scale}, at {bx},{by} at 1")
    check(scaled["fill"] == base["fill"], "the state fill at scale 2 differs from the fill at scale 1")


# ---- the display-size refusal ----------------------------------------------------------------------

# (X screen, scale, refused): the map needs 640 x 480 of the program's pixels.
REFUSAL_CASES = [
    ((1280, 900), 1, False),
    ((1280, 900), 2, True),   # 640 x 450 once halved
    ((1278, 960), 2, True),   # 639 x 480
    ((1280, 960), 2, False),  # 640 x 480
]


def check_refusal(build, fixture_db, artifacts, screen, scale, refused):
    run = ScaledRun(build, fixture_db, artifacts, screen, scale)
    try:
        first, window = run.launch()
        what = f"a screen of {screen[0]} x {screen[1]} at scale {scale}"
        check((first == "--ERROR--") == refused, f"on {what} Orbis opened {first!r}")
        if refused:
            texts = [text_of(v) for v in find_all(window, "label") if text_of(v)]
            check(any(t.startswith("Orbis will not function correctly with") for t in texts),
                  f"the refusal on {what} says {texts}")
            suite.ok_ends_orbis(run, window, " after the refusal")
        run.stop_program()
    except Exception:
        run.keep_artifacts(f"refusal-{screen[0]}x{screen[1]}-{scale}")
        raise
    finally:
        run.close()


def main(argv):
    build, fixture_db = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    artifacts = os.path.join(build, "tests", "e2e", "artifacts", "hidpi")
    shutil.rmtree(artifacts, ignore_errors=True)
    suite.REGIONS = suite.read_regions()
    try:
        seen = {}
        for scale in (1, 2):
            run = ScaledRun(build, fixture_db, artifacts, (SCREEN[0] * scale, SCREEN[1] * scale), scale)
            try:
                seen[scale] = observe(run)
            except Exception:
                run.keep_artifacts(f"scale-{scale}")
                raise
            finally:
                run.close()
            w, h = seen[scale]["client"]
            print(f"ok scale {scale}: the map window's client area is {w} x {h} X pixels, "
                  f"the map {w} x {MAP_H * scale}", flush=True)
        compare(seen[1], seen[2], 2)
        print("ok scale 2 shows scale 1 at twice its size", flush=True)
        for screen, scale, refused in REFUSAL_CASES:
            check_refusal(build, fixture_db, artifacts, screen, scale, refused)
            print(f"ok {screen[0]} x {screen[1]} at scale {scale} {'refused' if refused else 'accepted'}", flush=True)
    except Exception as e:  # noqa: BLE001 - every failure ends the run with its reason
        print(f"FAILED: {e}")
        traceback.print_exc()
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
