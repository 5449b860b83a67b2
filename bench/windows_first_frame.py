#!/usr/bin/env python3
"""vesk.exe's first frame under wine against `cmd /c dir /w`, in one tmux
pane of `wine cmd` in a folder of 1200 files, the two taken in turn.

    python3 bench/windows_first_frame.py [--rounds N] [--files N]

Each time runs from the Enter that starts the program to the pane showing
its result: vesk's listing with the copied prompt and the cursor after it,
dir's last line and cmd's prompt again. Printed: the medians, their ratio
(below 1 means vesk shows its screen sooner than dir lists the same
folder), and the memory vesk.exe holds, its own pages apart from wine's,
beside that of the idle cmd.exe under the same wine. Needs a Windows build
(cmake --preset windows && cmake --build --preset windows)."""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "windows"))
from wine_harness import VESK, Pane, Wine, available, dos_path, make_files  # noqa: E402

import shutil  # noqa: E402
import tempfile  # noqa: E402


def memory_of(image):
    """Resident and private (anonymous) kilobytes of the wine process whose
    command line names `image`; None when there is none."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().split(b"\0")[0].decode("utf-8", "replace")
            if not command.lower().endswith("\\" + image):
                continue
            with open("/proc/%s/status" % pid) as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        return (int(fields["VmRSS"].split()[0]), int(fields["RssAnon"].split()[0]))
    return None


def poll(pane, done):
    while True:
        s = pane.screen()
        if done(s):
            return time.monotonic()
        time.sleep(0.002)


def vesk_once(pane, prompt):
    pane.type(dos_path(VESK))

    def first_frame(s):
        row, column = pane.cursor()
        return s[row - 1] == prompt and column == len(prompt) + 2 and row > 20

    start = time.monotonic()
    pane.keys("Enter")
    shown = poll(pane, first_frame) - start
    held = memory_of("vesk.exe")
    pane.keys("Enter")
    pane.wait_gone()
    pane.line("cls")
    pane.wait_for(lambda s: [r for r in s if r] == [prompt], "a clear pane")
    return shown, held


def dir_once(pane, prompt):
    pane.type("cmd /c dir /w")
    start = time.monotonic()
    pane.keys("Enter")
    shown = poll(pane, lambda s: any("bytes free" in r for r in s) and prompt in s[-3:]) - start
    pane.line("cls")
    pane.wait_for(lambda s: [r for r in s if r] == [prompt], "a clear pane")
    return shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=21)
    parser.add_argument("--files", type=int, default=1200)
    options = parser.parse_args()
    why = available([VESK])
    if why:
        raise SystemExit(why)
    folder = tempfile.mkdtemp(prefix="vesk-bench-")
    wine = Wine()
    try:
        make_files(folder, *["F%04d.TXT" % n for n in range(1, options.files + 1)])
        pane = Pane(wine, folder)
        try:
            prompt = dos_path(folder) + ">"
            pane.line("cls")
            pane.wait_for(lambda s: [r for r in s if r] == [prompt], "a clear pane")
            # A first run of each warms wine's and the system's caches.
            vesk_once(pane, prompt)
            dir_once(pane, prompt)
            vesk_times, dir_times, held = [], [], []
            for n in range(options.rounds):
                # In turn, each first as often as the other.
                if n % 2 == 0:
                    shown, memory = vesk_once(pane, prompt)
                    dir_times.append(dir_once(pane, prompt))
                else:
                    dir_times.append(dir_once(pane, prompt))
                    shown, memory = vesk_once(pane, prompt)
                vesk_times.append(shown)
                if memory:
                    held.append(memory)
            idle = memory_of("cmd.exe")
        finally:
            pane.close()
    finally:
        wine.close()
        shutil.rmtree(folder, ignore_errors=True)
    vesk_median = statistics.median(vesk_times)
    dir_median = statistics.median(dir_times)
    print("%d files, %d rounds under wine" % (options.files, options.rounds))
    print("vesk.exe first frame  median %6.1f ms" % (vesk_median * 1000))
    print("cmd /c dir /w         median %6.1f ms" % (dir_median * 1000))
    print("ratio vesk / dir      %.2f" % (vesk_median / dir_median))
    if held:
        print("vesk.exe holds        %d kB resident, %d kB of its own (anonymous)"
              % (max(m[0] for m in held), max(m[1] for m in held)))
    if idle:
        print("idle cmd.exe holds    %d kB resident, %d kB of its own (anonymous)" % idle)


if __name__ == "__main__":
    main()
