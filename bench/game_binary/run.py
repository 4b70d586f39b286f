#!/usr/bin/env python3
"""Runs the real game binary on chosen boards and screens and reports what a player's machine would feel.

Boards (drawn back to back on the fixed 1/60 s clock, --frames): the binary starts on a copy of
the assets whose first numbered level is that board, with QUILLOW_FRAME_LOG set so it records
every buffer swap (monotonic time and the CPU time of the whole process, all threads). Each
run is split by frame number into the fly-in (frames 2 to --fly-frames, the board arriving) and
the board at rest (frames after --settle-frames), reported on separate rows, as medians over
the runs:
  first present   time from the runner's spawn to the first buffer swap (wall, load-dependent)
  median / worst  frame time between swaps
  cpu/frame       process CPU (all threads) per drawn frame (load-independent)
  peak RSS        from wait4's rusage
Start-up (level 1, --startup-runs runs of each case, medians): "warm" is a later launch (the
save made and Mesa's shader cache filled by an untimed run before), "first launch" has a fresh
data folder and an empty shader cache (MESA_SHADER_CACHE_DIR pointed at a new folder each run).
Reported: the first present (wall, from the spawn), the process CPU (all threads) spent by then,
the peak RSS of the short run, the heap in use after the first frame's update, and the split of
the start-up by the steps the game logs (checked options and assets, font, save, services,
window, renderer, scene, the first frame's update, its drawing up to the first present), each
the median time from the spawn with the main thread's CPU in the step (its first figure includes
the program's loading). The board runs below use the warm shader cache.
The boards are named by what they are: level 1 as shipped, the largest numbered board (the one
with the most cubes in the numbered level files), the 729-cube board (the 9x9x9 coloured board,
played in plain colours) and a generated 20x20x20 board. The 20x20x20 board's blocks land at
about frame 350, so its run is longer (LONG_BOARDS): fly-in to frame 360, at rest after 420.

Openings (the fixed clock, frames back to back): a script presses a screen's button by name on
the board the case names and keeps the screen open; the frames from the press to --open-frames
after it are the opening (the press, the slide-in, the pictures arriving). Reported as medians
over the runs: the press's own frame, the longest frame of the opening (the goal is one frame
at 60 Hz, 16.7 ms), the process CPU of that longest frame, and the peak RSS with the screen
open. The album is opened by a player who has opened it before and, as its own row, for the
first time (the save then stores that it was opened).

Still screens (the live clock, nothing happening): a script reaches the screen by pressing its
buttons by name and hands the run over to the live clock ("live"); the runner waits for the
present of the script's last frame (a busy machine draws those slower than real time); after
the screen has settled the share of one core the whole process uses (all threads,
/proc/PID/stat utime + stime) is read over --still-seconds and checked against --still-goal.
The path preview (pointer resting on a cube) and the peel view must cost what the plain board
does. The cheapest case is named, and the headline is the costliest screen, never the
cheapest. A reference loop of pure CPU work is timed in the same run, so a slower figure can
be told apart from a busier machine.

--plot FILE.svg also draws the boards' frame-time curves: frame number across, wall ms per frame
up (the median over the runs), one curve per board, the fly-in and at-rest parts shaded and the
16.7 ms line of 60 frames a second; plain SVG text written by this script.
"""
import argparse
import base64
import os
import shutil
import signal
import sqlite3
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LEVELS = os.path.join(ROOT, "assets", "levels")


def reference_ms():
    """A fixed piece of single-threaded work; its wall time rises with the machine's load."""
    t = time.perf_counter()
    x = 0
    for i in range(300000):
        x = (x * 31 + i) % 1000003
    return (time.perf_counter() - t) * 1000.0


def cube_count(line):
    """Cubes of a level line: every cell code that is not empty (-1); a coloured cell is code,colour."""
    fields = line.strip().split("|")
    return sum(1 for c in fields[3:] if c.split(",")[0].strip() not in ("", "-1", "0"))


def plain(line):
    """A coloured level line as a numbered one: the same cells and directions, colours dropped."""
    fields = line.strip().split("|")
    return "|".join(fields[:3] + [c.split(",")[0] for c in fields[3:]])


def largest_in(names):
    best = (0, "", 0, "")
    for name in names:
        with open(os.path.join(LEVELS, name)) as f:
            for i, line in enumerate(f.read().split("\n")):
                if len(line.split("|")) < 4:
                    continue
                n = cube_count(line)
                if n > best[0]:
                    best = (n, name, i + 1, line)
    return best


def board(spec, build):
    """(label, level line or None for the shipped levels)."""
    if spec == "level1":
        return "level 1 (shipped)", None
    if spec == "largest":
        n, name, lineno, line = largest_in(["level-easy.txt", "level-hard.txt"])
        dims = "x".join(line.split("|")[:3])
        return "largest numbered: %s level %d, %s, %d cubes" % (name[:-4], lineno, dims, n), line
    if spec == "729":
        with open(os.path.join(LEVELS, "levelnew-color.txt")) as f:
            for i, line in enumerate(f.read().split("\n")):
                if len(line.split("|")) >= 4 and cube_count(line) == 729:
                    return "729-cube board: levelnew-color line %d, 9x9x9, plain colours" % (i + 1), plain(line)
        raise SystemExit("no 729-cube board in levelnew-color.txt")
    if spec == "20x20x20":
        tmp = tempfile.mkdtemp(prefix="quillow-ladder-")
        subprocess.run([os.path.join(build, "quillow-levels"), "--resources", tmp, "--seed", "7", "ladder"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, "levels.txt")) as f:
            line = f.read().strip().split("\n")[-1]
        shutil.rmtree(tmp)
        return "20x20x20 generated (ladder seed 7), %d cubes" % cube_count(line), line
    raise SystemExit("unknown board " + spec)


# Boards whose fly-in outlasts the default split: (last fly-in frame, first frame at rest, frames).
LONG_BOARDS = {"20x20x20": (360, 420, 600)}


def make_assets(line, work):
    assets = os.path.join(work, "assets")
    if os.path.exists(assets):
        return assets
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    if line is not None:
        # Both numbered sets start with the board, whichever one the scene plays.
        for name in ("level-easy.txt", "level-hard.txt"):
            with open(os.path.join(assets, "levels", name), "w") as f:
                f.write(line + "\n")
    return assets


# The still screens: the board the run plays, the script that reaches the screen (button names
# and taps, times in seconds of the fixed clock) and whether the save must have endless open.
# "live" follows the last line of each script.
SCREENS = [
    ("play, level 1", "level1", [], False),
    ("play, largest numbered board", "largest", [], False),
    # The same board with the pointer resting on a cube (the path preview shown) and peeled
    # once: both must cost what the plain board does.
    ("play, largest, path preview shown", "largest", ["6 move 50% 50%"], False),
    ("play, largest, peel view", "largest", ["6 key p"], False),
    ("home", "level1", ["0.5 press BtnHome"], False),
    ("level complete popup", "level1", ["2.5 tap 50% 50%"], False),
    ("settings popup", "level1", ["0.5 press BtnHome", "1.5 press BtnSetting"], False),
    ("skin shop over level 1", "level1", ["0.5 press BtnSkin"], False),
    ("skin shop over the largest board", "largest", ["0.5 press BtnSkin"], False),
    ("level list", "level1", ["0.5 press BtnHome", "1.5 press BtnLevels"], False),
    ("leaderboard popup (from endless)", "level1",
     ["0.5 press BtnHome", "1.5 press BtnEndless", "4 press BtnLeaderboard"], True),
    ("album over the largest board", "largest", ["0.5 press BtnPuzzle"], True),
    ("endless", "level1", ["0.5 press BtnHome", "1.5 press BtnEndless"], True),
    ("confirm popup (endless restart)", "level1",
     ["0.5 press BtnHome", "1.5 press BtnEndless", "4 press BtnRestart"], True),
]
SETTLE_SECONDS = 8.0

# The openings: the board, the press, whether the screen was opened before (its stored flag).
OPENINGS = [
    ("album over the largest board", "largest", "BtnPuzzle", "FeatureBtn1", True),
    ("album over the largest, first time", "largest", "BtnPuzzle", "FeatureBtn1", False),
]
PRESS_SECONDS = 0.5


def process_cpu(pid):
    """utime + stime of every thread of the process, in seconds, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_log(path, steps=None):
    """The presents (frame, monotonic ns, process cpu ns); `steps` collects the start-up steps by name."""
    presents = []
    if not os.path.exists(path):
        return presents
    with open(path) as f:
        for row in f:
            parts = row.split()
            if len(parts) == 4 and parts[0] == "present":
                presents.append((int(parts[1]), int(parts[2]), int(parts[3])))
            elif len(parts) >= 6 and parts[0] == "step" and steps is not None:
                steps.setdefault(parts[1], (int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5])))
    return presents


# Mesa's shader cache for the runs that start warm; set by main to a folder the first run fills.
SHADER_CACHE = {}


def env_for(log, assets, shader_cache=None):
    env = dict(os.environ, QUILLOW_FRAME_LOG=log, QUILLOW_ASSETS_DIR=assets)
    cache = shader_cache or SHADER_CACHE.get("warm")
    if cache:
        env["MESA_SHADER_CACHE_DIR"] = cache
        env.pop("MESA_SHADER_CACHE_DISABLE", None)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    return env


def frame_figures(presents, first, last):
    """Wall and CPU per frame over the presents of frames first..last (inclusive)."""
    part = [p for p in presents if first <= p[0] <= last]
    if len(part) < 2:
        return float("nan"), float("nan"), float("nan")
    gaps = [(b[1] - a[1]) / 1e6 for a, b in zip(part, part[1:])]
    cpu = (part[-1][2] - part[0][2]) / 1e6 / (len(part) - 1)
    return statistics.median(gaps), max(gaps), cpu


def run_frames(binary, assets, frames, fly, settle, size):
    work = tempfile.mkdtemp(prefix="quillow-run-")
    log = os.path.join(work, "frames.log")
    args = [binary, "--data-dir", os.path.join(work, "data"), "--assets", assets, "--size", size,
            "--frames", str(frames)]
    spawn = time.monotonic_ns()
    proc = subprocess.Popen(args, env=env_for(log, assets), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    presents = read_log(log)
    shutil.rmtree(work)
    if not presents:
        raise SystemExit("%s drew nothing (status %d)" % (binary, status))
    return {
        "gaps": {b[0]: (b[1] - a[1]) / 1e6 for a, b in zip(presents, presents[1:])},
        "first": (presents[0][1] - spawn) / 1e6,
        "fly": frame_figures(presents, 2, fly),
        "rest": frame_figures(presents, settle, frames),
        "rss": usage.ru_maxrss / 1024.0,
    }


STEPS = ["checked", "font", "save", "services", "window", "renderer", "scene", "update", "presented"]


def run_startup(binary, assets, data_dir, shader_cache, size):
    """One launch on level 1 that ends after its second frame: the first present and the steps before it."""
    work = tempfile.mkdtemp(prefix="quillow-start-")
    log = os.path.join(work, "frames.log")
    args = [binary, "--data-dir", data_dir, "--assets", assets, "--size", size, "--frames", "2"]
    spawn = time.monotonic_ns()
    proc = subprocess.Popen(args, env=env_for(log, assets, shader_cache), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    steps = {}
    presents = read_log(log, steps)
    shutil.rmtree(work)
    if not presents:
        raise SystemExit("%s drew nothing (status %d)" % (binary, status))
    return {
        "first": (presents[0][1] - spawn) / 1e6,
        "cpu": presents[0][2] / 1e6,
        "steps": {k: (v[0] - spawn) / 1e6 for k, v in steps.items()},
        "main_cpu": {k: v[2] / 1e6 for k, v in steps.items()},
        "heap": {k: v[3] / 1048576.0 for k, v in steps.items()},
        "rss": usage.ru_maxrss / 1024.0,
    }


def startup_cases(binary, work, runs, size):
    assets = make_assets(None, os.path.join(work, "level1"))
    warm_data = os.path.join(work, "startup-data")
    # The untimed launch that makes the save and fills the warm shader cache.
    run_startup(binary, assets, warm_data, SHADER_CACHE["warm"], size)
    cases = []
    warm = [run_startup(binary, assets, warm_data, SHADER_CACHE["warm"], size) for _ in range(runs)]
    cases.append(("warm", warm))
    cold = []
    for i in range(runs):
        fresh = os.path.join(work, "cold-%d" % i)
        cold.append(run_startup(binary, assets, os.path.join(fresh, "data"), os.path.join(fresh, "mesa"), size))
        shutil.rmtree(fresh)
    cases.append(("first launch", cold))
    print("start-up on level 1, medians of %d runs: first present (wall from the spawn), process CPU by then" % runs)
    print("%-14s %9s %9s %9s %9s  %s" % ("case", "first ms", "cpu ms", "peak MB", "heap MB",
                                         "ms from the spawn at the end of each step (main thread CPU ms in it)"))
    for name, rs in cases:
        med = lambda f: statistics.median(f(r) for r in rs)
        nan = float("nan")
        parts = []
        for i, k in enumerate(STEPS):
            before = STEPS[i - 1] if i else None
            cpu = med(lambda r: r["main_cpu"].get(k, nan) - (r["main_cpu"].get(before, nan) if before else 0.0))
            parts.append("%s %.0f (%.0f)" % (k, med(lambda r: r["steps"].get(k, nan)), cpu))
        # The heap in use after the first frame's update: the game's and the driver's allocations.
        print("%-14s %9.1f %9.1f %9.1f %9.1f  %s" % (name, med(lambda r: r["first"]), med(lambda r: r["cpu"]),
                                                     med(lambda r: r["rss"]), med(lambda r: r["heap"].get("update", nan)),
                                                     "  ".join(parts)))
    return cases


def open_endless(data_dir, binary, assets, size):
    """A save in which endless mode is open: one short run makes the save, then the level moves on."""
    work = tempfile.mkdtemp(prefix="quillow-seed-")
    subprocess.run([binary, "--data-dir", data_dir, "--assets", assets, "--size", size, "--frames", "5"],
                   env=env_for(os.path.join(work, "log"), assets), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    shutil.rmtree(work)
    db = sqlite3.connect(os.path.join(data_dir, "quillow.db"))
    stamp = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime())
    # Levels 1 to 21 cleared: every feature button (levels, skins, album, leaderboard, endless) is open.
    levels = b"\x01" + b"".join(struct.pack("<i", n) for n in list(range(21)) + [30, 70])
    rows = {"CurrentLevel": 20, "UnlockedLevels": base64.b64encode(levels).decode()}
    for key, value in rows.items():
        db.execute("INSERT OR REPLACE INTO prefs (key, value, updated_at) VALUES (?, ?, ?)", (key, value, stamp))
    db.commit()
    db.close()


def run_opening(binary, assets, button, flag, opened, frames, size):
    """The press's frame, the longest frame of the opening, its CPU and the peak RSS."""
    work = tempfile.mkdtemp(prefix="quillow-open-")
    log = os.path.join(work, "frames.log")
    data = os.path.join(work, "data")
    open_endless(data, binary, assets, size)
    if opened:
        db = sqlite3.connect(os.path.join(data, "quillow.db"))
        stamp = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime())
        db.execute("INSERT OR REPLACE INTO prefs (key, value, updated_at) VALUES (?, ?, ?)", (flag, 1, stamp))
        db.commit()
        db.close()
    press = int(round(PRESS_SECONDS * 60))
    script = os.path.join(work, "script.txt")
    with open(script, "w") as f:
        f.write("%.2f press %s\n%.3f quit\n" % (PRESS_SECONDS, button, (press + frames + 1) / 60.0))
    args = [binary, "--data-dir", data, "--assets", assets, "--size", size, "--script", script, "--seed", "7"]
    errors = os.path.join(work, "stderr.txt")
    with open(errors, "w") as err:
        proc = subprocess.Popen(args, env=env_for(log, assets), stdout=subprocess.DEVNULL, stderr=err)
        _, _, usage = os.wait4(proc.pid, 0)
    presents = {p[0]: p for p in read_log(log)}
    with open(errors, errors="replace") as err:
        failed = [l for l in err.read().splitlines() if "press:" in l]
    shutil.rmtree(work)
    if failed or press - 1 not in presents:
        raise SystemExit("the opening script failed: %s" % (failed[0] if failed else "no presents"))
    gaps = [((presents[n][1] - presents[n - 1][1]) / 1e6, (presents[n][2] - presents[n - 1][2]) / 1e6, n)
            for n in range(press, press + frames + 1) if n in presents and n - 1 in presents]
    longest = max(gaps)
    return {"press": gaps[0][0], "longest": longest[0], "cpu": longest[1], "frame": longest[2] - press,
            "rss": usage.ru_maxrss / 1024.0}


def run_still(binary, assets, script_lines, advanced, seconds, size):
    """Share of one core (all threads) on a still screen, and the presents in that window."""
    work = tempfile.mkdtemp(prefix="quillow-still-")
    log = os.path.join(work, "frames.log")
    data = os.path.join(work, "data")
    if advanced:
        open_endless(data, binary, assets, size)
    script = os.path.join(work, "script.txt")
    last = max([float(l.split()[0]) for l in script_lines] + [0.2])
    with open(script, "w") as f:
        f.write("\n".join(script_lines + ["%.2f live" % (last + 0.5)]) + "\n")
    args = [binary, "--data-dir", data, "--assets", assets, "--size", size, "--script", script, "--seed", "7"]
    proc = subprocess.Popen(args, env=env_for(log, assets), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # The script draws every frame of its fixed clock, slower than real time on a busy machine:
    # the handover is the present of its last scripted frame. The screen then has
    # SETTLE_SECONDS of the live clock to finish its show and idle animations.
    handover = int(round((last + 0.5) * 60))
    deadline = time.monotonic() + 300
    while not any(p[0] >= handover for p in read_log(log)):
        if proc.poll() is not None or time.monotonic() > deadline:
            proc.kill()
            raise SystemExit("the script of a still screen never reached frame %d" % handover)
        time.sleep(0.2)
    time.sleep(SETTLE_SECONDS)
    cpu0, t0 = process_cpu(proc.pid), time.monotonic_ns()
    time.sleep(seconds)
    cpu1, t1 = process_cpu(proc.pid), time.monotonic_ns()
    proc.send_signal(signal.SIGTERM)
    _, err = proc.communicate()
    presents = read_log(log)
    shutil.rmtree(work)
    failed = [l for l in err.decode(errors="replace").splitlines() if "press:" in l]
    return {
        "share": (cpu1 - cpu0) / ((t1 - t0) / 1e9) * 100.0,
        "presents": sum(1 for p in presents if t0 <= p[1] <= t1),
        "failed": failed[0] if failed else None,
    }


PLOT_COLOURS = ["#3b6fd8", "#e07b39", "#3a9b5c", "#b7429a", "#8a6d3b", "#444444"]


def plot_svg(path, curves, fly, settle, frames, note):
    """The frame-time curves (frame number, wall ms per frame: the median over the runs) as plain SVG."""
    left, right, top, pw, ph = 64, 36, 56, 800, 340
    width, height = left + pw + right, top + ph + 48 + 18 * len(curves)
    values = sorted(v for _, c in curves for v in c.values())
    # The scale follows the bulk of the frames; the few slower ones are drawn at the top edge.
    ymax = max(20.0, values[int(0.98 * (len(values) - 1))] * 1.25) if values else 20.0
    step = next(s for s in (1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000) if ymax / s <= 8)
    ymax = step * (int(ymax / step) + 1)
    x = lambda f: left + pw * (f - 1) / max(1, frames - 1)
    y = lambda ms: top + ph * (1.0 - min(ms, ymax) / ymax)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="sans-serif" font-size="12">' % (width, height, width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="22" font-size="15" font-weight="bold">Wall time per frame (median of the runs)</text>' % left,
           '<text x="%d" y="40" fill="#555555">%s</text>' % (left, note.replace("&", "&amp;").replace("<", "&lt;"))]
    # The fly-in (frames 2 to fly) and the board at rest (after settle) shaded apart.
    out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="#f3f0e6"/>' % (x(2), top, x(fly) - x(2), ph))
    out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="#e9f1ea"/>' % (x(settle), top, x(frames) - x(settle), ph))
    out.append('<text x="%.1f" y="%d" fill="#7a6a3a">fly-in</text>' % (x(2) + 4, top + 14))
    out.append('<text x="%.1f" y="%d" fill="#3f6f48">at rest</text>' % (x(settle) + 4, top + 14))
    for v in range(0, int(ymax) + 1, step):
        out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#dddddd"/>' % (left, left + pw, y(v), y(v)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%d</text>' % (left - 6, y(v) + 4, v))
    for f in range(0, frames + 1, 60):
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(max(f, 1)), top + ph + 16, f))
    out.append('<text x="%d" y="%d" text-anchor="middle">frame</text>' % (left + pw // 2, top + ph + 32))
    out.append('<text x="16" y="%d" transform="rotate(-90 16 %d)" text-anchor="middle">ms</text>' %
               (top + ph // 2, top + ph // 2))
    out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#cc3333" stroke-dasharray="6 4"/>' %
               (left, left + pw, y(1000.0 / 60), y(1000.0 / 60)))
    out.append('<text x="%d" y="%.1f" fill="#cc3333">16.7</text>' % (left + pw + 3, y(1000.0 / 60) + 4))
    for i, (label, curve) in enumerate(curves):
        colour = PLOT_COLOURS[i % len(PLOT_COLOURS)]
        points = " ".join("%.1f,%.1f" % (x(f), y(ms)) for f, ms in sorted(curve.items()))
        out.append('<polyline fill="none" stroke="%s" stroke-width="1.5" points="%s"/>' % (colour, points))
        ly = top + ph + 52 + 18 * i
        out.append('<line x1="%d" x2="%d" y1="%d" y2="%d" stroke="%s" stroke-width="3"/>' % (left, left + 24, ly - 4, ly - 4, colour))
        out.append('<text x="%d" y="%d">%s</text>' % (left + 32, ly, label.replace("&", "&amp;").replace("<", "&lt;")))
    out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#888888"/>' % (left, top, pw, ph))
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder with quillow")
    ap.add_argument("--binary", help="game binary (default: BUILD/quillow)")
    ap.add_argument("--boards", default="level1,largest,729,20x20x20", help="level1, largest, 729, 20x20x20 (empty: none)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--startup-runs", type=int, default=5, help="runs of each start-up case (0 skips them)")
    ap.add_argument("--frames", type=int, default=360, help="frames drawn per board run")
    ap.add_argument("--fly-frames", type=int, default=90, help="the fly-in: frames 2 to this one")
    ap.add_argument("--same-split", action="store_true",
                    help="split every board at --fly-frames/--settle-frames, the 20x20x20 one too")
    ap.add_argument("--settle-frames", type=int, default=180, help="the board at rest: frames after this one")
    ap.add_argument("--open-frames", type=int, default=60,
                    help="frames after the press that make an opening (0 skips the openings)")
    ap.add_argument("--openings", default="", help="comma-separated substrings picking openings (default: all)")
    ap.add_argument("--still-seconds", type=float, default=10.0, help="0 skips the still screens")
    ap.add_argument("--still-goal", type=float, default=2.0, help="%% of one core a still screen may use")
    ap.add_argument("--screens", default="", help="comma-separated substrings picking still screens (default: all)")
    ap.add_argument("--size", default="540x960")
    ap.add_argument("--plot", metavar="FILE.svg", help="also draw the boards' frame-time curves as SVG")
    opts = ap.parse_args()
    binary = opts.binary or os.path.join(opts.build, "quillow")

    print("nproc %d, load average %.1f %.1f %.1f" % ((os.cpu_count() or 0,) + os.getloadavg()))
    print("binary %s at %s; %d runs of %d frames per board" % (binary, opts.size, opts.runs, opts.frames))
    ref = [reference_ms()]
    work = tempfile.mkdtemp(prefix="quillow-bench-")
    SHADER_CACHE["warm"] = os.path.join(work, "mesa-warm")
    curves = []
    try:
        if opts.startup_runs > 0:
            startup_cases(binary, work, max(3, opts.startup_runs), opts.size)
            ref.append(reference_ms())
        else:
            # The board runs start with a warm shader cache all the same.
            run_startup(binary, make_assets(None, os.path.join(work, "level1")), os.path.join(work, "prime"),
                        SHADER_CACHE["warm"], opts.size)
        specs = [s for s in opts.boards.split(",") if s]
        if specs:
            print("%-16s %10s %10s %10s %10s %9s  board" %
                  ("case", "first ms", "median ms", "worst ms", "cpu/frame", "peak MB"))
        for spec in specs:
            label, line = board(spec, opts.build)
            assets = make_assets(line, os.path.join(work, spec))
            fly, settle, frames = opts.fly_frames, opts.settle_frames, opts.frames
            if spec in LONG_BOARDS and not opts.same_split:
                fly, settle, frames = LONG_BOARDS[spec]
                frames = max(frames, opts.frames)
            runs = [run_frames(binary, assets, frames, fly, settle, opts.size)
                    for _ in range(opts.runs)]
            ref.append(reference_ms())
            med = lambda f: statistics.median(f(r) for r in runs)
            frames_seen = sorted(set().union(*(r["gaps"] for r in runs)))
            curves.append(("%s: %s" % (spec, label),
                           {f: statistics.median(r["gaps"][f] for r in runs if f in r["gaps"]) for f in frames_seen}))
            for part, name in (("fly", "fly-in"), ("rest", "at rest")):
                print("%-16s %10.1f %10.2f %10.2f %10.2f %9.1f  %s" %
                      (spec + " " + name, med(lambda r: r["first"]), med(lambda r: r[part][0]),
                       med(lambda r: r[part][1]), med(lambda r: r[part][2]), med(lambda r: r["rss"]), label))
        if opts.plot and curves:
            note = "%s at %s, %d run(s) of %d frames per board, %s, nproc %d, load average %.1f" % (
                os.path.basename(binary), opts.size, opts.runs, opts.frames,
                time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), os.cpu_count() or 0, os.getloadavg()[0])
            plot_svg(opts.plot, curves, opts.fly_frames, opts.settle_frames,
                     max([opts.frames] + [max(c) for _, c in curves if c]), note)
            print("frame-time curves written to %s" % opts.plot)
        if opts.open_frames > 0:
            picks = [p for p in opts.openings.split(",") if p]
            chosen = [o for o in OPENINGS if not picks or any(p in o[0] for p in picks)]
            if chosen:
                print("openings: frames from the press to %d after it, fixed clock; goal: longest <= 16.7 ms" %
                      opts.open_frames)
                print("  %-36s %9s %10s %9s %10s %9s" % ("case", "press ms", "longest ms", "at frame", "cpu ms", "peak MB"))
            for name, spec, button, flag, opened in chosen:
                assets = make_assets(board(spec, opts.build)[1], os.path.join(work, spec))
                runs = [run_opening(binary, assets, button, flag, opened, opts.open_frames, opts.size)
                        for _ in range(opts.runs)]
                ref.append(reference_ms())
                med = lambda k: statistics.median(r[k] for r in runs)
                print("  %-36s %9.1f %10.1f %9d %10.1f %9.1f  %s" %
                      (name, med("press"), med("longest"), int(med("frame")), med("cpu"), med("rss"),
                       "ok" if med("longest") <= 16.7 else "OVER GOAL"))
        if opts.still_seconds > 0:
            picks = [p for p in opts.screens.split(",") if p]
            chosen = [s for s in SCREENS if not picks or any(p in s[0] for p in picks)]
            print("still screens: %% of one core (all threads) over %.0f s, %.0f s after the script hands over; goal < %.1f%%" %
                  (opts.still_seconds, SETTLE_SECONDS, opts.still_goal))
            results = []
            for name, spec, lines, advanced in chosen:
                assets = make_assets(board(spec, opts.build)[1], os.path.join(work, spec))
                r = run_still(binary, assets, lines, advanced, opts.still_seconds, opts.size)
                ref.append(reference_ms())
                ok = r["share"] < opts.still_goal and not r["failed"]
                print("  %-36s %7.2f%%  %4d presents  %s%s" %
                      (name, r["share"], r["presents"], "ok" if ok else "OVER GOAL",
                       "  (" + r["failed"] + ")" if r["failed"] else ""))
                results.append((r["share"], name, ok))
            if results:
                worst, cheapest = max(results), min(results)
                print("still screens: worst %.2f%% (%s); cheapest %.2f%% (%s, never the headline); %d of %d within goal" %
                      (worst[0], worst[1], cheapest[0], cheapest[1], sum(1 for r in results if r[2]), len(results)))
    finally:
        shutil.rmtree(work)
    # Wall figures above scale with this when the machine is busy; CPU per frame does not.
    print("reference loop: median %.1f ms (min %.1f, max %.1f) over the run" %
          (statistics.median(ref), min(ref), max(ref)))


if __name__ == "__main__":
    sys.exit(main())
