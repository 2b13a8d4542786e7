#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of Orbis measured from the outside, beside its floor.

On an X server of its own (Xvfb) with a window manager (openbox), it starts, in turn, Orbis (the real
program, which starts its database server and opens a copy of the first database) and the floor: a bare
Qt Widgets program with a menu bar over the map picture (bench_qt_menu_window_probe). Each start is timed
by bench_map_watch from just before its exec until the window manager maps its window, and its peak
resident size is read a while later. Starts are interleaved (the two programs in alternating order), so
that a change in the machine's load falls on both alike.

Every start also writes its start-up marks (see platform/core/StartupTrace.h) to a file of its own; the
summary gives, for both programs, the median time from exec to each mark: where the milliseconds go.

Usage: outside_startup.py [--build DIR] [--pairs N] [--settle-ms N] [--wait-load L] [--stress N]
  --wait-load L  wait (up to 20 minutes) until the 1-minute load average is below L before measuring
  --stress N     run `stress-ng --cpu N` throughout the measurement
  --marks        print every mark of each start as well
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))


class Failure(Exception):
    pass


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def wait_for_quiet(limit):
    end = time.monotonic() + 20 * 60
    while float(loadavg().split()[0]) >= limit:
        if time.monotonic() > end:
            raise Failure(f"the load stayed at or above {limit} for 20 minutes ({loadavg()})")
        time.sleep(15)


class Display:
    """Xvfb on a display number of its own, and openbox on it."""

    def __init__(self):
        self.procs = []
        read_fd, write_fd = os.pipe()
        self.procs.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            number = f.readline().strip()
        if not number:
            self.close()
            raise Failure("Xvfb did not start")
        self.name = ":" + number
        env = dict(os.environ, DISPLAY=self.name)
        self.procs.append(subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))
        end = time.monotonic() + 20
        while True:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
            if "window id" in out:
                break
            if time.monotonic() > end:
                self.close()
                raise Failure("openbox did not start")
            time.sleep(0.05)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


class Bench:
    def __init__(self, args, display):
        self.args = args
        self.bin = os.path.join(args.build, "bin")
        self.root = tempfile.mkdtemp(prefix="orbis-outside-")
        # The programs' sessions where a desktop keeps them: on the runtime directory's memory file
        # system, where the arena that the first program of a session makes costs no disk writes.
        runtime = os.environ.get("XDG_RUNTIME_DIR") or "/dev/shm"
        self.sessions = tempfile.mkdtemp(prefix="orbis-outside-sessions-", dir=runtime)
        self.data = os.path.join(self.root, "data")
        self.config = os.path.join(self.root, "config")
        os.makedirs(self.data)
        os.makedirs(self.config)
        for name in ("orbisdb2.dbd", "orbisdb2.db"):
            shutil.copy(os.path.join(args.build, "data", name), self.data)
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith("ORBIS_") and k not in ("QT_QPA_PLATFORM", "DESKTOP_STARTUP_ID")}
        self.env.update(DISPLAY=display.name, XDG_CONFIG_HOME=self.config)
        self.starts = 0
        for program in ("bench_map_watch", "orbis", "dbserver", "bench_qt_menu_window_probe"):
            if not os.access(os.path.join(self.bin, program), os.X_OK):
                raise Failure(f"{program} is not built in {self.bin}")

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)
        shutil.rmtree(self.sessions, ignore_errors=True)

    def start(self, which):
        """One start: (ms to the mapped window, peak resident KiB, the marks as [(program, what, ms)])."""
        self.starts += 1
        trace = os.path.join(self.root, f"trace-{self.starts}")
        env = dict(self.env, ORBIS_STARTUP_TRACE=trace)
        if which == "orbis":
            # A session of its own for every start: the next start never meets this one's server.
            session = os.path.join(self.sessions, f"session-{self.starts}")
            os.mkdir(session, 0o700)
            env["ORBIS_SESSION_DIR"] = session
            command = ["--title", "Orbis", "--", os.path.join(self.bin, "orbis")]
        else:
            command = ["--title", "Map", "--", os.path.join(self.bin, "bench_qt_menu_window_probe"),
                       os.path.join(SOURCE, "resources", "usa.bmp")]
        watch = [os.path.join(self.bin, "bench_map_watch"), "--settle-ms", str(self.args.settle_ms)] + command
        out = subprocess.run(watch, env=env, cwd=self.data, text=True, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, timeout=120).stdout
        fields = dict(item.split("=", 1) for item in out.split())
        mapped = float(fields.get("mapped_ms", "-1"))
        if mapped < 0:
            raise Failure(f"{which}: no window was mapped ({out.strip()})")
        return mapped, int(fields["peak_kib"]), read_marks(trace)


def read_marks(path):
    lines = []
    with open(path) as f:
        for line in f:
            pid, program, ns, what = line.rstrip("\n").split(" ", 3)
            lines.append((program, what, int(ns)))
    start = next(ns for program, what, ns in lines if program == "watch" and what == "exec")
    # A mark that comes more than once (the server's open, a second window) keeps its first time.
    seen, marks = set(), []
    for program, what, ns in sorted(lines, key=lambda m: m[2]):
        if (program, what) not in seen:
            seen.add((program, what))
            marks.append((program, what, (ns - start) / 1e6))
    return marks


def spread(values):
    values = sorted(values)
    q = statistics.quantiles(values, n=4) if len(values) >= 2 else [values[0]] * 3
    return {"median": statistics.median(values), "min": values[0], "q1": q[0], "q3": q[2], "max": values[-1]}


def mark_table(runs):
    """The median time from exec of each mark, in the order of those medians."""
    times = {}
    for marks in runs:
        for program, what, ms in marks:
            times.setdefault((program, what), []).append(ms)
    rows = sorted(((statistics.median(v), k, len(v)) for k, v in times.items()))
    table, previous = [], 0.0
    for median, (program, what), n in rows:
        table.append((program, what, median, median - previous, n))
        previous = median
    return table


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--pairs", type=int, default=20)
    parser.add_argument("--settle-ms", type=int, default=1500)
    parser.add_argument("--wait-load", type=float)
    parser.add_argument("--stress", type=int, default=0)
    parser.add_argument("--marks", action="store_true")
    args = parser.parse_args(argv)

    if args.wait_load is not None:
        wait_for_quiet(args.wait_load)
    stress = None
    if args.stress > 0:
        if shutil.which("stress-ng") is None:
            raise Failure("stress-ng is not installed")
        stress = subprocess.Popen(["stress-ng", "--cpu", str(args.stress), "--quiet"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        time.sleep(2)
    display = Display()
    bench = None
    try:
        bench = Bench(args, display)
        print(f"cores {os.cpu_count()}; load averages before {loadavg()}"
              + (f"; stress-ng --cpu {args.stress}" if stress else ""))
        # A start of each first, not counted: the page cache and the font cache are then warm for both.
        bench.start("orbis")
        bench.start("floor")
        results = {"orbis": [], "floor": []}
        ratios = []
        for i in range(args.pairs):
            order = ("orbis", "floor") if i % 2 == 0 else ("floor", "orbis")
            pair = {}
            for which in order:
                pair[which] = bench.start(which)
                results[which].append(pair[which])
            ratios.append(pair["orbis"][0] / pair["floor"][0])
        print(f"load averages after {loadavg()}")
    finally:
        if bench:
            bench.close()
        display.close()
        if stress:
            os.killpg(stress.pid, signal.SIGTERM)
            stress.wait()

    print(f"\n{args.pairs} interleaved pairs of starts, time from exec until the window is mapped, and peak "
          f"resident size {args.settle_ms} ms after that:")
    print(f"{'':28} {'median':>8} {'min':>8} {'q1':>8} {'q3':>8} {'max':>8}")
    summary = {}
    for which, label in (("orbis", "Orbis"), ("floor", "Qt window, menu bar, map")):
        t = spread([r[0] for r in results[which]])
        m = spread([r[1] / 1024 for r in results[which]])
        summary[which] = (t, m)
        print(f"{label + ' (ms)':28} " + " ".join(f"{t[k]:8.1f}" for k in ("median", "min", "q1", "q3", "max")))
        print(f"{label + ' (MiB)':28} " + " ".join(f"{m[k]:8.1f}" for k in ("median", "min", "q1", "q3", "max")))
    time_ratio = summary["orbis"][0]["median"] / summary["floor"][0]["median"]
    rss_ratio = summary["orbis"][1]["median"] / summary["floor"][1]["median"]
    print(f"\nOrbis / floor, time to the mapped window: {time_ratio:.2f} by medians, "
          f"{statistics.median(ratios):.2f} the median of the paired ratios (target at most 1.15)")
    print(f"Orbis / floor, peak resident size: {rss_ratio:.2f} by medians (target at most 1.15)")

    for which, label in (("orbis", "Orbis and its server"), ("floor", "Qt floor program")):
        print(f"\nWhere the time goes, {label}: median ms from exec to each mark")
        print(f"  {'program':10} {'mark':28} {'at':>8} {'step':>8}")
        for program, what, at, step, n in mark_table([r[2] for r in results[which]]):
            note = "" if n == len(results[which]) else f"  (in {n} of {len(results[which])} starts)"
            print(f"  {program:10} {what:28} {at:8.2f} {step:8.2f}{note}")
        if args.marks:
            for i, r in enumerate(results[which]):
                print(f"  start {i + 1}: " + ", ".join(f"{p}:{w} {ms:.2f}" for p, w, ms in r[2]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as e:
        print(f"outside_startup: {e}", file=sys.stderr)
        sys.exit(1)
