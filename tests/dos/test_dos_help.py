"""/? as the whole command tail of either DOS program: a few lines of usage
and exit code 0, nothing listed, nothing opened; anything more is a file
spec as before."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import DUMP, ENTER, DosDrive  # noqa: E402


class Help(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def test_slash_question_mark_shows_the_usage_and_ends(self):
        for program, tail, first, usage in (
                ("VESK.COM", "/?", "Lists files in colour", "VESK [filespec...]"),
                ("VESK.COM", "   /?", "Lists files in colour", "VESK [filespec...]"),
                ("VESK-MOD.COM", "/?", "Changes the file types", "VESK-MOD")):
            run = self.drive.run([], program=program, tail=tail)
            what = "%s %r\n%s" % (program, tail, run.final)
            self.assertIsNotNone(run.final, what)
            rows = run.final.rows()
            starts = [n for n, r in enumerate(rows) if r.startswith(first)]
            self.assertEqual(len(starts), 1, what)
            shown = rows[starts[0]:starts[0] + 6]
            self.assertEqual(shown[2], usage, what)
            self.assertIn("VESK-MOD" if program == "VESK.COM" else "999", " ".join(shown), what)
            self.assertNotIn("No Files.", rows, what)
            self.assertEqual(run.final.exit_code, 0, what)

    def test_more_than_slash_question_mark_is_a_spec(self):
        run = self.drive.run([DUMP, ENTER], tail="/? *.*")
        self.assertEqual(run.screens[0].row(1), "No Files.")
        self.assertNotIn("Lists files in colour", "\n".join(run.final.rows()))


if __name__ == "__main__":
    unittest.main()
