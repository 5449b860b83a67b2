"""Drive a program in a real terminal: an isolated tmux server per session.

Typical use::

    from tmux_harness import TmuxSession, vesk_binary, with_prompt_row

    with TmuxSession(with_prompt_row("C:\\\\WORK>vesk", vesk_binary()),
                     width=80, height=25, cwd=tmpdir) as t:
        t.wait_for_text("C:\\\\WORK>")
        t.send_keys("Enter")
        dead, status, signal = t.wait_dead()
        rows = t.text_rows()          # row 1 is rows[0]
        char, attr = t.cell(24, 1)    # 1-based, PC attribute

Every session has its own socket and config file in a fresh temporary
directory, and a small fixed environment, so tests depend neither on each
other nor on the caller's tmux or shell. Rows and columns given to or taken
from the public methods are counted from 1, like the program's screen.
Waits poll the pane; nothing sleeps for a fixed time except `pause`, for the
few cases where time itself is what is tested (a lone Escape).
"""

import collections
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from shown_text import PAUSE, banner, entry, version  # noqa: E402,F401  (for the tests)

# The server's whole environment; a pane adds what `env` gives.
BASE_ENV = {
    "PATH": "/usr/local/bin:/usr/bin:/bin",
    "LANG": "C.UTF-8",
    "SHELL": "/bin/sh",
}

CONFIG = """\
set -g remain-on-exit on
set -g remain-on-exit-format ""
set -g status off
set -s escape-time 0
set -g default-terminal xterm
set -g default-shell /bin/sh
set -g history-limit 1000
"""

# ANSI colour index to PC colour number (the map is its own inverse).
ANSI_TO_PC = (0, 4, 2, 6, 1, 5, 3, 7)

Cell = collections.namedtuple("Cell", "char attr")
Cell.__doc__ = "One screen cell: its character (str) and its PC attribute (0-255)."

StyledCell = collections.namedtuple("StyledCell", "char fg bg bold underline blink reverse")
StyledCell.__doc__ = """One cell as tmux holds it.

fg/bg: None for the terminal's default colour, else the ANSI colour index
0-15 (8-15 the bright ones, from 90-97/100-107 or 38;5;n/48;5;n below 16),
or 16-255 for other palette colours.
"""

_SGR = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])")


# The source tree (the one ctest gives, else the one holding this file).
SOURCE = os.environ.get("VESK_SOURCE_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")


def dos_path(path):
    """A directory as vesk shows it in a prompt: drive C: with backslashes."""
    return "C:" + os.path.realpath(path).replace("/", "\\")


def temporary_directory(test, prefix="vesk-"):
    """A new directory, removed with all it holds when `test` ends."""
    path = tempfile.mkdtemp(prefix=prefix)
    test.addCleanup(shutil.rmtree, path, ignore_errors=True)
    return path


class InTemporaryDirectory(unittest.TestCase):
    """A test case with a fresh directory of its own, `self.dir`, whose name
    begins with `dir_prefix`."""

    dir_prefix = "vesk-"

    def setUp(self):
        self.dir = temporary_directory(self, self.dir_prefix)


# The rule image: its size, and where a rule's colour and type text lie in it.
IMAGE_SIZE = 9030


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def colour_of(image, rule):
    return image[134 + 6 * rule]


def type_of(image, rule):
    start = 7776 + 8 * rule
    return image[start:start + 4].decode("latin-1")


def with_rule(image, rule, type_text, colour):
    changed = bytearray(image)
    changed[134 + 6 * rule] = colour
    start = 7776 + 8 * rule
    changed[start:start + 4] = type_text.encode("latin-1")
    return bytes(changed)


def vesk_binary(name="vesk"):
    """Path of a built program: $VESK_BUILD_DIR/name (the build dir ctest gives)."""
    build = os.environ.get("VESK_BUILD_DIR")
    if not build:
        here = os.path.dirname(os.path.abspath(__file__))
        build = os.path.join(here, "..", "..", "build")
    return os.path.abspath(os.path.join(build, name))


def processes(word):
    """Pids of the processes one of whose arguments is `word`."""
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if word.encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except (OSError, ValueError):
            pass
    return found


def running(pid):
    """Whether the process runs: neither gone nor a zombie."""
    try:
        with open("/proc/%d/stat" % int(pid)) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def kill_session(leader, but_leader=False):
    """SIGKILL to every process of the session `leader` leads, so that what
    a stuck test left running does not outlive it."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                session = int(stat.read().rsplit(")", 1)[1].split()[3])
        except (OSError, ValueError, IndexError):
            continue
        if session == leader and not (but_leader and int(entry) == leader):
            try:
                os.kill(int(entry), signal.SIGKILL)
            except ProcessLookupError:
                pass


def plain_env():
    """This process's environment without the tmux it may run inside."""
    return {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}


def with_prompt_row(row, *command):
    """A shell command that prints `row` and a line end, then execs `command`.

    The program then starts with its cursor on the row below `row`, as when
    it was typed at a prompt. `command` is a program and its arguments.
    """
    return "printf '%%s\\n' %s; exec %s" % (
        shlex.quote(row), " ".join(shlex.quote(c) for c in command))


class SgrState:
    """The running SGR state while a `capture-pane -e` output is read."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None
        self.bg = None
        self.bold = False
        self.underline = False
        self.blink = False
        self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c in (21, 22):
                self.bold = False
            elif c == 4:
                self.underline = True
            elif c == 24:
                self.underline = False
            elif c in (5, 6):
                self.blink = True
            elif c == 25:
                self.blink = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif c == 49:
                self.bg = None
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c in (38, 48) and i + 1 < len(codes):
                value = None
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    i += 4  # direct colour: not a PC colour, left as default
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def styled(self, char):
        return StyledCell(char, self.fg, self.bg, self.bold, self.underline,
                          self.blink, self.reverse)


def pc_attribute(cell):
    """The PC attribute a StyledCell stands for.

    Default colours are light grey on black (7); bold makes a dark
    foreground bright; a bright background keeps its dark colour; blink is
    bit 7. Reverse swaps the two colours first.
    """
    def pc(colour, default):
        if colour is None:
            return default
        if colour < 16:
            return ANSI_TO_PC[colour & 7] | (colour & 8)
        return default

    fg = pc(cell.fg, 7)
    bg = pc(cell.bg, 0)
    if cell.reverse:
        fg, bg = bg, fg
    if cell.bold:
        fg |= 8
    return (fg & 15) | ((bg & 7) << 4) | (0x80 if cell.blink else 0)


def decode_capture(lines, width):
    """Rows of StyledCells from `capture-pane -p -e -N` output lines.

    The SGR state runs on from row to row. Rows are padded to `width` with
    blanks in the default colours (tmux leaves erased cells out).
    """
    state = SgrState()
    rows = []
    for line in lines:
        row = []
        pos = 0
        for m in _SGR.finditer(line):
            row.extend(state.styled(ch) for ch in line[pos:m.start()])
            if m.group(2) == "m":
                state.apply(m.group(1))
            pos = m.end()
        row.extend(state.styled(ch) for ch in line[pos:])
        blank = SgrState().styled(" ")
        row.extend([blank] * (width - len(row)))
        rows.append(row[:width])
    return rows


class TmuxError(Exception):
    pass


class TmuxSession:
    """One program in one pane of its own tmux server.

    command: a shell command line (run by /bin/sh -c), e.g. built with
        `with_prompt_row` or shlex.join.
    width, height: the pane's size.
    cwd: the pane's working directory (default: the session's temporary dir).
    env: extra environment variables for the pane (e.g. {"NO_COLOR": "1"}).
    """

    def __init__(self, command, width=80, height=25, cwd=None, env=None):
        self.width = width
        self.height = height
        self.dir = tempfile.mkdtemp(prefix="vesk-tmux-")
        self.socket = os.path.join(self.dir, "socket")
        self.config = os.path.join(self.dir, "tmux.conf")
        with open(self.config, "w") as f:
            f.write(CONFIG)
        self.cwd = cwd or self.dir
        self.target = "t"
        # vesk's own files go where the tests' do: the run's folder under ctest.
        self._env = dict(BASE_ENV, HOME=self.dir, TMPDIR=tempfile.gettempdir())
        args = ["new-session", "-d", "-s", self.target, "-x", str(width), "-y", str(height),
                "-c", self.cwd]
        for name, value in (env or {}).items():
            args += ["-e", "%s=%s" % (name, value)]
        args.append(command)
        self._started = False
        try:
            self.tmux(*args)
            self._started = True
        except Exception:
            shutil.rmtree(self.dir, ignore_errors=True)
            raise

    # --- plumbing --------------------------------------------------------

    def tmux(self, *args):
        """Runs one tmux command against this server; gives its stdout."""
        r = subprocess.run(["tmux", "-S", self.socket, "-f", self.config] + list(args),
                           env=self._env, capture_output=True, timeout=10)
        if r.returncode != 0:
            raise TmuxError("tmux %s: %s" % (" ".join(args), r.stderr.decode(errors="replace")))
        return r.stdout.decode("utf-8", errors="replace")

    def display(self, fmt):
        """A tmux format evaluated for the pane, e.g. '#{pane_pid}'."""
        return self.tmux("display-message", "-p", "-t", self.target, fmt).rstrip("\n")

    def close(self):
        """Kills the server (and the program with it) and removes the files."""
        if self._started:
            try:
                self.tmux("kill-server")
            except Exception:
                pass
            self._started = False
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- input -----------------------------------------------------------

    def send_keys(self, *names):
        """Sends tmux key names, one send-keys each: 'Up', 'Enter', 'M-u', 'F1'."""
        for name in names:
            self.tmux("send-keys", "-t", self.target, name)

    def send_text(self, text):
        """Types `text` literally."""
        self.tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data):
        """Sends raw bytes (bytes or a list of ints), all in one read."""
        self.tmux("send-keys", "-t", self.target, "-H", *["%02x" % b for b in bytes(data)])

    def resize(self, width, height):
        """Changes the window's size; the pane follows."""
        self.tmux("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    @staticmethod
    def pause(seconds):
        """A deliberate wait, where elapsed time is itself the point."""
        time.sleep(seconds)

    # --- output ----------------------------------------------------------

    def _capture(self, escapes):
        args = ["capture-pane", "-p", "-N", "-t", self.target]
        if escapes:
            args.insert(2, "-e")
        out = self.tmux(*args)
        lines = out.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return lines[:self.height]

    def text_rows(self):
        """The visible rows as text, trailing blanks removed; row 1 first."""
        rows = [line.rstrip(" ") for line in self._capture(False)]
        return rows + [""] * (self.height - len(rows))

    def text(self):
        """The visible screen as one string of rows joined by line ends."""
        return "\n".join(self.text_rows())

    def row(self, n):
        """Text of row n (1-based), trailing blanks removed."""
        return self.text_rows()[n - 1]

    def styled_cells(self):
        """Rows of StyledCell, each exactly `width` long; row 1 first."""
        rows = decode_capture(self._capture(True), self.width)
        blank = SgrState().styled(" ")
        while len(rows) < self.height:
            rows.append([blank] * self.width)
        return rows

    def cells(self):
        """Rows of Cell(char, attr) with PC attributes; row 1 first."""
        return [[Cell(c.char, pc_attribute(c)) for c in row] for row in self.styled_cells()]

    def cell(self, row, column):
        """Cell(char, attr) at a 1-based position."""
        return self.cells()[row - 1][column - 1]

    def cursor(self):
        """The cursor as (row, column), 1-based."""
        x, y = self.display("#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def cursor_visible(self):
        return self.display("#{cursor_flag}") == "1"

    def pane_pid(self):
        """The process the pane started (the program itself after an exec)."""
        return int(self.display("#{pane_pid}"))

    def dead(self):
        """(dead, exit status or None, signal number or None)."""
        d, status, sig = (self.display("#{pane_dead}|#{pane_dead_status}|#{pane_dead_signal}")
                          .split("|"))
        return (d == "1", int(status) if status else None, int(sig) if sig else None)

    # --- waiting ---------------------------------------------------------

    def wait_until(self, predicate, timeout=5.0, interval=0.02, what="condition"):
        """Polls predicate(self) until it gives a true value; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            value = predicate(self)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("waited %.1fs for %s; screen:\n%s"
                                   % (timeout, what, self.text()))
            time.sleep(interval)

    def wait_for_text(self, text, timeout=5.0):
        """Waits until `text` appears anywhere on the screen."""
        return self.wait_until(lambda s: text in s.text(), timeout, what=repr(text))

    def wait_for_row(self, n, text, timeout=5.0):
        """Waits until row n (1-based, trailing blanks removed) equals `text`."""
        return self.wait_until(lambda s: s.row(n) == text, timeout,
                               what="row %d == %r" % (n, text))

    def wait_stable(self, quiet=0.2, timeout=5.0):
        """Waits until the screen and cursor have not changed for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = None
        since = time.monotonic()
        while True:
            now_screen = (self._capture(True), self.cursor())
            now = time.monotonic()
            if now_screen != last:
                last, since = now_screen, now
            elif now - since >= quiet:
                return
            if now > deadline:
                raise TimeoutError("screen kept changing for %.1fs" % timeout)
            time.sleep(0.02)

    def wait_dead(self, timeout=5.0):
        """Waits for the program to end; gives (dead, status, signal).

        tmux marks a pane dead when its terminal closes and learns the exit
        status from SIGCHLD, so this waits for the status or signal too.
        tmux 3.3a sometimes misses that SIGCHLD and leaves the program a
        zombie; any later child of the server makes it look again, so a
        pane that stays dead without a status gets the server to run `true`.
        """
        seen_dead = []

        def ended(s):
            d = s.dead()
            if d[0] and (d[1] is not None or d[2] is not None):
                return d
            if d[0]:
                seen_dead.append(time.monotonic())
                if seen_dead[-1] - seen_dead[0] > 0.1:
                    s.tmux("run-shell", "true")
            return None
        return self.wait_until(ended, timeout, what="the program to end")
