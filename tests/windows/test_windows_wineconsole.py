"""vesk.exe in a real console window (wineconsole under Xvfb): an 80 x 25
window over a buffer that scrolls, as the classic console has it. The tty
console of the other cases is as big as its buffer, so a window that moved
after a command's output is only seen here."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
from shown_text import PAUSE, entry  # noqa: E402
from wine_harness import (BANNER, READER, VESK, Cells, Wine, available, dos_path,  # noqa: E402
                          make_files)


def free_display():
    for number in range(70, 200):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return ":%d" % number
    raise unittest.SkipTest("no free X display number")


class WineConsole(unittest.TestCase):
    def setUp(self):
        why = available() or (None if shutil.which("Xvfb") else "Xvfb is not installed")
        if why:
            self.skipTest(why)
        display = free_display()
        self.xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.xvfb.wait, 30)
        self.addCleanup(self.xvfb.terminate)
        self.wine = Wine(display=display)
        self.addCleanup(self.wine.close)
        self.directory = tempfile.mkdtemp(prefix="vesk-wine-")
        self.addCleanup(shutil.rmtree, self.directory, True)
        make_files(self.directory, "ALPHA.TXT", "BETA.DOC")
        self.console = subprocess.Popen(["wineconsole", "cmd"], cwd=self.directory,
                                        env=self.wine.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        self.addCleanup(self.end_console)
        self.cells("cmd.exe", lambda c: c.row(3).endswith(">"), "cmd's prompt")

    def end_console(self):
        try:
            self.console.wait(10)
        except subprocess.TimeoutExpired:
            self.console.kill()
            self.console.wait(30)

    def cells(self, program, ready, what, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            out = self.wine.run(READER, program)
            if out.returncode == 0:
                cells = Cells(out.stdout.decode("utf-8", "replace"))
                if ready(cells):
                    return cells
            if time.monotonic() > deadline:
                shown = "\n".join(r[1].rstrip() for r in cells.rows) if out.returncode == 0 \
                    else out.stderr.decode("utf-8", "replace")
                raise AssertionError("waited for %s:\n%s" % (what, shown))
            time.sleep(0.1)

    def type(self, program, text):
        self.wine.run(READER, program, "--type", text)

    def test_vesk_draws_where_the_window_is_after_output_scrolled_it(self):
        prompt = dos_path(self.directory) + ">"
        listing = entry("ALPHA.TXT") + " " + entry("BETA.DOC").rstrip()
        # The window goes down the buffer before vesk starts...
        self.type("cmd.exe", "for /l %i in (1,1,40) do @echo line %i\r")
        self.cells("cmd.exe", lambda c: c.row(25) == prompt, "cmd's prompt after its output")
        self.type("cmd.exe", "vesk.exe\r")
        first = self.cells("vesk.exe", lambda c: c.row(3) == prompt, "vesk's first frame")
        self.assertEqual(first.buffer, (80, 150))
        self.assertGreater(first.window[1], 0)
        self.assertEqual((first.row(1), first.cursor), (listing, (3, len(prompt) + 2)))
        # ...and again with a command's output inside vesk.
        self.type("vesk.exe", "for /l %i in (1,1,40) do @echo more %i\r")
        paused = self.cells("vesk.exe", lambda c: c.row(25) == PAUSE, "the pause")
        self.assertEqual(paused.row(24), "more 40")
        self.assertGreater(paused.window[1], first.window[1])
        self.type("vesk.exe", "\r")
        again = self.cells("vesk.exe", lambda c: c.row(1) == listing, "the listing again")
        self.assertEqual(again.window, paused.window)
        self.assertEqual((again.row(3), again.cursor), (prompt, (3, len(prompt) + 2)))
        self.assertEqual(again.attrs(1, 1, 12), {10})
        # A window moved and resized is drawn again where it is now.
        top = again.window[1] - 10
        moved = self.wine.run(READER, "vesk.exe", "--window", str(top))
        self.assertEqual(moved.returncode, 0, moved.stderr)
        redrawn = self.cells("vesk.exe", lambda c: c.row(1) == listing, "the listing redrawn")
        self.assertEqual(redrawn.window[1], top)
        self.type("vesk.exe", "x")
        typed = self.cells("vesk.exe", lambda c: c.row(3) == prompt + " x", "a key typed")
        self.assertEqual(typed.cursor, (3, len(prompt) + 3))
        self.type("vesk.exe", "\b")
        # The way out: the banner under the last screen, then cmd's prompt.
        self.type("vesk.exe", "\r")
        after = self.cells("cmd.exe", lambda c: c.row(7) == prompt, "cmd's prompt after vesk")
        self.assertEqual([after.row(4), after.row(5)], BANNER)
        self.type("cmd.exe", "exit\r")


if __name__ == "__main__":
    unittest.main()
