"""The DOS vesk in DOSBox: the listing cell by cell, the prompt read back
from the screen, scrolling, editing and recall, the program's own commands
and the way out."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import (ALT_J, ALT_U, DOWN, DOWN_MARK, DUMP, END, ENTER, ESC,  # noqa: E402
                            HOME, INS, LEFT, PAUSE, PGDN, UP, UP_MARK, DosDrive, banner, entry,
                            line, listing, text)


class Lister(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def test_a_small_directory_cell_by_cell_in_the_rules_colours(self):
        self.drive.make_files("ALPHA.TXT", "BETA.DOC", "GAMMA.COM", "DELTA.ZIP", "EPS.PAS",
                              "README", "ZED", "RUN.BAT")
        run = self.drive.run([DUMP, ENTER])
        s = run.screens[0]
        # Sorted by name, down the columns: two rows for eight entries.
        expected = [("ALPHA.TXT", 10), ("BETA.DOC", 10), ("DELTA.ZIP", 14), ("EPS.PAS", 9),
                    ("GAMMA.COM", 13), ("README", 10), ("RUN.BAT", 13), ("ZED", 7)]
        for n, (name, colour) in enumerate(expected):
            row, column = n % 2 + 1, 13 * (n // 2) + 1
            cells = [s.cell(row, column + i) for i in range(12)]
            self.assertEqual(bytes(c for c, _ in cells).decode(), entry(name), name)
            self.assertEqual({a for _, a in cells}, {colour}, name)
        self.assertEqual(s.row(3), "")
        self.assertEqual(s.row(4), "C:\\WORK>")
        self.assertEqual(s.cursor, (4, 10))

    def test_colour_monochrome_and_cga_screens(self):
        # CGA: the cells are stored in the retrace; Hercules: at B000h.
        self.drive.make_files("ALPHA.TXT", "RUN.COM")
        for machine in ("cga", "hercules"):
            s = self.drive.run([DUMP, ENTER], machine=machine).screens[0]
            self.assertEqual(s.row(1), entry("ALPHA.TXT") + " " + entry("RUN.COM").rstrip(),
                             machine)
            self.assertEqual([s.attr(1, 1), s.attr(1, 14)], [10, 13], machine)
            self.assertEqual((s.row(3), s.cursor), ("C:\\WORK>", (3, 10)), machine)

    def test_the_prompt_is_copied_from_the_row_above_the_cursor(self):
        self.drive.make_files("ONE.TXT", "SUB\\TWO.TXT")
        run = self.drive.run([DUMP] + line("cd SUB") + [DUMP, ESC, ENTER],
                             prompt_row="[C:\\WORK]> vesk")
        self.assertEqual(run.screens[0].row(3), "[C:\\WORK]>")
        self.assertEqual(run.screens[0].cursor, (3, 12))
        # Rebuilt after cd: what stood before the drive letter stays.
        self.assertEqual(run.screens[1].row(3), "[C:\\WORK\\SUB>")
        self.assertEqual(listing(run.screens[1], 1), [entry("TWO.TXT").rstrip()])

    def test_scroll_keys_over_150_files(self):
        for n in range(1, 151):
            self.drive.make_files("F%03d.TXT" % n)
        run = self.drive.run([DUMP, DOWN, DUMP, PGDN, DUMP, UP, DUMP, END, DUMP, HOME, DUMP,
                              ENTER])
        # 25 rows a column, 23 on a page.
        for s, top, up, down in zip(run.screens, (1, 2, 3, 2, 3, 1),
                                    (False, True, True, True, True, False),
                                    (True, True, False, True, False, True)):
            self.assertTrue(s.row(1).startswith(
                entry("F%03d.TXT" % top) + " " + entry("F%03d.TXT" % (top + 25))), str(s))
            self.assertEqual(s.char(1, 79) == UP_MARK, up, str(s))
            self.assertEqual(s.char(23, 79) == DOWN_MARK, down, str(s))
            self.assertEqual(s.row(24), "C:\\WORK>")
            self.assertEqual(s.cursor, (24, 10))

    def test_editing_and_recall(self):
        self.drive.make_files("ALPHA.TXT")
        keys = (text("ech hello") + [LEFT] * 6 + text("o") + [DUMP]
                + [INS] + text("J") + [DUMP] + [ESC, DUMP]
                + line("echo one") + [ENTER] + line("echo two") + [ENTER]
                + [ALT_U, DUMP, ALT_U, DUMP, ALT_J, DUMP] + [ENTER, DUMP, ENTER, ESC, ENTER])
        run = self.drive.run(keys)
        edited, overwritten, cleared, two, one, again, ran = run.screens
        self.assertEqual((edited.row(3), edited.cursor), ("C:\\WORK> echo hello", (3, 14)))
        self.assertEqual((overwritten.row(3), overwritten.cursor),
                         ("C:\\WORK> echoJhello", (3, 15)))
        self.assertEqual((cleared.row(3), cleared.cursor), ("C:\\WORK>", (3, 10)))
        self.assertEqual(two.row(3), "C:\\WORK> echo two")
        self.assertEqual(one.row(3), "C:\\WORK> echo one")
        self.assertEqual(again.row(3), "C:\\WORK> echo two")
        # The recalled line runs like a typed one.
        self.assertEqual(ran.rows()[3:5], ["two", PAUSE])

    def test_the_cursor_stops_at_column_80_although_the_console_moves_on(self):
        # Printing into column 80 takes the console's cursor to the next row;
        # the line's own cursor stays on the command row.
        self.drive.make_files("ALPHA.TXT")
        body = "".join(chr(ord("a") + i % 26) for i in range(70))  # columns 10 to 79
        keys = (text(body + "X") + [DUMP] + text("Y") + [DUMP] + [INS] + text("Z") + [DUMP]
                + [INS] + [LEFT] * 5 + text("Q") + [DUMP] + [ESC, DUMP]
                + line("echo " + body[:65] + "W") + [ENTER] + line("echo v") + [ENTER]
                + [ALT_U, ALT_U, DUMP, ALT_U, DUMP, ESC, ENTER])
        run = self.drive.run(keys)
        appended, refused, overwritten, inserted, cleared, long, short = run.screens
        row3 = "C:\\WORK> " + body
        self.assertEqual((appended.rows()[2:4], appended.cursor), ([row3 + "X", ""], (3, 80)))
        self.assertEqual((refused.rows()[2:4], refused.cursor), ([row3 + "X", ""], (3, 80)))
        self.assertEqual((overwritten.row(3), overwritten.cursor), (row3 + "Z", (3, 80)))
        # An insert reprints the line, which now runs on to the next row.
        self.assertEqual((inserted.rows()[2:4], inserted.cursor),
                         ([row3[:74] + "Q" + row3[74:], "Z"], (3, 76)))
        self.assertEqual((cleared.rows()[2:4], cleared.cursor), (["C:\\WORK>", ""], (3, 10)))
        # A recalled line of 71 characters reaches column 80; the cursor goes
        # past it. The next, shorter one blanks only to column 78.
        self.assertEqual(long.rows()[2:4], ["C:\\WORK> echo " + body[:65] + "W", ""])
        self.assertEqual(short.rows()[2:4], ["C:\\WORK> echo v" + " " * 63 + body[64] + "W", ""])
        self.assertEqual(short.cursor, (3, 16))

    def test_recolour_then_relist_with_marks(self):
        self.drive.make_files("ALPHA.TXT", "NOTES.TXT", "SUB\\BETA.DOC")
        run = self.drive.run([DUMP] + line(">012 NOTES") + [DUMP]
                             + line("VESK *.TXT SUB\\*.DOC") + [DUMP, ENTER])
        first, recoloured, relisted = run.screens
        self.assertEqual([first.attr(1, 1), first.attr(1, 14)], [10, 10])
        self.assertEqual([recoloured.attr(1, 1), recoloured.attr(1, 14)], [10, 12])
        self.assertEqual((recoloured.row(3), recoloured.cursor), ("C:\\WORK>", (3, 10)))
        # The second spec's mark stands in place of the point; a new listing
        # has the rules' colours again.
        self.assertEqual(listing(relisted, 1), ["ALPHA   .TXT", "BETA    ;DOC", "NOTES   .TXT"])
        self.assertEqual(relisted.attr(1, 27), 10)

    def test_specs_from_the_command_tail(self):
        self.drive.make_files("ALPHA.TXT", "NOTES.DOC", "SUB\\BETA.DOC")
        s = self.drive.run([DUMP, ENTER], tail="*.TXT SUB\\*.DOC").screens[0]
        self.assertEqual(listing(s, 1), ["ALPHA   .TXT", "BETA    ;DOC"])

    def test_an_empty_line_ends_with_the_banner_and_exit_code_0(self):
        self.drive.make_files("ALPHA.TXT")
        run = self.drive.run([ENTER])
        s = run.final
        self.assertIsNotNone(s, "vesk did not end")
        self.assertEqual(s.row(1), entry("ALPHA.TXT").rstrip())
        self.assertEqual(s.row(3), "C:\\WORK>")
        self.assertEqual(s.row(4), banner())
        self.assertTrue(s.row(5).startswith("     MIT licence"))
        self.assertEqual(s.cursor, (6, 1))
        self.assertEqual(s.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
