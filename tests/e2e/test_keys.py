"""Keys on a real terminal beyond the plain ones: Alt from terminals that
send it as the eighth bit, recall with Ctrl-P and Ctrl-N, Ctrl and Alt with
the cursor keys, which do nothing, and pasted text, which is typed and never
run."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, PAUSE, TmuxSession, version,  # noqa: E402
                          vesk_binary, with_prompt_row)

PROMPT = "C:\\WORK> "


class Keys(InTemporaryDirectory):
    dir_prefix = "vesk-keys-"


    def start(self, env=None):
        t = TmuxSession(with_prompt_row("C:\\WORK>vesk", vesk_binary()), 80, 25,
                        cwd=self.dir, env=env)
        self.addCleanup(t.close)
        self.command_row(t)
        return t

    def read(self, name):
        """A file of the working directory; "" while it is not there."""
        try:
            with open(os.path.join(self.dir, name)) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def command_row(self, t, line="", row=3):
        want = (PROMPT + line).rstrip()
        t.wait_until(lambda s: s.row(row) == want and s.cursor() == (row, len(PROMPT + line) + 1),
                     what="command row %r" % want)

    def run_line(self, t, line):
        t.send_text(line)
        t.send_keys("Enter")
        t.wait_for_text(PAUSE)
        t.send_keys("Enter")
        self.command_row(t)

    def test_alt_as_the_eighth_bit_and_ctrl_p_n_recall(self):
        # LANG decides how vesk reads bytes above 127: UTF-8 or one byte each.
        for lang, alt_u, alt_j in (("C.UTF-8", b"\xc3\xb5", b"\xc3\xaa"),
                                   ("C", b"\xf5", b"\xea")):
            with self.subTest(lang=lang):
                t = self.start(env={"LANG": lang})
                self.run_line(t, "echo one")
                self.run_line(t, "echo two")
                for keys, line in ((alt_u, "echo two"), (alt_u, "echo one"),
                                   (alt_j, "echo two"), (b"\x10", "echo one"),
                                   (b"\x0e", "echo two"), (b"\x0e", "echo one")):
                    t.send_bytes(keys)
                    self.command_row(t, line)
                t.close()

    def test_a_cursor_report_that_comes_late_is_no_key(self):
        # The terminal's answer to where its cursor is can come after vesk
        # stopped waiting for it (a slow link): it neither ends the pause
        # nor is typed. Were it a key, the Enter after it would reach the
        # empty command line and end vesk.
        for report in (b"\x1b[12;1R", b"\x1b[25;80R"):
            with self.subTest(report=report):
                t = self.start()
                t.send_text("echo one")
                t.send_keys("Enter")
                t.wait_for_text(PAUSE)
                t.send_bytes(report)
                t.send_keys("Enter")
                t.wait_until(lambda s: PAUSE not in s.text(), what="the pause to end")
                t.send_bytes(report)
                t.send_text("x")
                t.wait_until(lambda s: s.row(s.cursor()[0]) == PROMPT + "x",
                             what="x typed on the command line")
                t.close()

    def test_ctrl_and_alt_with_the_cursor_keys_do_nothing(self):
        for n in range(1, 301):
            open(os.path.join(self.dir, "F%03d.TXT" % n), "w").close()
        t = self.start_full()
        first = t.text_rows()[0]
        # On the command line: only the plain Left moves the cursor.
        t.send_text("abc")
        t.send_keys("C-Left", "M-Left", "C-M-Left")
        t.send_text("x")
        self.command_row(t, "abcx", row=24)
        t.send_keys("Left")
        t.send_text("y")
        t.wait_until(lambda s: s.row(24) == PROMPT + "abcyx"
                     and s.cursor() == (24, len(PROMPT + "abcy") + 1), what="y before x")
        # In the listing: only the plain Home goes back to the first page.
        t.send_keys("Escape", "NPage")
        t.wait_until(lambda s: s.text_rows()[0] != first, what="PgDn")
        second = t.text_rows()[:23]
        t.send_keys("C-Home", "M-Home", "C-PPage", "M-PPage", "C-Up", "M-Up")
        t.send_text("z")
        self.command_row(t, "z", row=24)
        self.assertEqual(t.text_rows()[:23], second)
        t.send_keys("Home")
        t.wait_until(lambda s: s.text_rows()[0] == first, what="Home to the first page")

    def start_full(self):
        """vesk over a listing longer than a page: the command row is 24."""
        t = TmuxSession(with_prompt_row("C:\\WORK>vesk", vesk_binary()), 80, 25, cwd=self.dir)
        self.addCleanup(t.close)
        self.command_row(t, row=24)
        return t

    def paste(self, t, text):
        """Pastes as a terminal does: marked when the program asked for it."""
        t.tmux("set-buffer", "-b", "p", text)
        t.tmux("paste-buffer", "-p", "-b", "p", "-t", t.target)

    def test_a_paste_is_typed_and_never_runs(self):
        t = self.start()
        t.send_text("ls ")
        self.paste(t, "touch A\necho b\n")
        self.command_row(t, "ls touch Aecho b")
        t.pause(0.3)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "A")))
        self.assertNotIn(PAUSE, t.text())
        # Keys after the paste are keys again.
        t.send_keys("BSpace")
        self.command_row(t, "ls touch Aecho ")
        t.send_keys("Enter")
        t.wait_for_text(PAUSE)

    def test_a_command_and_the_shell_after_vesk_get_pastes_unmarked(self):
        command = with_prompt_row("C:\\WORK>vesk", vesk_binary()).replace(
            "exec ", "") + "; head -n 1 > after; sleep 30"
        t = TmuxSession(command, 80, 25, cwd=self.dir)
        self.addCleanup(t.close)
        self.command_row(t)
        t.send_text("head -n 1 > during")
        t.send_keys("Enter")
        t.wait_until(lambda s: s.cursor()[0] == 4, what="the command to start")
        self.paste(t, "one\n")
        t.wait_for_text(PAUSE)
        t.send_keys("Enter")
        self.command_row(t)
        t.send_keys("Enter")
        t.wait_until(lambda s: "vesk " + version() in s.text(), what="vesk to end")
        self.paste(t, "two\n")
        for name, line in (("during", "one"), ("after", "two")):
            t.wait_until(lambda s: self.read(name), what="the line in " + name)
            self.assertEqual(self.read(name), line + "\n", name)


if __name__ == "__main__":
    unittest.main()
