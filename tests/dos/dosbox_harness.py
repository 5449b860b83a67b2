"""The DOS programs in headless DOSBox. A run gets a fresh C: drive holding
the programs, FEED.COM and the keys; FEED types the keys, writes the screen
where the keys say so and once more when the program has ended, with its
exit code. The screens come back as rows of (character, attribute) cells."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from shown_text import PAUSE, banner, entry  # noqa: E402,F401  (for the tests)

DUMP = (0xFF, 0x00)  # screen to a file once the program waits for a key
FAIL_WRITES = (0xFE, 0x01)  # file writes fail from here on

ENTER, ESC, BACKSPACE = (13, 0x1C), (27, 0x01), (8, 0x0E)
HOME, UP, PGUP, LEFT, RIGHT, END, DOWN, PGDN, INS, DEL = (
    (0, s) for s in (71, 72, 73, 75, 77, 79, 80, 81, 82, 83))
ALT_U, ALT_J = (0, 22), (0, 36)
UP_MARK, DOWN_MARK = 0x18, 0x19


def build_dir():
    build = os.environ.get("VESK_BUILD_DIR")
    if not build:
        raise RuntimeError("VESK_BUILD_DIR is not set")
    return build


def text(s):
    """Keys that type `s`; a CR is Enter."""
    return [ENTER if c == "\r" else (ord(c), 0) for c in s]


def line(s):
    return text(s) + [ENTER]


class Screen:
    def __init__(self, data):
        self.data = data
        self.cursor = (data[4000] + 1, data[4001] + 1)
        self.exit_code = data[4002] if len(data) > 4002 else None

    def cell(self, row, column):
        i = ((row - 1) * 80 + column - 1) * 2
        return self.data[i], self.data[i + 1]

    def char(self, row, column):
        return self.cell(row, column)[0]

    def attr(self, row, column):
        return self.cell(row, column)[1]

    def row(self, row):
        """The characters of a row, trailing blanks removed."""
        return bytes(self.char(row, c) for c in range(1, 81)).decode("cp437").rstrip()

    def rows(self):
        return [self.row(r) for r in range(1, 26)]

    def __str__(self):
        return "\n".join("%2d|%s" % (n, r) for n, r in enumerate(self.rows(), 1))


class Run:
    """The outcome: `screens` at every DUMP, `final` after the program."""

    def __init__(self, root, screens, final):
        self.root = root
        self.screens = screens
        self.final = final

    def file(self, *path):
        with open(os.path.join(self.root, *path), "rb") as f:
            return f.read()


class DosDrive:
    """A C: drive in a temporary directory: C:\\VESK.COM, C:\\VESK-MOD.COM,
    C:\\FEED.COM, and C:\\WORK for the files a test lists."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="vkdos")
        build = build_dir()
        for source, name in (("vesk.com", "VESK.COM"), ("vesk-mod.com", "VESK-MOD.COM"),
                             ("vesk-feed.bin", "FEED.COM")):
            shutil.copyfile(os.path.join(build, source), os.path.join(self.root, name))
        os.makedirs(os.path.join(self.root, "WORK"))

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def make_files(self, *paths):
        for p in paths:
            full = os.path.join(self.root, "WORK", *p.split("\\"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("x")

    def run(self, keys, program="VESK.COM", tail="", directory="\\WORK", before=(),
            prompt_row=None, machine="vgaonly", timeout=30):
        """Runs C:\\program with `tail` in `directory` on a cleared screen,
        just below the shell's prompt, or with `prompt_row` standing alone
        above it. `before` are DOS commands to run first; `machine` is
        DOSBox's adapter (vgaonly, cga, hercules)."""
        for name in os.listdir(self.root):
            if name.startswith("SCREEN.") or name == "FINAL.BIN":
                os.remove(os.path.join(self.root, name))
        with open(os.path.join(self.root, "KEYS.BIN"), "wb") as f:
            f.write(bytes(b for key in keys for b in key))
        command = "\\FEED.COM \\" + program + (" " + tail if tail else "")
        lines = ["mount c \"%s\"" % self.root, "c:", "cd " + directory] + list(before)
        if prompt_row is None:
            lines += ["cls", command]
        else:
            with open(os.path.join(self.root, "PROMPT.TXT"), "w") as f:
                f.write(prompt_row + "\r\n")
            lines += ["@echo off", "cls", "type \\PROMPT.TXT", command]
        conf = os.path.join(self.root, "DOSBOX.CNF")
        with open(conf, "w") as f:
            f.write("[sdl]\noutput=surface\n[dosbox]\nmachine=%s\nmemsize=16\n" % machine +
                    "[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\n"
                    "pcspeaker=false\n[autoexec]\n" + "\n".join(lines + ["exit"]) + "\n")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        try:
            subprocess.run(["dosbox", "-conf", conf, "-noconsole", "-exit"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=timeout, cwd=self.root)
        except subprocess.TimeoutExpired:
            pass
        screens = []
        n = 1
        while os.path.exists(os.path.join(self.root, "SCREEN.%d" % n)):
            with open(os.path.join(self.root, "SCREEN.%d" % n), "rb") as f:
                screens.append(Screen(f.read()))
            n += 1
        final = None
        if os.path.exists(os.path.join(self.root, "FINAL.BIN")):
            with open(os.path.join(self.root, "FINAL.BIN"), "rb") as f:
                final = Screen(f.read())
        return Run(self.root, screens, final)


def listing(screen, last_row):
    """The entries in rows 1 to last_row, column by column as on screen."""
    names = []
    for column in range(1, 79, 13):
        for row in range(1, last_row + 1):
            cell = screen.row(row)[column - 1:column + 11].rstrip()
            if cell:
                names.append(cell)
    return names
