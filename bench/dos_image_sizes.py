#!/usr/bin/env python3
"""Bytes used and free in the DOS images, and where they go.

    python3 bench/dos_image_sizes.py [BUILD_DIR]

vesk.com is fixed at 9030 bytes: the unpacking stub and the packed program
around the two rule windows; free is what the program may still grow by,
packed. Both programs must also leave the top of their 64 KB segment to the
stack (the linker scripts' reserve). The largest modules are the logic and
platform units by their own code, the largest functions as linked (with link-time
optimisation most of vesk is inlined into main, so the modules are measured
as compiled alone). The start's instructions are those the packed vesk.com
runs, in a CPU emulator (python3-unicorn), before vesk's own code."""

import collections
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from dos_start import run_start, unicorn  # noqa: E402

def symbols(elf):
    """(name, size) of every function and object of the linked program
    that the file holds."""
    out = subprocess.run(["nm", "-S", "-C", "--size-sort", elf], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        parts = line.split(None, 3)
        # Zeroed storage (b) takes no room in the file.
        if len(parts) == 4 and parts[2].lower() in "tdr":
            yield parts[3], int(parts[1], 16)


def symbol(elf, name):
    out = subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^([0-9a-f]+) \w %s$" % name, out, re.M).group(1), 16)


def unit_sizes(build, libraries):
    """Code and data of each unit compiled alone (the objects are fat: they
    hold it beside what link-time optimisation reads)."""
    sizes = collections.Counter()
    for library in libraries:
        pattern = os.path.join(build, "platform/dos/CMakeFiles/%s.dir/**/*.o" % library)
        for obj in glob.glob(pattern, recursive=True):
            unit = re.sub(r"^.*?\.dir/(__/__/)?", "", obj)[:-2]
            if unit.startswith(("start.S", "interrupts.S")) or "/" not in unit:
                unit = "platform/dos/" + unit
            out = subprocess.run(["size", "-A", obj], capture_output=True, text=True).stdout
            for line in out.splitlines():
                parts = line.split()
                if len(parts) == 3 and re.match(r"\.(text|rodata|data)", parts[0]):
                    sizes[unit] += int(parts[1])
    return sizes


def report(build, elf, libraries, image_line):
    print(image_line)
    end = symbol(elf, "__bss_end")
    reserve = symbol(elf, "__stack_reserve")
    print("  in memory: program and data to %04Xh, %d bytes before the stack's %d"
          % (end, 0x10000 - reserve - end, reserve))
    print("  largest modules (each compiled alone, all of its functions):")
    for unit, size in unit_sizes(build, libraries).most_common(8):
        print("    %6d  %s" % (size, unit))
    functions = sorted(((size, name) for name, size in symbols(elf)), reverse=True)
    print("  largest functions as linked:")
    for size, name in functions[:8]:
        print("    %6d  %s" % (size, name[:70]))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    if not os.path.exists(os.path.join(build, "vesk-dos-size.txt")):
        sys.exit("%s: no DOS build (the 16-bit toolchain is not installed)" % build)
    with open(os.path.join(build, "vesk-dos-size.txt")) as f:
        figures = dict(line.split() for line in f)
    free = int(figures["free"])
    start = "start not measured: python3-unicorn is not installed"
    if unicorn is not None:
        with open(os.path.join(build, "vesk.com"), "rb") as f:
            run = run_start(f.read())
        start = "start %.2f M instructions" % (run.instructions / 1e6) if run.reached \
            else "the start does not reach the program"
    # Free counts only what the packed stream can still grow into: not the
    # rule bytes it flows around.
    report(build, os.path.join(build, "vesk-dos.elf"),
           ["vesk_dos_lister", "vesk_dos_common", "vesk_dos_platform"],
           "vesk.com: 9030 bytes, %d free (stub %s, packed program %s ending at byte %s; "
           "unpacked %s bytes; %s)" % (free, figures["stub"], figures["packed"], figures["end"],
                                       figures["program"], start))
    size = os.path.getsize(os.path.join(build, "vesk-mod.com"))
    report(build, os.path.join(build, "vesk-mod-dos.elf"),
           ["vesk_dos_modifier", "vesk_dos_common", "vesk_dos_platform"],
           "vesk-mod.com: %d bytes (not packed; no fixed size)" % size)


if __name__ == "__main__":
    main()
