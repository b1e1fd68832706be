#!/usr/bin/env python3
"""run_large.py -- m2t on large databases, against the I/O floor and the printf floor.

    bench/run_large.py BUILD_DIR [--scratch DIR] [--keep] [--small]

BUILD_DIR is a Release build of the project (nothing is built here). The databases are written
by BUILD_DIR/bench/make_large_db into a fresh directory under DIR (default /tmp), several GB, and
removed at the end (unless --keep). Every program is measured as a child process: wall time, and its
own peak resident set (ru_maxrss of RUSAGE_CHILDREN, taken by BUILD_DIR/bench/peak_rss, which
runs it: a child of this script would inherit the script's own high-water mark), and its CPU time
(user and system). Compare the ratios, measured side by side in one run, rather than absolute
times. The databases are read from the page cache when memory allows (they were just written).

Every program that writes its output (m2t and the two floors) starts after the previous output
was deleted and --settle seconds have passed (default 3). On a virtual machine that hands freed
memory back to its host (free page reporting, after about 2 s), a writer that comes right after
a deletion fills page-cache pages that are still mapped, while one that comes later pays a host
fault for every new page: over a GB of output that is seconds of system time, more than m2t's
whole conversion. Settling gives every writer the same, cold, start.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

NODES, NODE_STATES = 20_000, 500
SOLIDS, SOLID_STATES = 20_000, 200
GLSTAT_STATES = 200_000
FAMILY_MEMBER = 100_000_000
PASS = "bench pass phrase"
NEEDED_GB = 8  # databases (~2.3 GB) plus the largest outputs and the floors' output


PEAK_RSS = None  # BUILD_DIR/bench/peak_rss: runs a child and reports its own peak resident set
SETTLE = 3.0  # seconds between deleting an output and starting the next writer (--settle)


class Measured:
    """One child run: wall seconds, peak MiB, CPU seconds (user, system) and its standard output."""

    def __init__(self, seconds, peak, user, system, stdout):
        self.seconds, self.peak, self.user, self.system, self.stdout = (seconds, peak, user,
                                                                        system, stdout)

    @property
    def cpu(self):
        return self.user + self.system


def run(argv, cwd=None, env=None):
    """Runs argv under peak_rss; returns its Measured."""
    start = time.perf_counter()
    child = subprocess.run([PEAK_RSS] + argv, cwd=cwd, env=env, capture_output=True)
    seconds = time.perf_counter() - start
    err = child.stderr.decode(errors="replace")
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({child.returncode}): {err}")
    lines = err.strip().splitlines()
    peak_kib = int(lines[-1].split()[-1])
    user, system = (float(x) for x in lines[-2].split()[1:3])
    return Measured(seconds, peak_kib / 1024.0, user, system, child.stdout.decode(errors="replace"))


def settle():
    """Waits until memory freed by the previous writer has gone back to the host (see above)."""
    time.sleep(SETTLE)


def family_files(base):
    directory, name = os.path.split(base)
    files = [base]
    for entry in sorted(os.listdir(directory)):
        rest = entry[len(name) + 1:]
        if entry.startswith(name + "%") and rest.isdigit():
            files.append(os.path.join(directory, entry))
    return files


def size_of(paths):
    return sum(os.path.getsize(p) for p in paths)


def clear_dir(path):
    for entry in os.listdir(path):
        os.remove(os.path.join(path, entry))


class Bench:
    def __init__(self, build, scratch):
        self.tool = lambda name: os.path.join(build, "bench", name)
        self.m2t = os.path.join(build, "driver", "m2t")
        self.scratch = scratch
        self.out = os.path.join(scratch, "out")
        os.mkdir(self.out)
        self.rows = []

    def make(self, name, *args):
        path = os.path.join(self.scratch, name)
        made = run([self.tool("make_large_db"), args[0], path] + [str(a) for a in args[1:]])
        files = family_files(path)
        print(f"  generated {name}: {size_of(files) / 1e6:.0f} MB in {len(files)} file(s), "
              f"{made.seconds:.1f} s", flush=True)
        return path, files

    def row(self, label, m, bytes_in, bytes_out, note=""):
        self.rows.append((label, m, bytes_in, bytes_out, note))
        print(f"  measured {label}: {m.seconds:.2f} s", flush=True)
        return m

    def m2t_run(self, label, db, files, note="", passphrase=None):
        """m2t on db (under a pass phrase when given); returns (Measured, bytes written)."""
        clear_dir(self.out)
        settle()
        m = run([self.m2t, db], cwd=self.out, env=phrase_env(passphrase))
        written = size_of(os.path.join(self.out, f) for f in os.listdir(self.out))
        clear_dir(self.out)
        self.row(label, m, size_of(files), written, note)
        return m, written

    def io_floor(self, label, files, written):
        target = os.path.join(self.out, "io_floor.out")
        settle()
        m = run([self.tool("io_floor"), target, str(written)] + files)
        os.remove(target)
        return self.row(label, m, size_of(files), written, "read()+write()")

    def printf_floor(self, label, kind, count, states):
        target = os.path.join(self.out, "printf_floor.out")
        settle()
        m = run([self.tool("printf_floor"), kind, target, str(count), str(states)])
        written = os.path.getsize(target)
        os.remove(target)
        return self.row(label, m, 0, written, "fprintf from memory")

    def read_all(self, label, db, files, passphrase=None, note=""):
        m = run([self.tool("read_all"), db, "/"], env=phrase_env(passphrase))
        return self.row(label, m, size_of(files), 0, note)


def phrase_env(passphrase):
    """The environment with MIRB_PASSPHRASE set to passphrase, or removed."""
    env = dict(os.environ)
    env.pop("MIRB_PASSPHRASE", None)
    if passphrase:
        env["MIRB_PASSPHRASE"] = passphrase
    return env


def mb_per_s(count, seconds):
    return f"{count / 1e6 / seconds:8.1f}" if count and seconds > 0 else f"{'-':>8}"


def main():
    global PEAK_RSS, SETTLE
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a Release build directory of the project")
    parser.add_argument("--scratch", default=tempfile.gettempdir(),
                        help="where the scratch directory goes (default: %(default)s)")
    parser.add_argument("--keep", action="store_true", help="keep the databases")
    parser.add_argument("--settle", type=float, default=SETTLE,
                        help="seconds to wait before each writer (default: %(default)s)")
    parser.add_argument("--small", action="store_true",
                        help="a quick check of the script: entity counts and states / 10")
    args = parser.parse_args()
    if args.small:
        global NODES, NODE_STATES, SOLIDS, SOLID_STATES, GLSTAT_STATES, FAMILY_MEMBER
        NODES, SOLIDS, FAMILY_MEMBER = NODES // 10, SOLIDS // 10, FAMILY_MEMBER // 100
        NODE_STATES, SOLID_STATES, GLSTAT_STATES = (NODE_STATES // 10, SOLID_STATES // 10,
                                                    GLSTAT_STATES // 10)
    build = os.path.abspath(args.build)
    SETTLE = args.settle
    PEAK_RSS = os.path.join(build, "bench", "peak_rss")
    for program in ["bench/peak_rss", "driver/m2t", "bench/make_large_db", "bench/io_floor", "bench/printf_floor",
                    "bench/read_all"]:
        if not os.access(os.path.join(build, program), os.X_OK):
            sys.exit(f"{build}/{program} is missing: build the project (Release) first")
    free_gb = shutil.disk_usage(args.scratch).free / 1e9
    if free_gb < NEEDED_GB:
        sys.exit(f"{args.scratch} has {free_gb:.1f} GB free; the run needs about {NEEDED_GB} GB")

    scratch = tempfile.mkdtemp(prefix="m2t_large.", dir=args.scratch)
    print(f"scratch directory {scratch} ({free_gb:.0f} GB free)", flush=True)
    try:
        bench = Bench(build, scratch)
        ratios = measure(bench)
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)
    report(bench.rows, ratios)


def floor_ratios(kind, m2t, floor, name):
    """m2t against a floor: wall time and CPU time (user + system)."""
    return [(f"{kind}: m2t / {name}", m2t.seconds / floor.seconds),
            (f"{kind}: m2t / {name} (CPU time)", m2t.cpu / floor.cpu)]


def measure(b):
    ratios = []
    # nodout: plain single file, its floors, a family of 100 MB members, encrypted, 50 states.
    db, files = b.make("nodout", "nodout", NODES, NODE_STATES)
    m2t, written = b.m2t_run(f"m2t nodout {NODES} nodes x {NODE_STATES} states", db, files)
    io = b.io_floor("  I/O floor (same bytes)", files, written)
    pf = b.printf_floor("  printf floor (same lines)", "nodout", NODES, NODE_STATES)
    read = b.read_all("  library read of every variable", db, files)
    ratios += floor_ratios("nodout", m2t, pf, "printf floor") + floor_ratios("nodout", m2t, io,
                                                                             "I/O floor")
    for f in files:
        os.remove(f)

    db, files = b.make("family", "nodout", NODES, NODE_STATES, FAMILY_MEMBER)
    family, _ = b.m2t_run(f"m2t nodout, family of {len(files)} x {FAMILY_MEMBER // 1_000_000} MB",
                          db, files)
    ratios += [("nodout: family / single file (m2t)", family.seconds / m2t.seconds),
               ("nodout: family / single file (m2t, CPU time)", family.cpu / m2t.cpu)]
    for f in files:
        os.remove(f)

    db, files = b.make("encrypted", "nodout", NODES, NODE_STATES, 0, PASS)
    enc_m2t, _ = b.m2t_run("m2t nodout, encrypted", db, files, passphrase=PASS)
    enc = b.read_all("  library read, encrypted nodout", db, files, PASS)
    ratios += [("nodout: encrypted / plain (m2t)", enc_m2t.seconds / m2t.seconds),
               ("nodout: encrypted / plain (m2t, CPU time)", enc_m2t.cpu / m2t.cpu),
               ("nodout: encrypted / plain (library read)", enc.seconds / read.seconds)]
    for f in files:
        os.remove(f)

    db, files = b.make("nodout50", "nodout", NODES, NODE_STATES // 10)
    m50, _ = b.m2t_run(f"m2t nodout {NODES} nodes x {NODE_STATES // 10} states", db, files)
    ratios.append((f"nodout peak memory: {NODE_STATES} / {NODE_STATES // 10} states",
                   m2t.peak / m50.peak))
    for f in files:
        os.remove(f)

    # elout solids with strains, with their floors.
    db, files = b.make("elout", "elout", SOLIDS, SOLID_STATES)
    m2t, written = b.m2t_run(f"m2t elout {SOLIDS} solids x {SOLID_STATES} states", db, files)
    io = b.io_floor("  I/O floor (same bytes)", files, written)
    pf = b.printf_floor("  printf floor (same lines)", "elout", SOLIDS, SOLID_STATES)
    ratios += floor_ratios("elout", m2t, pf, "printf floor") + floor_ratios("elout", m2t, io,
                                                                            "I/O floor")
    for f in files:
        os.remove(f)

    # glstat: many small states.
    db, files = b.make("glstat", "glstat", GLSTAT_STATES)
    m2t, written = b.m2t_run(f"m2t glstat {GLSTAT_STATES} states", db, files)
    io = b.io_floor("  I/O floor (same bytes)", files, written)
    ratios += floor_ratios("glstat", m2t, io, "I/O floor")
    for f in files:
        os.remove(f)

    # Every kind: the demo database's kinds, nodout, elout and glstat scaled up.
    db, files = b.make("every", "every", NODES // 4, NODE_STATES // 10)
    b.m2t_run("m2t every kind (nodout/elout/glstat scaled)", db, files)
    for f in files:
        os.remove(f)
    return ratios


def report(rows, ratios):
    print()
    print(f"{'workload':<46} {'wall s':>8} {'user s':>7} {'sys s':>7} {'peak MiB':>9} "
          f"{'MB in':>8} {'MB out':>8} {'MB/s in':>8} {'MB/s out':>8}  note")
    for label, m, bytes_in, bytes_out, note in rows:
        print(f"{label:<46} {m.seconds:8.2f} {m.user:7.2f} {m.system:7.2f} {m.peak:9.1f} "
              f"{bytes_in / 1e6:8.0f} {bytes_out / 1e6:8.0f} {mb_per_s(bytes_in, m.seconds)} "
              f"{mb_per_s(bytes_out, m.seconds)}  {note}")
    print()
    print(f"{'ratio':<46} {'value':>8}")
    for label, value in ratios:
        print(f"{label:<46} {value:8.2f}")


if __name__ == "__main__":
    main()
