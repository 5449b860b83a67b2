"""What terminfo says of the terminal decides how vesk draws: colours as
16, as 8 with bold, or none; a terminal that cannot place the cursor is
refused before anything is drawn."""

import os
import shlex
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import InTemporaryDirectory, TmuxSession, pc_attribute, vesk_binary  # noqa: E402

PROMPT_ROW = "C:\\WORK>vesk"


class TerminalTypes(InTemporaryDirectory):
    dir_prefix = "vesk-types-"

    def setUp(self):
        super().setUp()
        # A.COM is light magenta (13), B.TXT light green (10), C.DAT light grey.
        for name in ("A.COM", "B.TXT", "C.DAT"):
            open(os.path.join(self.dir, name), "w").close()

    def start(self, environment):
        """vesk in a pane under `environment` (a shell prefix such as
        'TERM=xterm'), below a prompt row; the pane lives on after it."""
        for record in ("before", "after", "errors", "status"):
            if os.path.exists(os.path.join(self.dir, record)):
                os.remove(os.path.join(self.dir, record))
        line = ("stty -g > before; printf '%%s\\n' %s; env %s %s 2> errors; echo $? > status;"
                " stty -g > after; sleep 30"
                % (shlex.quote(PROMPT_ROW), environment, shlex.quote(vesk_binary())))
        t = TmuxSession(line, cwd=self.dir)
        self.addCleanup(t.close)
        return t

    def read(self, t, name):
        path = os.path.join(self.dir, name)
        def whole():
            if not os.path.exists(path):
                return None
            with open(path) as f:
                text = f.read()
            return text if text.endswith("\n") else None
        return t.wait_until(lambda s: whole(), what=name)

    @staticmethod
    def cell_of(t, entry):
        """The styled cell where `entry` begins on the screen."""
        for number, text in enumerate(t.text_rows()):
            if entry in text:
                return t.styled_cells()[number][text.index(entry)]
        raise AssertionError("%r not on the screen:\n%s" % (entry, t.text()))

    def test_the_colours_follow_what_terminfo_says(self):
        # (environment, A.COM's foreground and bold, B.TXT's): 16 colours,
        # 8 with bold for bright, none (drawn as monochrome), NO_COLOR.
        cases = (("TERM=xterm-256color", (13, False), (10, False)),
                 ("TERM=tmux-256color", (13, False), (10, False)),
                 ("TERM=xterm", (5, True), (2, True)),
                 ("TERM=linux", (5, True), (2, True)),
                 ("TERM=vt100", (None, True), (None, True)),
                 ("TERM=xterm-256color NO_COLOR=", (13, False), (10, False)),
                 ("TERM=xterm-256color NO_COLOR=1", (None, True), (None, True)),
                 ("TERM=vesk-no-such-terminal", (13, False), (10, False)))
        for environment, com, txt in cases:
            with self.subTest(environment=environment):
                t = self.start(environment)
                t.wait_for_text("C:\\WORK>")
                t.wait_stable()
                a, b = self.cell_of(t, "A       .COM"), self.cell_of(t, "B       .TXT")
                self.assertEqual(((a.fg, a.bold), (b.fg, b.bold)), (com, txt))
                # Whichever way, it reads as the same PC colours.
                if com[0] is not None:
                    self.assertEqual((pc_attribute(a), pc_attribute(b)), (13, 10))
                t.send_keys("Enter")
                self.assertEqual(self.read(t, "status"), "0\n")
                t.close()

    def test_a_terminal_that_cannot_place_the_cursor_is_refused_in_one_line(self):
        cases = (("-u TERM", "TERM is not set."),
                 ("TERM=", "TERM is not set."),
                 ("TERM=dumb", "TERM=dumb cannot."),
                 ("TERM=vt52", "TERM=vt52 does not."))
        for environment, reason in cases:
            with self.subTest(environment=environment):
                t = self.start(environment)
                self.assertEqual(self.read(t, "status"), "1\n")
                errors = self.read(t, "errors")
                self.assertEqual(errors.count("\n"), 1, errors)
                self.assertTrue(errors.startswith("vesk needs a terminal that "), errors)
                self.assertTrue(errors.endswith(reason + "\n"), errors)
                self.assertEqual(self.read(t, "after"), self.read(t, "before"))
                # Nothing drawn: the prompt row is still where it was.
                self.assertEqual(t.row(1), PROMPT_ROW)
                t.close()

    def test_piped_output_needs_no_terminal_type(self):
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        r = subprocess.run([vesk_binary()], input=b"\r", capture_output=True, cwd=self.dir,
                           env=env, timeout=10)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertIn(b"A       .COM", r.stdout)
        self.assertIn(b"\x1b[95mA", r.stdout)  # the ANSI defaults: 16 colours

    def test_a_piped_session_stopped_and_continued_is_drawn_once(self):
        # Without a terminal there is no mode to give back and nothing to
        # draw again: the output holds one screen and one reset at its end.
        p = subprocess.Popen([vesk_binary()], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, cwd=self.dir)
        self.addCleanup(p.kill)
        time.sleep(0.3)
        p.send_signal(signal.SIGTSTP)
        time.sleep(0.2)
        p.send_signal(signal.SIGCONT)
        time.sleep(0.2)
        out, err = p.communicate(b"\r", timeout=10)
        self.assertEqual((p.returncode, err), (0, b""))
        self.assertEqual(out.count(b"\x1b[2J"), 1)
        self.assertEqual(out.count(b"\x1b[0m\x1b[?25h"), 1)
        self.assertTrue(out.endswith(b"\x1b[0m\x1b[?25h"))


if __name__ == "__main__":
    unittest.main()
