"""vesk.exe and vesk-mod.exe under wine, in a tmux pane whose command is
`wine cmd`, so that the row above the cursor is a real prompt.

One wine per test script: a WINEPREFIX of the build's own (made once, under
a lock), one `wineserver -p` started for the run and ended by it with that
prefix set. Keys go in by `send-keys`, text comes back by `capture-pane`, and
the attributes by the console reader exe, which attaches to the program's
console: wine's tty console draws some backgrounds wrongly, its buffer holds
them right.
"""

import fcntl
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

SOURCE = os.environ.get("VESK_SOURCE_DIR") or os.path.dirname(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("VESK_BUILD_DIR") or os.path.join(SOURCE, "build-windows")
VESK = os.path.join(BUILD, "vesk.exe")
VESK_MOD = os.path.join(BUILD, "vesk-mod.exe")
READER = os.path.join(BUILD, "tests", "console_reader.exe")

# Keys as tmux names them; Home and End go raw, since wine's tty console
# gives the keypad forms tmux sends without a virtual key.
ENTER, ESC, BACKSPACE = "Enter", "Escape", "BSpace"
LEFT, RIGHT, UP, DOWN = "Left", "Right", "Up", "Down"
PGUP, PGDN, INS, DEL = "PPage", "NPage", "IC", "DC"
ALT_U, ALT_J = "M-u", "M-j"
HOME, END = ("raw", "1b5b48"), ("raw", "1b5b46")

BANNER = ["     vesk 1.0  -  directory prompt",
          "     MIT licence, free to copy. Report problems on the project's issue tracker."]

PROMPT_ROW = re.compile(r"^[A-Z]:\\[^>]*>$")


def available(programs=(VESK, VESK_MOD)):
    """Why the wine cases cannot run here, or None when they can."""
    for tool in ("wine", "wineserver", "wineboot", "tmux"):
        if shutil.which(tool) is None:
            return tool + " is not installed"
    for path in (*programs, READER):
        if not os.path.exists(path):
            return path + " is not built"
    return None


def dos_path(path):
    """A POSIX path as wine's drive Z: shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """The build's own prefix with one wineserver for the whole run."""

    def __init__(self, display=None):
        self.prefix = os.path.join(BUILD, "wine-prefix")
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX", "TMUX_PANE"):
            self.env.pop(name, None)
        if display is not None:
            self.env["DISPLAY"] = display
        # The programs are typed by name, found through WINEPATH: a full path
        # from a deep build folder would wrap cmd's command row past column
        # 80, and the prompt row vesk reads back would be its tail.
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEPATH=dos_path(BUILD),
                        # No dialogue offering to install Mono or Gecko.
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self._make_prefix()
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.appdata = self.windows_folder("APPDATA")
        self.programdata = self.windows_folder("ProgramData")

    def _make_prefix(self):
        with open(self.prefix + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if os.path.exists(os.path.join(self.prefix, "system.reg")):
                return
            shutil.rmtree(self.prefix, ignore_errors=True)
            subprocess.run(["wineboot", "-i"], env=self.env, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, check=True, timeout=300,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, *arguments, timeout=60):
        """A wine program to its end. Its output goes through files: the
        services wine starts on the way keep a pipe open after it ends."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run(["wine", *arguments], env=self.env, timeout=timeout,
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            out.seek(0)
            err.seek(0)
            return subprocess.CompletedProcess(done.args, done.returncode, out.read(), err.read())

    def windows_folder(self, variable):
        """Where a Windows variable's folder lies on the POSIX side."""
        # The first cmd of a run may come back empty while the server that
        # the previous script ended is still going away: ask again.
        for _ in range(10):
            out = self.run("cmd", "/c", "echo %" + variable + "%").stdout
            value = out.decode("utf-8", "replace").strip()
            if value[1:3] == ":\\":
                break
            time.sleep(0.5)
        else:
            raise AssertionError("wine's cmd does not give %" + variable + "%: " + repr(value))
        drive, rest = value[0].lower(), value[2:].replace("\\", "/")
        return os.path.join(self.prefix, "dosdevices", drive + ":") + rest

    def close(self):
        # With the prefix set: only this build's server ends.
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Cells:
    """A console window as the console reader gives it."""

    def __init__(self, text):
        lines = text.split("\n")
        heads = {}
        rows = []
        for line in lines:
            if "\t" in line:
                attributes, characters = line.split("\t", 1)
                rows.append((bytes.fromhex(attributes), characters))
            elif line:
                name, *values = line.split()
                heads[name] = [int(v) for v in values]
        self.window = tuple(heads["window"])
        self.buffer = tuple(heads["buffer"])
        x, y, visible = heads["cursor"]
        # Rows and columns from 1 within the window, as on the PC screen.
        self.cursor = (y - self.window[1] + 1, x - self.window[0] + 1)
        self.cursor_visible = bool(visible)
        self.input_mode, self.output_mode = heads["mode"]
        self.rows = rows

    def row(self, n):
        return self.rows[n - 1][1].rstrip()

    def attr(self, row, column):
        return self.rows[row - 1][0][column - 1]

    def attrs(self, row, first, count):
        return set(self.rows[row - 1][0][first - 1:first - 1 + count])


class Pane:
    """A tmux pane running `wine cmd` in `directory`, on a socket of its own."""

    _count = 0

    def __init__(self, wine, directory, rows=25, columns=80, command="cmd"):
        Pane._count += 1
        self.wine = wine
        self.socket = "vesk-wine-%d-%d" % (os.getpid(), Pane._count)
        self.tmux(["new-session", "-d", "-x", str(columns), "-y", str(rows), "-c", directory,
                   "wine " + command])
        self.tmux(["set-option", "-g", "remain-on-exit", "off"])
        self.wait_for(lambda s: any(PROMPT_ROW.match(r) for r in s), "cmd's prompt")

    def tmux(self, arguments, **options):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *arguments],
                              env=self.wine.env, check=True, timeout=30, capture_output=True,
                              **options)

    def keys(self, *keys):
        for key in keys:
            if isinstance(key, tuple):
                self.tmux(["send-keys", "-H", *re.findall("..", key[1])])
            else:
                self.tmux(["send-keys", key])
            # wine's console takes a burst of keys as one escape sequence.
            time.sleep(0.05)

    def type(self, text):
        self.tmux(["send-keys", "-l", text])

    def line(self, text):
        self.type(text)
        self.keys(ENTER)

    def screen(self):
        out = self.tmux(["capture-pane", "-p"]).stdout.decode("utf-8", "replace")
        return [r.rstrip() for r in out.split("\n")][:-1]

    def cursor(self):
        out = self.tmux(["display-message", "-p", "#{cursor_y} #{cursor_x}"]).stdout
        y, x = out.split()
        return int(y) + 1, int(x) + 1

    def wait_for(self, predicate, what, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            s = self.screen()
            if predicate(s):
                return s
            if time.monotonic() > deadline:
                raise AssertionError("waited for %s; the pane shows:\n%s" % (what, "\n".join(s)))
            time.sleep(0.05)

    def wait_text(self, text, timeout=30):
        return self.wait_for(lambda s: any(text in r for r in s), repr(text), timeout)

    def wait_row(self, row, text, timeout=30):
        return self.wait_for(lambda s: len(s) >= row and s[row - 1] == text,
                             "row %d to be %r" % (row, text), timeout)

    def start(self, program=VESK, arguments=""):
        """Starts a program from cmd's prompt and waits for its first screen
        (its cursor off cmd's command row)."""
        before = self.screen()
        name = os.path.basename(program) if os.path.dirname(program) == BUILD else dos_path(program)
        self.line((name + " " + arguments).rstrip())
        return before

    def start_vesk(self, arguments=""):
        """Starts vesk and waits for its first frame: the cursor on a copied
        prompt, one blank after it (cmd's own prompt has none)."""
        self.start(VESK, arguments)

        def ready(s):
            row, column = self.cursor()
            line = s[row - 1] if row <= len(s) else ""
            return line.endswith(">") and column == len(line) + 2

        return self.wait_for(ready, "vesk's first frame")

    def program_running(self, name="vesk.exe"):
        try:
            self.cells(name)
            return True
        except AssertionError:
            return False

    def cells(self, name="vesk.exe"):
        out = self.wine.run(READER, name)
        if out.returncode != 0:
            raise AssertionError("console reader: " + out.stderr.decode("utf-8", "replace"))
        return Cells(out.stdout.decode("utf-8", "replace"))

    def wait_gone(self, name="vesk.exe", timeout=30):
        deadline = time.monotonic() + timeout
        while self.program_running(name):
            if time.monotonic() > deadline:
                raise AssertionError(name + " is still running:\n" + "\n".join(self.screen()))
            time.sleep(0.1)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.wine.env,
                       timeout=30, capture_output=True)


def make_files(directory, *names):
    for name in names:
        path = os.path.join(directory, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("x")


def temporary_directory(case):
    """A folder for one case, removed when it ends."""
    # Short: the prompts and command lines the cases read fit their widths.
    path = tempfile.mkdtemp(prefix="vw-")
    case.addCleanup(shutil.rmtree, path, True)
    return path


# One Wine for all the cases of a test module that imports these two.
_module_wine = None


def setUpModule():
    global _module_wine
    why = available()
    if why:
        raise unittest.SkipTest(why)
    _module_wine = Wine()


def tearDownModule():
    if _module_wine is not None:
        _module_wine.close()


class WineCase(unittest.TestCase):
    """A case of such a module: its Wine, folders and panes."""

    @property
    def wine(self):
        return _module_wine

    def folder(self, *names):
        directory = temporary_directory(self)
        make_files(directory, *names)
        return directory

    def pane(self, directory, **options):
        pane = Pane(self.wine, directory, **options)
        self.addCleanup(pane.close)
        return pane
