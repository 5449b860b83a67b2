#!/usr/bin/env python3
"""Renders a real screen of vesk as a PNG: vesk runs in a tmux pane of
80 x 25 in a directory of sample files, the pane is captured with its
colours, and each cell is drawn with its glyph in the PC's colours.

    tools/screenshot.py [--vesk build/vesk] [--output docs/screen.png]

Needs a build, tmux, Pillow (python3-pil) and DejaVu Sans Mono
(fonts-dejavu-core). Run by an interpreter without Pillow, it runs itself
again with the system's /usr/bin/python3, which python3-pil serves.
"""

import argparse
import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from tmux_harness import TmuxSession, pc_attribute, with_prompt_row  # noqa: E402

try:
    from PIL import Image, ImageDraw, ImageFont  # noqa: E402
except ImportError:
    SYSTEM_PYTHON = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON) and \
            os.access(SYSTEM_PYTHON, os.X_OK):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])
    sys.exit("screenshot.py needs Pillow: apt-get install python3-pil, then run it with "
             + SYSTEM_PYTHON)

FONTS = "/usr/share/fonts/truetype/dejavu/"
FONT_SIZE = 16

# The PC's sixteen text colours, by PC colour number.
PALETTE = (
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
)

# A directory of the kinds of files the default rules colour, a few names
# outside ASCII (shown as their CP437 glyphs) and a subdirectory for a
# second, marked spec.
FILES = (
    "AUTOEXEC.BAT", "COMMAND.COM", "CONFIG.SYS", "SETUP.EXE", "GAME.ZIP", "NOTES.DOC",
    "README.TXT", "LICENSE", "Makefile", "TODO", "build.sh", "keys.cpp", "main.cpp",
    "main.h", "screen.cpp", "screen.h", "INSTALL.BAT", "PAINT.EXE", "TOOLS.COM",
    "BUDGET.DAT", "LETTER.DOC", "PHOTOS.ZIP", "BACKUP.ZIP", "RUN.BAT", "REPORT.TXT",
    "scan.cpp", "scan.h", "sort.cpp", "sort.h", "history.cpp", "history.h",
    "prompt.cpp", "prompt.h", "CHANGES.TXT", "TERMS.DOC", "café.txt", "Straße.doc",
    "½price.zip", "naïve.c", "résumé.doc", "♪jingle.mid", "Ωmega.dat",
)
SUBDIRECTORY_FILES = ("intro.doc", "usage.txt", "faq.txt")
PROMPT = "C:\\SRC>"
TYPED = "copy notes.doc a:"


def capture(vesk):
    """(rows of Cells, cursor) of a session: the listing of the sample files
    and their doc folder, a command being typed."""
    work = tempfile.mkdtemp(prefix="vesk-screenshot-")
    try:
        for name in FILES:
            with open(os.path.join(work, name), "w") as f:
                f.write("x")
        os.mkdir(os.path.join(work, "doc"))
        for name in SUBDIRECTORY_FILES:
            with open(os.path.join(work, "doc", name), "w") as f:
                f.write("x")
        # tmux sets TERM itself; a terminal of 16 colours draws bright as bright.
        command = with_prompt_row(PROMPT + "vesk *.* doc\\*.*", "env", "TERM=xterm-256color",
                                  vesk, "*.*", "doc\\*.*")
        with TmuxSession(command, 80, 25, cwd=work, env={"LANG": "C.UTF-8"}) as t:
            t.wait_until(lambda s: PROMPT in s.text_rows(), what="the prompt")
            t.send_text(TYPED)
            t.wait_for_text(PROMPT + " " + TYPED)
            t.wait_stable()
            return t.styled_cells(), t.cursor()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def render(rows, cursor, output):
    regular = ImageFont.truetype(FONTS + "DejaVuSansMono.ttf", FONT_SIZE)
    bold = ImageFont.truetype(FONTS + "DejaVuSansMono-Bold.ttf", FONT_SIZE)
    ascent, descent = regular.getmetrics()
    width = round(regular.getlength("M"))
    height = ascent + descent + 2
    margin = 8
    image = Image.new("RGB", (80 * width + 2 * margin, len(rows) * height + 2 * margin),
                      PALETTE[0])
    draw = ImageDraw.Draw(image)
    for r, row in enumerate(rows):
        for c, cell in enumerate(row[:80]):
            attribute = pc_attribute(cell)
            x, y = margin + c * width, margin + r * height
            draw.rectangle((x, y, x + width - 1, y + height - 1),
                           fill=PALETTE[(attribute >> 4) & 7])
            if cell.char.strip():
                draw.text((x, y + 1), cell.char, fill=PALETTE[attribute & 15],
                          font=bold if cell.bold else regular)
    row, column = cursor
    x, y = margin + (column - 1) * width, margin + row * height
    draw.rectangle((x, y - 3, x + width - 1, y - 2), fill=PALETTE[7])
    image.save(output, optimize=True)


def main():
    root = os.path.normpath(os.path.join(HERE, ".."))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--vesk", default=os.path.join(root, "build", "vesk"))
    parser.add_argument("--output", default=os.path.join(root, "docs", "screen.png"))
    args = parser.parse_args()
    if not os.access(args.vesk, os.X_OK):
        sys.exit("screenshot.py: %s is not there: build first "
                 "(cmake -S . -B build && cmake --build build)" % args.vesk)
    rows, cursor = capture(os.path.abspath(args.vesk))
    render(rows, cursor, args.output)
    print(args.output)


if __name__ == "__main__":
    main()
