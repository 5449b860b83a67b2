"""The DOS vesk running commands in DOSBox through the interpreter COMSPEC
names: the pause, cd without one, the interactive interpreter, the one
line when the interpreter cannot be started or COMSPEC is not set, the
line no longer than a command can be, and the text mode a command left."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import (DUMP, ENTER, ESC, LEFT, PAUSE, DosDrive, entry, line,  # noqa: E402
                            listing, text)


class Commands(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def test_a_command_runs_below_the_listing_then_the_pause_and_a_fresh_listing(self):
        self.drive.make_files("ALPHA.TXT")
        run = self.drive.run(line("copy ALPHA.TXT BETA.TXT") + [DUMP, ENTER, DUMP, ENTER])
        paused, after = run.screens
        self.assertEqual(paused.row(1), entry("ALPHA.TXT").rstrip())
        self.assertEqual(paused.row(3), "C:\\WORK> copy ALPHA.TXT BETA.TXT")
        self.assertEqual(paused.cursor, (paused.rows().index(PAUSE) + 1, len(PAUSE) + 1))
        self.assertEqual(listing(after, 1), [entry("ALPHA.TXT").rstrip(),
                                             entry("BETA.TXT").rstrip()])
        self.assertEqual((after.row(3), after.cursor), ("C:\\WORK>", (3, 10)))
        self.assertNotIn(PAUSE, "\n".join(after.rows()))

    def test_the_line_holds_no_more_than_a_command_can(self):
        # 71 characters to column 80, then inserts after "echo ": the line
        # stops at the 122 characters " /C " leaves of the interpreter's tail.
        keys = text("echo " + "x" * 66) + [LEFT] * 65 + text("y" * 66)
        run = self.drive.run(keys + [ENTER, DUMP, ENTER, ENTER])
        shown = "".join(run.screens[0].rows())
        self.assertIn("y" * 51 + "x" * 66, shown)
        self.assertNotIn("y" * 52, shown)
        self.assertNotIn("too long", shown)

    def test_cd_rebuilds_the_prompt_without_a_pause(self):
        self.drive.make_files("TOP.TXT", "SUB\\DEEP.TXT")
        run = self.drive.run(line("cd SUB") + [DUMP] + line("cd ..") + [DUMP, ENTER])
        sub, back = run.screens
        self.assertEqual((sub.row(3), sub.cursor), ("C:\\WORK\\SUB>", (3, 14)))
        self.assertEqual(listing(sub, 1), [entry("DEEP.TXT").rstrip()])
        self.assertEqual((back.row(3), back.cursor), ("C:\\WORK>", (3, 10)))
        self.assertEqual(listing(back, 1), [entry("TOP.TXT").rstrip()])
        self.assertNotIn(PAUSE, "\n".join(sub.rows() + back.rows()))

    def test_drive_changes_and_the_root_rebuild_the_prompt_from_that_drive(self):
        self.drive.make_files("TOP.TXT")
        other = os.path.join(self.drive.root, "OTHER")
        os.makedirs(os.path.join(other, "SUB"))
        for path in ("ON_D.EXE", os.path.join("SUB", "DEEP.BAS")):
            with open(os.path.join(other, path), "w") as f:
                f.write("x")
        # Each line, then the prompt and the first entry of the listing
        # that follows at once.
        cases = [("cd \\", "C:\\>", entry("DOSBOX.CNF")),
                 ("d:", "D:\\>", entry("ON_D.EXE")),
                 ("cd SUB", "D:\\SUB>", entry("DEEP.BAS")),
                 ("a:", "D:\\SUB>", entry("DEEP.BAS")),  # no drive A: D stays current
                 ("c:", "C:\\>", entry("DOSBOX.CNF"))]
        keys = []
        for command, _, _ in cases:
            keys += line(command) + [DUMP]
        run = self.drive.run(keys + [ENTER], before=['mount d "%s"' % other])
        self.assertEqual(len(run.screens), len(cases), run.final)
        for (command, prompt, first), s in zip(cases, run.screens):
            self.assertEqual(s.row(1)[:12], first, command)
            row = s.cursor[0]
            self.assertEqual((s.row(row), s.cursor), (prompt, (row, len(prompt) + 2)), command)
            self.assertNotIn(PAUSE, "\n".join(s.rows()), command)

    def test_shell_opens_an_interactive_interpreter(self):
        self.drive.make_files("ONE.TXT")
        run = self.drive.run(line("shell") + line("copy ONE.TXT TWO.TXT") + line("exit")
                             + [DUMP, ENTER, DUMP, ENTER])
        paused, after = run.screens
        self.assertIn(PAUSE, paused.rows())
        self.assertEqual(listing(after, 1), [entry("ONE.TXT").rstrip(), entry("TWO.TXT").rstrip()])

    def test_vesk_mod_runs_as_a_command_from_vesk(self):
        # vesk gave back the memory it does not use: the interpreter and
        # vesk-mod load beside it. (A line that begins with "VESK" re-lists.)
        run = self.drive.run(line("\\VESK-MOD") + [DUMP] + line("999") + [DUMP, ENTER, DUMP, ENTER],
                             directory="\\")
        asking, paused, back = run.screens
        self.assertEqual(asking.row(1), "Current file types and colors are shown below.")
        self.assertEqual(asking.row(18), "Number to change (999 to quit)?")
        self.assertIn(PAUSE, paused.rows())
        self.assertIn(entry("VESK-MOD.COM"), back.row(1) + back.row(2) + back.row(3))
        self.assertEqual(run.final.exit_code, 0)

    def test_without_an_interpreter_one_line_says_so(self):
        for setting, said in (("C:\\NONE.COM", "vesk: cannot start C:\\NONE.COM: File not found"),
                              ("", "COMSPEC is not set.")):
            self.drive.make_files("ONE.TXT")
            run = self.drive.run(line("copy ONE.TXT TWO.TXT") + [DUMP, ENTER, ESC, ENTER],
                                 before=["set COMSPEC=" + setting])
            paused = run.screens[0]
            self.assertEqual(paused.rows()[3:5], [said, PAUSE], setting)
            self.assertFalse(os.path.exists(os.path.join(run.root, "WORK", "TWO.TXT")))
            self.assertEqual(run.final.exit_code, 0)

    def test_a_command_that_leaves_40_columns_gets_the_80_column_listing_back(self):
        # mov ax,1; int 10h; int 20h
        with open(os.path.join(self.drive.root, "WORK", "MODE40.COM"), "wb") as f:
            f.write(b"\xb8\x01\x00\xcd\x10\xcd\x20")
        run = self.drive.run(line("MODE40") + [ENTER, DUMP, ENTER])
        after = run.screens[0]
        self.assertEqual(after.row(1), entry("MODE40.COM").rstrip())
        self.assertEqual((after.row(3), after.cursor), ("C:\\WORK>", (3, 10)))


if __name__ == "__main__":
    unittest.main()
