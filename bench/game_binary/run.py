#!/usr/bin/env python3
"""Runs the real game binary on chosen boards and reports what a player's machine would feel.

For each board the binary starts on a copy of the assets whose first numbered level is that
board, with QUILLOW_FRAME_LOG set so it records every buffer swap (monotonic time and the CPU
time of the whole process, all threads). Reported per board, as medians over the runs:
  first present   time from the runner's spawn to the first buffer swap (wall, load-dependent)
  median / worst  frame time between swaps while the binary draws back to back (--frames)
  cpu/frame       process CPU (all threads) per drawn frame (load-independent)
  peak RSS        from wait4's rusage
The "still" case runs level 1 on the live clock with nothing happening and reports the share
of one core the process used once the level has settled (from /proc/PID/stat). A reference loop of pure CPU work is timed in the same run, so
a slower figure can be told apart from a busier machine.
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
ROOT = os.path.dirname(os.path.dirname(HERE))


def reference_ms():
    """A fixed piece of single-threaded work; its wall time rises with the machine's load."""
    t = time.perf_counter()
    x = 0
    for i in range(300000):
        x = (x * 31 + i) % 1000003
    return (time.perf_counter() - t) * 1000.0


def board_line(spec, build):
    if spec == "level1":
        return None  # the shipped first level as it is
    if spec == "largest":
        with open(os.path.join(ROOT, "assets", "levels", "level-hard.txt")) as f:
            return f.read().split("\n")[295]  # line 296: 9x9x9, the largest shipped board
    if spec == "20x20x20":
        tmp = tempfile.mkdtemp(prefix="quillow-ladder-")
        subprocess.run([os.path.join(build, "quillow-levels"), "--resources", tmp, "--seed", "7", "ladder"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, "levels.txt")) as f:
            line = f.read().strip().split("\n")[-1]
        shutil.rmtree(tmp)
        return line
    raise SystemExit("unknown board " + spec)


def make_assets(line, work):
    assets = os.path.join(work, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    if line is not None:
        # Both numbered sets start with the board, whichever one the scene plays.
        for name in ("level-easy.txt", "level-hard.txt"):
            with open(os.path.join(assets, "levels", name), "w") as f:
                f.write(line + "\n")
    return assets


SETTLE_SECONDS = 4.0


def process_cpu(pid):
    """utime + stime of every thread of the process, in seconds, from /proc."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_log(path):
    presents = []
    with open(path) as f:
        for row in f:
            parts = row.split()
            if len(parts) == 4 and parts[0] == "present":
                presents.append((int(parts[2]), int(parts[3])))
    return presents


def run_once(binary, assets, frames, seconds, size):
    work = tempfile.mkdtemp(prefix="quillow-run-")
    log = os.path.join(work, "frames.log")
    env = dict(os.environ, QUILLOW_FRAME_LOG=log, QUILLOW_ASSETS_DIR=assets)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    args = [binary, "--data-dir", os.path.join(work, "data"), "--assets", assets, "--size", size]
    if frames:
        args += ["--frames", str(frames)]
    spawn = time.monotonic_ns()
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window_cpu = None
    if not frames:
        # The window starts once the level has flown in and settled, so start-up is left out.
        time.sleep(SETTLE_SECONDS)
        cpu0, t0 = process_cpu(proc.pid), time.monotonic_ns()
        time.sleep(seconds)
        cpu1, t1 = process_cpu(proc.pid), time.monotonic_ns()
        window_cpu = (cpu1 - cpu0, t0, t1)
        proc.send_signal(signal.SIGTERM)
    _, status, usage = os.wait4(proc.pid, 0)
    presents = read_log(log)
    shutil.rmtree(work)
    if not presents:
        raise SystemExit("%s drew nothing (status %d)" % (binary, status))
    gaps = [(b[0] - a[0]) / 1e6 for a, b in zip(presents, presents[1:])]
    drawn = len(presents) - 1
    return {
        "first": (presents[0][0] - spawn) / 1e6,
        "median": statistics.median(gaps) if gaps else float("nan"),
        "worst": max(gaps) if gaps else float("nan"),
        "cpu_frame": (presents[-1][1] - presents[0][1]) / 1e6 / drawn if drawn else float("nan"),
        "rss": usage.ru_maxrss / 1024.0,
        "cpu_share": window_cpu[0] / seconds * 100.0 if window_cpu else None,
        "window_presents": sum(1 for p in presents if window_cpu and window_cpu[1] <= p[0] <= window_cpu[2]),
        "presents": len(presents),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"), help="build folder with quillow")
    ap.add_argument("--binary", help="game binary (default: BUILD/quillow)")
    ap.add_argument("--boards", default="largest,20x20x20,level1", help="largest, 20x20x20, level1")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--frames", type=int, default=240, help="frames drawn per run (fly-in included)")
    ap.add_argument("--still-seconds", type=float, default=10.0, help="0 skips the still-screen case")
    ap.add_argument("--size", default="540x960")
    opts = ap.parse_args()
    binary = opts.binary or os.path.join(opts.build, "quillow")

    print("nproc %d, load average %.1f %.1f %.1f" % ((os.cpu_count() or 0,) + os.getloadavg()))
    print("binary %s, %d runs of %d frames at %s" % (binary, opts.runs, opts.frames, opts.size))
    ref = [reference_ms()]
    print("%-10s %12s %12s %12s %12s %10s" % ("board", "first ms", "median ms", "worst ms", "cpu/frame", "peak MB"))
    work = tempfile.mkdtemp(prefix="quillow-bench-")
    try:
        for spec in opts.boards.split(","):
            assets = make_assets(board_line(spec, opts.build), os.path.join(work, spec))
            runs = [run_once(binary, assets, opts.frames, 0, opts.size) for _ in range(opts.runs)]
            ref.append(reference_ms())
            med = lambda k: statistics.median(r[k] for r in runs)
            print("%-10s %12.1f %12.2f %12.2f %12.2f %10.1f" %
                  (spec, med("first"), med("median"), med("worst"), med("cpu_frame"), med("rss")))
        if opts.still_seconds > 0:
            assets = make_assets(None, os.path.join(work, "still"))
            r = run_once(binary, assets, 0, opts.still_seconds, opts.size)
            ref.append(reference_ms())
            print("still level 1 for %.0f s after %.0f s to settle: %.2f%% of one core, %d presents in that time" %
                  (opts.still_seconds, SETTLE_SECONDS, r["cpu_share"], r["window_presents"]))
    finally:
        shutil.rmtree(work)
    # Wall figures above scale with this when the machine is busy; CPU per frame does not.
    print("reference loop: median %.1f ms (min %.1f, max %.1f) over the run" %
          (statistics.median(ref), min(ref), max(ref)))


if __name__ == "__main__":
    sys.exit(main())
