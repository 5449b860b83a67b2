#!/usr/bin/env python3
"""10 MB of typed characters piped into vesk, against the same bytes piped
into cat and vesk's drawing alone (an empty session): prints the median
wall times and how vesk's compares with cat's plus the drawing (the aim:
within 2 x). A line of keys stays whole in the pipe for the command after
it, so vesk reads up to a line end at a time; these keys have none.

    cmake --build build && bench/piped_input.py          # build/ of this tree
    bench/piped_input.py --runs 7 --megabytes 10

Nothing here is run by ./test.sh.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def median_seconds(command, keys, directory, runs):
    times = []
    for _ in range(runs):
        with open(keys, "rb") as source:
            start = time.monotonic()
            feeder = subprocess.Popen(["cat"], stdin=source, stdout=subprocess.PIPE)
            subprocess.run(command, stdin=feeder.stdout, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, cwd=directory, check=True,
                           env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "TERM": "xterm"})
            feeder.stdout.close()
            feeder.wait()
            times.append(time.monotonic() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--megabytes", type=int, default=10)
    args = parser.parse_args()
    vesk = os.path.abspath(os.path.join(args.build, "vesk"))
    if not os.path.exists(vesk):
        raise SystemExit("build first: %s is missing" % vesk)
    work = tempfile.mkdtemp(prefix="vesk-bench-")
    try:
        directory = os.path.join(work, "empty")
        os.mkdir(directory)
        keys = os.path.join(work, "keys")
        with open(keys, "wb") as f:
            f.write(b"x" * (args.megabytes * 1000 * 1000))
        empty = os.path.join(work, "none")
        open(empty, "wb").close()
        cat = median_seconds(["cat"], keys, directory, args.runs)
        drawing = median_seconds([vesk], empty, directory, args.runs)
        piped = median_seconds([vesk], keys, directory, args.runs)
        print("%d MB piped in, median of %d runs" % (args.megabytes, args.runs))
        print("  cat      %8.3f s" % cat)
        print("  vesk, no keys %8.3f s" % drawing)
        print("  vesk     %8.3f s   %.2f x of cat plus the drawing (aim: 2)"
              % (piped, piped / (cat + drawing)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
