#!/usr/bin/env python3
"""The Python module mirb against the C library's own reads of the same variables.

    python3 bench/python_bench.py BUILD_DIR [--scratch DIR] [--repeat N] [--keep]

BUILD_DIR is a Release build with the module (BUILD_DIR/python) and the benchmarks
(python_bench_reader, make_large_db). Run it with the interpreter the module was built for.
It writes two databases under --scratch (default /tmp, about 520 MB): a 10,000,000-element R*4
variable (through the module's writer) and a nodout database of 20,000 nodes x 500 states
(make_large_db). It prints the best of N times of

  read      db.read of the whole variable, into a new array and into out=, against
            mirb_read into a buffer malloc'ed for the read and into one kept buffer;
  history   db.history("nodout", "x_displacement"), into a new array and into out=, against
            the same listing, queries and 500 reads from C into one buffer (malloc'ed, kept);

and the ratios Python / C (goals: read within 1.2, history within 1.5). Both sides read from
the page cache (a read before timing warms it).
"""

import argparse
import os
import subprocess
import sys
import time


def best_of(repeat, call):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def c_times(reader, *arguments):
    out = subprocess.run([reader, *arguments], check=True, capture_output=True, text=True).stdout
    return {key: float(value) for key, value in (line.split() for line in out.splitlines())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--scratch", default="/tmp")
    parser.add_argument("--repeat", type=int, default=10)
    parser.add_argument("--keep", action="store_true", help="keep the databases for another run")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build_dir, "python"))
    import numpy as np

    import mirb

    reader = os.path.join(args.build_dir, "bench", "python_bench_reader")
    big = os.path.join(args.scratch, "python_bench_10m.mirb")
    nodout = os.path.join(args.scratch, "python_bench_nodout.mirb")
    if not os.path.exists(big):
        with mirb.create(big) as w:
            w.write("/v", np.arange(10_000_000, dtype=np.float32))
    if not os.path.exists(nodout):
        maker = os.path.join(args.build_dir, "bench", "make_large_db")
        subprocess.run([maker, "nodout", nodout, "20000", "500"], check=True)

    rows = []
    with mirb.open(big) as db:
        db.read("/v")
        kept = np.empty(10_000_000, np.float32)
        fresh = best_of(args.repeat, lambda: db.read("/v"))
        reused = best_of(args.repeat, lambda: db.read("/v", out=kept))
    c = c_times(reader, "read", big, "/v", str(args.repeat))
    rows.append(("read 10M R*4, new array", fresh, c["fresh"], 1.2))
    rows.append(("read 10M R*4, out=", reused, c["reused"], 1.2))

    with mirb.open(nodout) as db:
        kept = db.history("nodout", "x_displacement")
        fresh = best_of(args.repeat, lambda: db.history("nodout", "x_displacement"))
        reused = best_of(args.repeat, lambda: db.history("nodout", "x_displacement", out=kept))
    c = c_times(reader, "history", nodout, "nodout", "x_displacement", str(args.repeat))
    rows.append(("history 500x20,000, new", fresh, c["fresh"], 1.5))
    rows.append(("history 500x20,000, out=", reused, c["reused"], 1.5))

    print(f"{'measure':28} {'python s':>10} {'C s':>10} {'ratio':>7} {'goal':>6}")
    for name, python_time, c_time, goal in rows:
        ratio = python_time / c_time
        print(f"{name:28} {python_time:10.4f} {c_time:10.4f} {ratio:7.2f} {goal:6.1f}"
              f"{'' if ratio <= goal else '  over the goal'}")
    if not args.keep:
        for path in (big, nodout):
            os.remove(path)


if __name__ == "__main__":
    main()
