#!/usr/bin/env python3
"""Whole runs of vesk (list, then leave with Enter) against `ls -C --color=always`
and the getdents64 floor program (also linked statically), interleaved, on
directories of files created in name order, in random order, and in name
order with names whose display texts repeat (a camera's img_0000001.jpg, ...),
on ext4 and tmpfs. Prints median wall times, the ratios taken pair by pair,
and the peak memory of each program; then the wake-ups of an idle vesk, the
first frame in a tmux pane, the instructions of a whole run over 10 files and
of findNext for each name (callgrind), and last the targets of each figure.

    cmake --build build --target all bench && bench/whole_run.py   # build/ of this tree
    bench/whole_run.py --runs 21 --sizes 10 1200 1000000

Nothing here is run by ./test.sh.
"""

import argparse
import fcntl
import os
import pty
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXTENSIONS = ["TXT", "COM", "EXE", "DOC", "ZIP", "C", "H", ""]


def filesystem_type(path):
    # The type of the mount that holds path: the longest mount point above it.
    path = os.path.realpath(path)
    best, kind = "", "?"
    with open("/proc/self/mountinfo") as mounts:
        for line in mounts:
            fields = line.split()
            point = fields[4]
            kind_here = fields[fields.index("-") + 1]
            inside = path == point or path.startswith(point.rstrip("/") + "/")
            if inside and len(point) >= len(best):
                best, kind = point, kind_here
    return kind


def names_for(count, order="name"):
    # Distinct 8.3 names; their sorted order is their creation order in "name".
    if order == "photo":
        return ["img_%07d.jpg" % i for i in range(count)]
    names = []
    for i in range(count):
        extension = EXTENSIONS[i % len(EXTENSIONS)]
        names.append("F%07d%s" % (i, "." + extension if extension else ""))
    return names


def make_directory(root, size, order):
    path = os.path.join(root, "vesk-bench-%d-%s" % (size, order))
    stamp = os.path.join(path, ".complete")
    if os.path.exists(stamp):
        return path
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    names = names_for(size, order)
    if order == "random":
        random.Random(size).shuffle(names)
    for name in names:
        os.close(os.open(os.path.join(path, name), os.O_CREAT | os.O_WRONLY, 0o644))
    os.close(os.open(stamp, os.O_CREAT | os.O_WRONLY, 0o644))
    return path


def run_once(args, argv, directory, stdin_bytes, env):
    """Wall seconds, CPU seconds and peak resident kilobytes of one run, as the
    launcher measured them."""
    read_end, write_end = os.pipe()
    os.write(write_end, stdin_bytes)
    os.close(write_end)
    report_read, report_write = os.pipe()
    null = os.open(os.devnull, os.O_WRONLY)
    here = os.getcwd()
    os.chdir(directory)
    try:
        launcher = [args.launcher] + argv
        pid = os.posix_spawn(
            launcher[0], launcher, env, file_actions=[
                (os.POSIX_SPAWN_DUP2, read_end, 0),
                (os.POSIX_SPAWN_DUP2, null, 1),
                (os.POSIX_SPAWN_DUP2, null, 2),
                (os.POSIX_SPAWN_DUP2, report_write, 3),
            ])
        os.close(report_write)
        report = b""
        while True:
            chunk = os.read(report_read, 256)
            if not chunk:
                break
            report += chunk
        os.waitpid(pid, 0)
    finally:
        os.chdir(here)
        os.close(read_end)
        os.close(report_read)
        os.close(null)
    wall_ns, cpu_ns, peak_kb, status = (int(x) for x in report.split())
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit("%s failed in %s (status %d)" % (argv[0], directory, status))
    return wall_ns / 1e9, cpu_ns / 1e9, peak_kb


def measure(args, programs, directory, runs, env):
    """Interleaved runs, the order rotated every round; one warm-up each."""
    results = {name: [] for name, _, _ in programs}
    for round_number in range(runs + 1):
        turn = programs[round_number % len(programs):] + programs[:round_number % len(programs)]
        for name, argv, stdin_bytes in turn:
            figures = run_once(args, argv, directory, stdin_bytes, env)
            if round_number > 0:
                results[name].append(figures)
    return results


def ratio(results, a, b, figure=0):
    """The median of the ratios run by run (figure 0: wall time, 1: CPU time)."""
    return statistics.median(x[figure] / y[figure] for x, y in zip(results[a], results[b]))


def runs_for(args, size):
    """Runs of each program over a directory of `size` files: a short run is
    mostly noise of the machine, and the worst of six such medians is read
    against its target, so the small ones get many more, and a directory of
    20000 (a run of some milliseconds) a few more."""
    if size <= 1200:
        return max(args.runs, args.small_runs)
    if size <= 20000:
        return max(args.runs, 31)
    return args.runs


def whole_runs(args, env):
    programs = [
        ("vesk", [args.vesk], b"\r"),
        ("ls", [shutil.which("ls"), "-C", "--color=always"], b""),
        ("floor", [args.floor], b""),
        ("static", [args.floor_static], b""),
    ]
    peaks = {}
    print("whole run (list, then leave), %d interleaved runs of each: median wall times, the"
          " median of the\nratios run by run (wall time; CPU time after the bar), the largest"
          " peak resident memory;\n\"static\" is the floor program linked statically, as vesk"
          " is;\n%d runs of each up to 1200 files and %d at 20000, where a run is short and its"
          " median needs more" % (args.runs, runs_for(args, 1200), runs_for(args, 20000)))
    print("%-6s %-7s %8s | %8s %8s %8s %8s | %7s %8s %8s | %7s %8s | %7s %7s %8s" %
          ("fs", "order", "files", "vesk ms", "ls ms", "floor ms", "static", "v/ls", "v/floor",
           "v/static", "cpu v/ls", "v/floor", "vesk KB", "ls KB", "floor KB"))
    for label, root in (("ext4", args.ext4), ("tmpfs", args.tmpfs)):
        if not root:
            continue
        for size in args.sizes:
            for order in ("name", "random", "photo"):
                directory = make_directory(root, size, order)
                results = measure(args, programs, directory, runs_for(args, size), env)
                wall = {n: statistics.median(r[0] for r in results[n]) * 1000 for n in results}
                peak = {n: max(r[2] for r in results[n]) for n in results}
                peaks[(label, size, order)] = peak["vesk"]
                RATIOS[(label, size, order, "floor")] = ratio(results, "vesk", "floor")
                RATIOS[(label, size, order, "static")] = ratio(results, "vesk", "static")
                print("%-6s %-7s %8d | %8.2f %8.2f %8.2f %8.2f | %6.2fx %7.2fx %7.2fx |"
                      " %7.2fx %7.2fx | %7d %7d %8d" %
                      (label, order, size, wall["vesk"], wall["ls"], wall["floor"],
                       wall["static"], ratio(results, "vesk", "ls"),
                       ratio(results, "vesk", "floor"), ratio(results, "vesk", "static"),
                       ratio(results, "vesk", "ls", 1), ratio(results, "vesk", "floor", 1),
                       peak["vesk"], peak["ls"], peak["floor"]), flush=True)
    small = [v for (_, s, _), v in peaks.items() if s == 1200]
    if small and args.memory_files:
        # vesk alone: ls at a million names takes seconds a run.
        root = args.ext4 or args.tmpfs
        directory = make_directory(root, args.memory_files, "random")
        results = measure(args, programs[:1], directory, 3, env)
        big = max(r[2] for r in results["vesk"])
        print("vesk peak memory at %d files: %d KB, %.2fx the figure at 1200 (%d KB)" %
              (args.memory_files, big, big / max(small), max(small)))


def idle_wakeups(args, env, seconds=3.0):
    """Context switches of vesk waiting at its prompt in a pseudo-terminal."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    child_env = {k: v for k, v in env.items() if not k.startswith("TMUX")}
    directory = make_directory(args.ext4 or args.tmpfs, 10, "name")
    process = subprocess.Popen([args.vesk], stdin=slave, stdout=slave, stderr=slave,
                               cwd=directory, env=child_env, start_new_session=True)
    os.close(slave)

    def drain(until):
        while time.monotonic() < until:
            try:
                os.read(master, 65536)
            except BlockingIOError:
                time.sleep(0.05)
            except OSError:
                return

    os.set_blocking(master, False)
    drain(time.monotonic() + 1.0)  # the first frame and the cursor question

    def switches():
        counts = {}
        with open("/proc/%d/status" % process.pid) as status:
            for line in status:
                if "ctxt_switches" in line:
                    key, value = line.split(":")
                    counts[key] = int(value)
        return sum(counts.values())

    before = switches()
    drain(time.monotonic() + seconds)
    after = switches()
    os.write(master, b"\r")
    drain(time.monotonic() + 0.5)
    process.wait(timeout=5)
    os.close(master)
    print("idle at the prompt: %.1f wake-ups a second" % ((after - before) / seconds))
    FIGURES["idle"] = (after - before) / seconds


PANE_SCRIPT_ARGS = "--in-pane"


def in_pane(args):
    """Runs inside a tmux pane: vesk (Enter queued on the terminal before it
    starts) and ls, interleaved; each figure lasts until the pane has taken
    every byte the program wrote."""
    tty = os.open(os.ttyname(0), os.O_RDWR)
    saved = termios.tcgetattr(tty)
    raw = termios.tcgetattr(tty)
    raw[3] &= ~(termios.ICANON | termios.ECHO)
    termios.tcsetattr(tty, termios.TCSANOW, raw)
    programs = [("vesk", [args.vesk]), ("ls", [shutil.which("ls"), "-C", "--color=always"])]
    results = {name: [] for name, _ in programs}
    os.chdir(args.pane_directory)
    for round_number in range(args.runs + 1):
        turn = programs[round_number % 2:] + programs[:round_number % 2]
        for name, argv in turn:
            os.write(tty, b"\x1b[H\x1b[2J\x1b[24;1HC:\\BENCH>\r\n")
            termios.tcdrain(tty)
            termios.tcflush(tty, termios.TCIFLUSH)
            if name == "vesk":
                fcntl.ioctl(tty, termios.TIOCSTI, b"\r")
            started = time.perf_counter()
            pid = os.posix_spawn(argv[0], argv, os.environ)
            os.waitpid(pid, 0)
            while struct.unpack("i", fcntl.ioctl(tty, termios.TIOCOUTQ, b"\0" * 4))[0] > 0:
                pass
            wall = time.perf_counter() - started
            if round_number > 0:
                results[name].append(wall)
    termios.tcsetattr(tty, termios.TCSANOW, saved)
    pairs = [a / b for a, b in zip(results["vesk"], results["ls"])]
    with open(args.pane_result, "w") as out:
        out.write("%.2f %.2f %.2f\n" % (statistics.median(results["vesk"]) * 1000,
                                        statistics.median(results["ls"]) * 1000,
                                        statistics.median(pairs)))


def tmux_frame(args, env):
    if not shutil.which("tmux"):
        print("tmux pane: no tmux")
        return
    directory = make_directory(args.ext4 or args.tmpfs, 1200, "random")
    work = tempfile.mkdtemp(prefix="vesk-bench-")
    result = os.path.join(work, "result")
    socket = "vesk-bench-%d" % os.getpid()
    command = [sys.executable, os.path.abspath(__file__), PANE_SCRIPT_ARGS, "--vesk", args.vesk,
               "--runs", str(runs_for(args, 1200)), "--pane-directory", directory, "--pane-result", result]
    tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
    child_env = {k: v for k, v in env.items() if not k.startswith("TMUX")}
    subprocess.run(tmux + ["new-session", "-d", "-x", "80", "-y", "25",
                           " ".join("'%s'" % c for c in command)], env=child_env, check=True)
    try:
        deadline = time.monotonic() + 30 + runs_for(args, 1200) * 2
        while not os.path.exists(result) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.1)
        with open(result) as figures:
            vesk_ms, ls_ms, pair_ratio = figures.read().split()
        print("first frame in a tmux pane, 1200 files: vesk %s ms, ls %s ms, %sx" %
              (vesk_ms, ls_ms, pair_ratio))
        FIGURES["tmux"] = float(pair_ratio)
    finally:
        subprocess.run(tmux + ["kill-server"], env=child_env, stderr=subprocess.DEVNULL)
        shutil.rmtree(work, ignore_errors=True)


# What the run found, for the summary at its end: ratios by (file system,
# files, order, against what), and the other figures by name.
RATIOS = {}
FIGURES = {}


def callgrind(args, env, argv, directory, extra=()):
    """User-space instructions of one run under callgrind (output to a pipe)."""
    work = tempfile.mkdtemp(prefix="vesk-bench-callgrind-")
    out = os.path.join(work, "callgrind.out")
    run_env = dict(env, LANG="C.UTF-8")
    run_env.pop("LC_ALL", None)
    try:
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
                       + list(extra) + argv, input=b"\r", cwd=directory, env=run_env,
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True)
        with open(out) as report:
            for line in report:
                if line.startswith("totals:") or line.startswith("summary:"):
                    return int(line.split()[1])
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def instruction_counts(args, env):
    if not shutil.which("valgrind"):
        print("instructions: no valgrind")
        return
    small = make_directory(args.ext4 or args.tmpfs, 10, "random")
    vesk = callgrind(args, env, [args.vesk], small)
    floor = callgrind(args, env, [args.floor_static], small)
    print("whole run over 10 files, user-space instructions (callgrind, LANG=C.UTF-8, output to"
          " a pipe): vesk %.1f k, the static floor %.1f k" % (vesk / 1000, floor / 1000))
    FIGURES["instructions"] = vesk
    size = max(args.sizes)
    large = make_directory(args.tmpfs or args.ext4, size, "random")
    inside = callgrind(args, env, [args.vesk], large, ["--toggle-collect=findNext()"])
    print("findNext at %d files: %.0f instructions a name" % (size, inside / size))
    FIGURES["findNext"] = inside / size


def summary(args):
    """Each figure against the target it is meant to stay within."""
    rows = []

    def worst(order, figure):
        values = [v for (fs, s, o, f), v in RATIOS.items()
                  if o == order and f == figure and s >= 20000]
        return max(values) if values else None

    rows.append(("names in name order whose display texts repeat, 20000 files and more,"
                 " vesk / floor", worst("photo", "floor"), 1.15))
    rows.append(("names in name order, 20000 files and more, vesk / floor",
                 worst("name", "floor"), 1.15))
    rows.append(("names in random order, 20000 files and more, vesk / floor",
                 worst("random", "floor"), 1.15))
    small = [v for (fs, s, o, f), v in RATIOS.items() if s == 10 and f == "static"]
    rows.append(("whole run over 10 files, vesk / static floor (wall time)",
                 max(small) if small else None, 1.20))
    rows.append(("whole run over 10 files, instructions", FIGURES.get("instructions"), 120000))
    rows.append(("first frame in a tmux pane, 1200 files, vesk / ls", FIGURES.get("tmux"), 0.6))
    rows.append(("findNext, instructions a name", FIGURES.get("findNext"), 60))
    print("\n%-88s %10s %8s" % ("target (the worst of ext4 and tmpfs)", "measured", "target"))
    for what, value, target in rows:
        shown = "-" if value is None else ("%.0f" % value if target >= 60 else "%.2f" % value)
        met = "" if value is None else ("  met" if value <= target else "  MISSED")
        print("%-88s %10s %8s%s" % (what, shown, target, met))


def main():
    build = os.path.join(os.path.dirname(HERE), "build")
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vesk", default=os.path.join(build, "vesk"))
    parser.add_argument("--floor", default=os.path.join(build, "bench", "getdents_floor"))
    parser.add_argument("--floor-static",
                        default=os.path.join(build, "bench", "getdents_floor_static"))
    parser.add_argument("--launcher", default=os.path.join(build, "bench", "measure_run"))
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--small-runs", type=int, default=101,
                        help="runs over the directories of up to 1200 files and in the tmux pane")
    parser.add_argument("--sizes", type=int, nargs="+", default=[10, 1200, 20000, 200000])
    parser.add_argument("--memory-files", type=int, default=1000000,
                        help="files of the directory vesk's peak memory is measured on (0: none)")
    parser.add_argument("--ext4", default="/var/tmp", help="where ext4 directories are made")
    parser.add_argument("--tmpfs", default="/dev/shm", help="where tmpfs directories are made")
    parser.add_argument("--only", choices=["whole", "idle", "tmux", "count"])
    parser.add_argument(PANE_SCRIPT_ARGS, action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--pane-directory", help=argparse.SUPPRESS)
    parser.add_argument("--pane-result", help=argparse.SUPPRESS)
    args = parser.parse_args()
    args.vesk = os.path.abspath(args.vesk)
    if args.in_pane:
        in_pane(args)
        return
    for program in (args.floor, args.floor_static, args.launcher):
        if not os.path.exists(program):
            raise SystemExit("%s is not built: cmake --build build --target bench" % program)
    args.floor = os.path.abspath(args.floor)
    args.floor_static = os.path.abspath(args.floor_static)
    args.launcher = os.path.abspath(args.launcher)
    for label in ("ext4", "tmpfs"):
        root = getattr(args, label)
        if root and filesystem_type(root) != label:
            print("%s: %s is %s, skipped" % (label, root, filesystem_type(root)))
            setattr(args, label, None)
    env = dict(os.environ, COLUMNS="80", LC_ALL=os.environ.get("LC_ALL", "C.UTF-8"))
    env.pop("TMUX", None)
    env.pop("TMUX_PANE", None)
    programs = installed_copies(args)
    try:
        if args.only in (None, "whole"):
            whole_runs(args, env)
        if args.only in (None, "idle"):
            idle_wakeups(args, env)
        if args.only in (None, "tmux"):
            tmux_frame(args, env)
        if args.only in (None, "count"):
            instruction_counts(args, env)
        summary(args)
    finally:
        shutil.rmtree(programs, ignore_errors=True)


def installed_copies(args):
    """vesk (with the image beside it) and the floor programs copied to a
    directory of their own, and measured there: a program the linker has
    just written starts measurably slower than the same bytes copied (on
    Linux its file is in the page cache in small pieces), and an installed
    program is a copy."""
    programs = tempfile.mkdtemp(prefix="vesk-bench-programs-")
    image = os.path.join(os.path.dirname(args.vesk), "vesk.com")
    if os.path.exists(image):
        shutil.copy(image, programs)
    for attribute in ("vesk", "floor", "floor_static"):
        copy = os.path.join(programs, os.path.basename(getattr(args, attribute)))
        shutil.copy(getattr(args, attribute), copy)
        setattr(args, attribute, copy)
    return programs


if __name__ == "__main__":
    main()
