#!/usr/bin/env python3
"""run_large.py -- m2t on large databases, against the I/O floors and the printf floor.

    bench/run_large.py BUILD_DIR [--scratch DIR] [--keep] [--small] [--settle S] [--only PART,...]
                       [--before OTHER_BUILD_DIR]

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

Two I/O floors: the buffered one (read()+write() through the page cache, as m2t writes) and the
O_DIRECT one (the same bytes written around the page cache: the copying alone, without the
kernel's clearing of new page-cache pages). Every ratio names the floor it is taken against.
nodout and elout are also converted with 1, 2, 4 and 8 formatting threads (-t N), with the
default count (the CPUs the process may use), and with the default count on two CPUs
(taskset -c 0,1): the thread table; with --before, the m2t of another build (as it runs, without
-t) is measured beside -t 1. --only runs some parts: nodout, family, encrypted, nodout50,
elout, glstat, every.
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
THREAD_COUNTS = [1, 2, 4, 8]  # the thread table's -t N, beside the default count
PARTS = ["nodout", "family", "encrypted", "nodout50", "elout", "glstat", "every"]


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
    def __init__(self, build, scratch, before=None, keep=False):
        self.tool = lambda name: os.path.join(build, "bench", name)
        self.m2t = os.path.join(build, "driver", "m2t")
        self.before = os.path.join(before, "driver", "m2t") if before else None
        self.scratch = scratch
        self.keep = keep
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

    def done(self, files):
        """A database measured: its files are removed unless they are to be kept."""
        if not self.keep:
            for f in files:
                os.remove(f)

    def row(self, label, m, bytes_in, bytes_out, note=""):
        self.rows.append((label, m, bytes_in, bytes_out, note))
        print(f"  measured {label}: {m.seconds:.2f} s", flush=True)
        return m

    def m2t_run(self, label, db, files, note="", passphrase=None, options=(), prefix=(),
                m2t=None):
        """m2t (this build's, or the one given) on db (under a pass phrase when given, with
        options, its command line after prefix); returns (Measured, bytes written)."""
        clear_dir(self.out)
        settle()
        m = run(list(prefix) + [m2t or self.m2t] + list(options) + [db], cwd=self.out,
                env=phrase_env(passphrase))
        written = size_of(os.path.join(self.out, f) for f in os.listdir(self.out))
        clear_dir(self.out)
        self.row(label, m, size_of(files), written, note)
        return m, written

    def io_floor(self, label, files, written, direct=False):
        target = os.path.join(self.out, "io_floor.out")
        settle()
        m = run([self.tool("io_floor")] + (["--direct"] if direct else []) + [target, str(written)]
                + files)
        os.remove(target)
        return self.row(label, m, size_of(files), written,
                        "read()+write(), O_DIRECT" if direct else "read()+write(), buffered")

    def with_floors(self, kind, db, files, m2t, written, count, states):
        """The floors of kind beside its m2t run m2t (default threads), the ratios against them,
        and its thread table."""
        io = self.io_floor("  I/O floor (same bytes)", files, written)
        direct = self.io_floor("  I/O floor (same bytes, O_DIRECT)", files, written, direct=True)
        pf = self.printf_floor("  printf floor (same lines)", kind, count, states)
        return (floor_ratios(kind, m2t, pf, "printf floor") +
                floor_ratios(kind, m2t, io, "buffered I/O floor") +
                floor_ratios(kind, m2t, direct, "O_DIRECT I/O floor") +
                self.thread_table(kind, db, files, m2t, io, direct))

    def thread_table(self, kind, db, files, default, io, direct):
        """kind converted with -t 1, 2, 4, 8 and (default, measured before) the default count,
        then the default count on two CPUs; ratios against both floors."""
        ratios = []
        for n in THREAD_COUNTS:
            m, _ = self.m2t_run(f"  {kind} -t {n}", db, files, options=["-t", str(n)])
            ratios += [(f"{kind} -t {n}: m2t / buffered I/O floor", m.seconds / io.seconds),
                       (f"{kind} -t {n}: m2t / O_DIRECT I/O floor", m.seconds / direct.seconds)]
            if n == 1 and self.before:
                before, _ = self.m2t_run(f"  {kind}, m2t of --before", db, files, m2t=self.before)
                ratios += [(f"{kind}: -t 1 / --before's m2t (user time)", m.user / before.user),
                           (f"{kind}: -t 1 / --before's m2t (wall time)",
                            m.seconds / before.seconds)]
        two, _ = self.m2t_run(f"  {kind} default threads, taskset -c 0,1", db, files,
                              prefix=["taskset", "-c", "0,1"])
        ratios += [(f"{kind} default threads: m2t / buffered I/O floor", default.seconds / io.seconds),
                   (f"{kind} default threads: m2t / O_DIRECT I/O floor",
                    default.seconds / direct.seconds),
                   (f"{kind} on 2 CPUs: m2t / buffered I/O floor", two.seconds / io.seconds),
                   (f"{kind} on 2 CPUs: m2t / O_DIRECT I/O floor", two.seconds / direct.seconds)]
        return ratios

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
    parser.add_argument("--before", metavar="BUILD_DIR",
                        help="another build whose m2t (without -t) is measured beside -t 1")
    parser.add_argument("--only", default=",".join(PARTS),
                        help="the parts to run, of " + ",".join(PARTS) + " (default: all)")
    args = parser.parse_args()
    only = set(args.only.split(","))
    if not only <= set(PARTS):
        sys.exit(f"--only takes parts of {','.join(PARTS)}")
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
        bench = Bench(build, scratch, os.path.abspath(args.before) if args.before else None,
                      args.keep)
        ratios = measure(bench, only)
    finally:
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)
    report(bench.rows, ratios)


def floor_ratios(kind, m2t, floor, name):
    """m2t against a floor: wall time and CPU time (user + system)."""
    return [(f"{kind}: m2t / {name}", m2t.seconds / floor.seconds),
            (f"{kind}: m2t / {name} (CPU time)", m2t.cpu / floor.cpu)]


def measure(b, only):
    ratios = []
    # nodout: plain single file, its floors and thread table, a family of 100 MB members,
    # encrypted, 50 states.
    # The plain nodout is what the family, encrypted and 50-state runs are compared with.
    if only & {"nodout", "family", "encrypted", "nodout50"}:
        db, files = b.make("nodout", "nodout", NODES, NODE_STATES)
        m2t, written = b.m2t_run(f"m2t nodout {NODES} nodes x {NODE_STATES} states", db, files,
                                 "default threads")
        if "nodout" in only:
            ratios += b.with_floors("nodout", db, files, m2t, written, NODES, NODE_STATES)
            read = b.read_all("  library read of every variable", db, files)
        b.done(files)

    if "family" in only:
        db, files = b.make("family", "nodout", NODES, NODE_STATES, FAMILY_MEMBER)
        family, _ = b.m2t_run(
            f"m2t nodout, family of {len(files)} x {FAMILY_MEMBER // 1_000_000} MB", db, files)
        ratios += [("nodout: family / single file (m2t)", family.seconds / m2t.seconds),
                   ("nodout: family / single file (m2t, CPU time)", family.cpu / m2t.cpu)]
        b.done(files)

    if "encrypted" in only:
        db, files = b.make("encrypted", "nodout", NODES, NODE_STATES, 0, PASS)
        enc_m2t, _ = b.m2t_run("m2t nodout, encrypted", db, files, passphrase=PASS)
        enc = b.read_all("  library read, encrypted nodout", db, files, PASS)
        ratios += [("nodout: encrypted / plain (m2t)", enc_m2t.seconds / m2t.seconds),
                   ("nodout: encrypted / plain (m2t, CPU time)", enc_m2t.cpu / m2t.cpu)]
        if "nodout" in only:
            ratios.append(("nodout: encrypted / plain (library read)",
                           enc.seconds / read.seconds))
        b.done(files)

    if "nodout50" in only:
        db, files = b.make("nodout50", "nodout", NODES, NODE_STATES // 10)
        m50, _ = b.m2t_run(f"m2t nodout {NODES} nodes x {NODE_STATES // 10} states", db, files)
        ratios.append((f"nodout peak memory: {NODE_STATES} / {NODE_STATES // 10} states",
                       m2t.peak / m50.peak))
        b.done(files)

    # elout solids with strains, with their floors and thread table.
    if "elout" in only:
        db, files = b.make("elout", "elout", SOLIDS, SOLID_STATES)
        m2t, written = b.m2t_run(f"m2t elout {SOLIDS} solids x {SOLID_STATES} states", db, files,
                                 "default threads")
        ratios += b.with_floors("elout", db, files, m2t, written, SOLIDS, SOLID_STATES)
        b.done(files)

    # glstat: many small states.
    if "glstat" in only:
        db, files = b.make("glstat", "glstat", GLSTAT_STATES)
        m2t, written = b.m2t_run(f"m2t glstat {GLSTAT_STATES} states", db, files)
        io = b.io_floor("  I/O floor (same bytes)", files, written)
        ratios += floor_ratios("glstat", m2t, io, "buffered I/O floor")
        b.done(files)

    # Every kind: the demo database's kinds, nodout, elout and glstat scaled up.
    if "every" in only:
        db, files = b.make("every", "every", NODES // 4, NODE_STATES // 10)
        b.m2t_run("m2t every kind (nodout/elout/glstat scaled)", db, files)
        b.done(files)
    return ratios


def report(rows, ratios):
    print()
    print(f"{'workload':<50} {'wall s':>8} {'user s':>7} {'sys s':>7} {'peak MiB':>9} "
          f"{'MB in':>8} {'MB out':>8} {'MB/s in':>8} {'MB/s out':>8}  note")
    for label, m, bytes_in, bytes_out, note in rows:
        print(f"{label:<50} {m.seconds:8.2f} {m.user:7.2f} {m.system:7.2f} {m.peak:9.1f} "
              f"{bytes_in / 1e6:8.0f} {bytes_out / 1e6:8.0f} {mb_per_s(bytes_in, m.seconds)} "
              f"{mb_per_s(bytes_out, m.seconds)}  {note}")
    print()
    print(f"{'ratio':<56} {'value':>8}")
    for label, value in ratios:
        print(f"{label:<56} {value:8.2f}")


if __name__ == "__main__":
    main()
