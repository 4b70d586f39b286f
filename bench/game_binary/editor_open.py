#!/usr/bin/env python3
"""Times the real quillow-editor opening a model: start to the present that shows the whole shape.

Each run starts `quillow-editor --edit --model box.obj --cells N --frames F` on the offscreen
driver with QUILLOW_FRAME_LOG set, so every buffer swap is recorded with the monotonic clock
and the CPU time of the whole process (all threads). The model is a 12-triangle cube, which
fills the whole lattice: the largest surface a model of N cells can have. The editor logs the
frame in which its layout ended ("Shape laid out in the editor: ... in frame K"); present K is
the first picture of the whole shape. Reported per lattice, medians over the runs:
  first present   start to the first buffer swap (wall)
  whole shape     start to present K (wall), and the process CPU by then (all threads)
  layout frames   K, and the longest frame up to present K (wall): how long the window can
                  go unanswered while the shape is laid out
  at rest         median frame after the layout (wall, the fixed clock draws every frame)
Wall times depend on the machine's load; the CPU figures less so (and not at all on llvmpipe's
thread count with LP_NUM_THREADS=1). The 16-cell lattice is the cheapest case; the headline is
the 64-cell one, the largest the editor opens.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

BOX_OBJ = """v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
v 0 0 1
v 1 0 1
v 1 1 1
v 0 1 1
f 1 3 2
f 1 4 3
f 5 6 7
f 5 7 8
f 1 2 6
f 1 6 5
f 4 7 3
f 4 8 7
f 1 5 8
f 1 8 4
f 2 3 7
f 2 7 6
"""

LAID_OUT = re.compile(r"Shape laid out in the editor: .* in frame (\d+)")


def one_run(binary, cells, frames, work):
    data = tempfile.mkdtemp(dir=work)
    log = os.path.join(data, "frames.txt")
    env = dict(os.environ, QUILLOW_FRAME_LOG=log, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    out = subprocess.run(
        [binary, "-v", "--data-dir", os.path.join(data, "data"), "--seed", "1", "--edit",
         os.path.join(data, "shape.txt"), "--model", os.path.join(work, "box.obj"), "--cells", str(cells),
         "--frames", str(frames)],
        env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    if out.returncode != 0:
        sys.exit(f"{binary} exited with {out.returncode}:\n{out.stdout}")
    start, presents = None, {}
    with open(log) as f:
        for line in f:
            what, frame, mono, cpu = line.split()[:4]
            if what == "start":
                start = int(mono)
            elif what == "present":
                presents[int(frame)] = (int(mono), int(cpu))
    m = LAID_OUT.search(out.stdout)
    # A shape small enough for one frame is laid out as the editor starts, in frame 1.
    whole = int(m.group(1)) if m else 1
    if whole not in presents:
        sys.exit(f"no present of frame {whole} in {frames} frames; raise --frames")
    times = [(presents[k][0] - start) / 1e6 for k in sorted(presents)]
    gaps = [times[0]] + [b - a for a, b in zip(times, times[1:])]
    return {
        "first": times[0],
        "whole": (presents[whole][0] - start) / 1e6,
        "cpu": presents[whole][1] / 1e6,
        "frames": whole,
        "longest": max(gaps[1:whole] or [0.0]),
        "rest": statistics.median(gaps[whole + 1:]) if len(gaps) > whole + 1 else float("nan"),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "quillow-editor"))
    ap.add_argument("--cells", default="16,32,64", help="lattice sizes, comma-separated")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--frames", type=int, default=10, help="frames drawn per run")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="quillow_editor_open_") as work:
        with open(os.path.join(work, "box.obj"), "w") as f:
            f.write(BOX_OBJ)
        print(f"load average {os.getloadavg()[0]:.1f}; {args.runs} runs, medians")
        print(f"{'cells':>5} {'first present':>14} {'whole shape':>12} {'cpu by then':>12} "
              f"{'frames':>6} {'longest frame':>14} {'at rest':>8}")
        for cells in [int(c) for c in args.cells.split(",") if c]:
            runs = [one_run(args.binary, cells, args.frames, work) for _ in range(args.runs)]
            med = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
            print(f"{cells:>5} {med['first']:>11.0f} ms {med['whole']:>9.0f} ms {med['cpu']:>9.0f} ms "
                  f"{med['frames']:>6.0f} {med['longest']:>11.0f} ms {med['rest']:>5.0f} ms")


if __name__ == "__main__":
    main()
