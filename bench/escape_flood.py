#!/usr/bin/env python3
"""An unfinished escape sequence of growing length (ESC [ and then only
parameter bytes) piped into vesk-mod, followed by a real change and 999:
prints the median wall time and the peak memory for each length, and the
time per megabyte, which stays flat when the cost grows linearly.

    cmake --build build --target all bench && bench/escape_flood.py   # build/ of this tree
    bench/escape_flood.py --runs 7 --sizes 1 4 16 64

Nothing here is run by ./test.sh.
"""

import argparse
import os
import shutil
import statistics
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def one_run(launcher, program, directory, keys_path):
    """(wall seconds, peak KiB) of vesk-mod alone, as measure_run saw them:
    posix_spawn keeps this interpreter's pages out of the child's peak."""
    keys = os.open(keys_path, os.O_RDONLY)
    null = os.open(os.devnull, os.O_WRONLY)
    report_read, report_write = os.pipe()
    here = os.getcwd()
    os.chdir(directory)
    try:
        pid = os.posix_spawn(launcher, [launcher, program], dict(os.environ), file_actions=[
            (os.POSIX_SPAWN_DUP2, keys, 0),
            (os.POSIX_SPAWN_DUP2, null, 1),
            (os.POSIX_SPAWN_DUP2, null, 2),
            (os.POSIX_SPAWN_DUP2, report_write, 3),
        ])
    finally:
        os.chdir(here)
        for fd in (keys, null, report_write):
            os.close(fd)
    with os.fdopen(report_read) as report:
        text = report.read()
    os.waitpid(pid, 0)
    wall_ns, _, peak_kb, status = (int(v) for v in text.split())
    if status != 0:
        raise SystemExit("vesk-mod ended with status %d" % status)
    return wall_ns / 1e9, peak_kb


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", type=int, nargs="+", default=[1, 4, 16],
                        help="flood lengths in MiB")
    args = parser.parse_args()
    program = os.path.abspath(os.path.join(args.build, "vesk-mod"))
    launcher = os.path.abspath(os.path.join(args.build, "bench", "measure_run"))
    if not os.path.exists(launcher):
        raise SystemExit("build measure_run first: cmake --build build --target bench")
    directory = tempfile.mkdtemp(prefix="vesk-flood-")
    try:
        shutil.copy(os.path.join(args.build, "vesk.com"), os.path.join(directory, "vesk.com"))
        print("%8s %10s %12s %12s" % ("MiB", "median s", "s per MiB", "peak KiB"))
        for size in sorted(args.sizes):
            keys_path = os.path.join(directory, "keys")
            with open(keys_path, "wb") as f:
                f.write(b"\x1b[" + b"1" * (size << 20) + b"~3\r.CMD\r4\r999\r")
            times, peaks = [], []
            for _ in range(args.runs):
                elapsed, peak = one_run(launcher, program, directory, keys_path)
                times.append(elapsed)
                peaks.append(peak)
            peak = max(peaks)
            median = statistics.median(times)
            print("%8d %10.3f %12.4f %12d" % (size, median, median / size, peak))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
