"""The DOS vesk in directories deeper than DOS's 64 characters, which
DOSBox keeps: the prompt is rebuilt whole while it fits in 40 characters,
else as the drive, ":\\...\\" and the last directories that fit, there and
back with cd, started in a 70-character directory too; a command runs and
the empty line ends with the banner and exit code 0."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import DUMP, ENTER, PAUSE, DosDrive, banner, entry, line  # noqa: E402

BASE = ["TEST", "D1234567", "D2234567", "D3234567", "D4234567"]


class LongPaths(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def make(self, *parts, file=None):
        path = os.path.join(self.drive.root, *parts)
        os.makedirs(path, exist_ok=True)
        if file:
            with open(os.path.join(path, file), "w") as f:
                f.write("x")

    def assert_prompt(self, screen, prompt, what):
        row = screen.cursor[0]
        self.assertEqual((screen.row(row), screen.cursor), (prompt, (row, len(prompt) + 2)),
                         "%s\n%s" % (what, screen))

    def assert_ended_with_the_banner(self, run):
        self.assertIsNotNone(run.final, "vesk did not end")
        rows = run.final.rows()
        self.assertIn(banner(), rows, run.final)
        self.assertEqual(run.final.exit_code, 0)

    def test_cd_into_the_76_character_directory_and_back(self):
        deep = BASE + ["D5234567", "D6234567", "D7234567", "D8234567"]
        self.make(*deep)
        # DOSBox reaches no file whose whole name is longer than 80.
        self.make(*deep[:6], file="D5.TXT")
        self.make(*deep[:7], file="D6.TXT")
        keys = []
        for name in deep[5:]:
            keys += line("cd " + name) + [DUMP]
        keys += line("echo ran") + [DUMP, ENTER]
        for _ in range(4):
            keys += line("cd ..") + [DUMP]
        run = self.drive.run(keys + [ENTER], directory="\\" + "\\".join(BASE))
        # 52 characters, then 61, 70 and 79 shown as the last three names.
        down = ["C:\\...\\D3234567\\D4234567\\D5234567>", "C:\\...\\D4234567\\D5234567\\D6234567>",
                "C:\\...\\D5234567\\D6234567\\D7234567>", "C:\\...\\D6234567\\D7234567\\D8234567>"]
        # A 43-character directory is longer than 40 too.
        up = down[2::-1] + ["C:\\...\\D2234567\\D3234567\\D4234567>"]
        self.assertEqual(len(run.screens), 9, run.final)
        for screen, prompt in zip(run.screens[:4], down):
            self.assert_prompt(screen, prompt, prompt)
        self.assertEqual(run.screens[0].row(1), entry("D5.TXT").rstrip())
        self.assertEqual(run.screens[1].row(1), entry("D6.TXT").rstrip())
        ran = run.screens[4]
        self.assertEqual(ran.rows()[2:5], [down[3] + " echo ran", "ran", PAUSE], ran)
        for screen, prompt in zip(run.screens[5:], up):
            self.assert_prompt(screen, prompt, prompt)
        self.assertEqual(run.screens[6].row(1), entry("D6.TXT").rstrip())
        self.assert_ended_with_the_banner(run)

    def test_started_in_a_70_character_directory(self):
        start = BASE + ["D5234567", "D6234567", "D7234567", "AB"]
        self.make(*start)
        self.make(*start[:-1], file="D7.TXT")
        keys = (line("cd ..") + [DUMP] + line("cd AB") + [DUMP] + line("cd ..") + [DUMP]
                + line("echo ran") + [DUMP, ENTER] + [ENTER])
        # The prompt at the start is copied whole from the row above the
        # cursor; the line after it has the five columns to 80.
        captured = "C:\\" + "\\".join(start) + ">"
        self.assertEqual(len(captured), 74)
        run = self.drive.run([DUMP] + keys, directory="\\" + "\\".join(start),
                             prompt_row=captured)
        self.assertEqual(len(run.screens), 5, run.final)
        first, up, down, again, ran = run.screens
        self.assert_prompt(first, captured, "start")
        self.assert_prompt(up, "C:\\...\\D5234567\\D6234567\\D7234567>", "cd ..")
        self.assertEqual(up.row(1), entry("D7.TXT").rstrip())
        self.assert_prompt(down, "C:\\...\\D5234567\\D6234567\\D7234567\\AB>", "cd AB")
        self.assert_prompt(again, "C:\\...\\D5234567\\D6234567\\D7234567>", "cd .. again")
        self.assertEqual(ran.rows()[2:5], ["C:\\...\\D5234567\\D6234567\\D7234567> echo ran", "ran",
                                           PAUSE], ran)
        self.assert_ended_with_the_banner(run)


if __name__ == "__main__":
    unittest.main()
