"""vesk.exe on wine's console, started from `wine cmd`: the listing and its
colours as the console buffer holds them, the prompt read back from the
row above the cursor, editing, recall and scrolling, a command and its
pause, the program's own lines, and the way out with the console as it was."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from shown_text import PAUSE, entry  # noqa: E402
from wine_harness import (ALT_J, ALT_U, BANNER, BACKSPACE, DEL, DOWN, END, ESC, HOME,  # noqa: E402
                          INS, LEFT, PGDN, UP, VESK, VESK_MOD, WineCase, dos_path, setUpModule,
                          tearDownModule)

UP_MARK, DOWN_MARK = "\u2191", "\u2193"


class Case(WineCase):
    def vesk(self, *names, arguments=""):
        directory = self.folder(*names)
        pane = self.pane(directory)
        pane.start_vesk(arguments)
        return pane, dos_path(directory) + ">"


class Listing(Case):
    def test_sorted_down_six_columns_in_the_rules_colours(self):
        names = ["ALPHA.TXT", "BETA.DOC", "GAMMA.COM", "DELTA.ZIP", "EPS.PAS", "README",
                 "ZED", "RUN.BAT"]
        pane, prompt = self.vesk(*names, "SUB/INNER.TXT")
        cells = pane.cells()
        expected = [("ALPHA.TXT", 10), ("BETA.DOC", 10), ("DELTA.ZIP", 14), ("EPS.PAS", 9),
                    ("GAMMA.COM", 13), ("README", 10), ("RUN.BAT", 13), ("ZED", 7)]
        for n, (name, colour) in enumerate(expected):
            row, column = n % 2 + 1, 13 * (n // 2) + 1
            self.assertEqual(cells.row(row)[column - 1:column + 11], entry(name).rstrip()
                             if column + 11 >= len(cells.row(row)) else entry(name), name)
            self.assertEqual(cells.attrs(row, column, 12), {colour}, name)
        # The folder is no file of the listing; the prompt is cmd's own row.
        self.assertEqual(cells.row(3), "")
        self.assertEqual(cells.row(4), prompt)
        self.assertEqual(cells.cursor, (4, len(prompt) + 2))
        self.assertEqual(pane.screen()[3], prompt)

    def test_the_prompt_is_copied_from_the_row_above_the_cursor(self):
        directory = self.folder("ONE.TXT")
        pane = self.pane(directory)
        pane.line("prompt [$p]$g$g")
        pane.wait_text("[" + dos_path(directory) + "]>>")
        pane.start_vesk()
        # Up to the first '>', then one blank.
        cells = pane.cells()
        self.assertEqual(cells.row(3), "[" + dos_path(directory) + "]>")
        self.assertEqual(cells.cursor, (3, len(dos_path(directory)) + 5))

    def test_scroll_keys_over_150_files(self):
        pane, prompt = self.vesk(*["F%03d.TXT" % n for n in range(1, 151)])
        # 25 rows a column, 23 on a page.
        for key, top, up, down in ((None, 1, False, True), (DOWN, 2, True, True),
                                   (PGDN, 3, True, False), (UP, 2, True, True),
                                   (END, 3, True, False), (HOME, 1, False, True)):
            if key is not None:
                pane.keys(key)
            first = entry("F%03d.TXT" % top) + " " + entry("F%03d.TXT" % (top + 25))
            s = pane.wait_for(lambda s: s[0].startswith(first), "row 1 from F%03d" % top)
            self.assertEqual(s[0][78:79] == UP_MARK, up, s[0])
            self.assertEqual(s[22][78:79] == DOWN_MARK, down, s[22])
            self.assertEqual(s[23], prompt)


class Line(Case):
    def test_editing_keys_on_the_command_line(self):
        pane, prompt = self.vesk("ALPHA.TXT")
        steps = [
            (["ech hello"] + [LEFT] * 6 + ["o"], prompt + " echo hello", 5),
            ([INS, "J"], prompt + " echoJhello", 6),
            ([BACKSPACE, DEL], prompt + " echoello", 5),
            ([ESC], prompt, 1),
        ]
        for keys, row, column in steps:
            for key in keys:
                pane.keys(key) if key in (LEFT, INS, BACKSPACE, DEL, ESC) else pane.type(key)
            pane.wait_row(3, row)
            self.assertEqual(pane.cells().cursor, (3, len(prompt) + 1 + column), row)

    def test_recall_with_alt_u_and_alt_j(self):
        pane, prompt = self.vesk("ALPHA.TXT")
        for word in ("one", "two"):
            pane.line("echo " + word)
            pane.wait_text(PAUSE)
            pane.keys("Enter")
            pane.wait_row(3, prompt)
        for key, line in ((ALT_U, "echo two"), (ALT_U, "echo one"), (ALT_J, "echo two")):
            pane.keys(key)
            pane.wait_row(3, prompt + " " + line)
        # The recalled line runs like a typed one.
        pane.keys("Enter")
        s = pane.wait_text(PAUSE)
        self.assertEqual(s[3:5], ["two", PAUSE])

    def test_the_console_keeps_no_line_of_its_own(self):
        # cmd's history and F7 have no part in vesk's line.
        pane, prompt = self.vesk("ALPHA.TXT")
        pane.keys(UP, "F7", "F3")
        pane.type("x")
        pane.wait_row(3, prompt + " x")


class Commands(Case):
    def test_a_command_pauses_then_the_listing_is_read_again(self):
        pane, prompt = self.vesk("ALPHA.TXT")
        pane.line("echo made>NEW.TXT & echo printed")
        s = pane.wait_text(PAUSE)
        self.assertEqual(s[2:5], [prompt + " echo made>NEW.TXT & echo printed", "printed",
                                  PAUSE])
        pane.keys("Enter")
        s = pane.wait_row(1, entry("ALPHA.TXT") + " " + entry("NEW.TXT").rstrip())
        self.assertEqual(s[2], prompt)
        cells = pane.cells()
        self.assertEqual(cells.cursor, (3, len(prompt) + 2))
        self.assertEqual(cells.attrs(1, 14, 12), {10})

    def test_a_recolour_and_a_relist_with_other_specs(self):
        pane, prompt = self.vesk("ALPHA.TXT", "NOTES.TXT", "SUB/BETA.DOC")
        pane.line(">012 NOTES")
        pane.wait_row(3, prompt)
        cells = pane.cells()
        self.assertEqual([cells.attr(1, 1), cells.attr(1, 14)], [10, 12])
        pane.line("vesk *.TXT SUB\\*.DOC")
        pane.wait_row(1, "ALPHA   .TXT BETA    ;DOC NOTES   .TXT")
        # A new listing has the rules' colours again.
        self.assertEqual(pane.cells().attr(1, 27), 10)

    def test_specs_from_the_command_tail(self):
        pane, prompt = self.vesk("ALPHA.TXT", "NOTES.DOC", "SUB/BETA.DOC",
                                 arguments="*.TXT SUB\\*.DOC")
        pane.wait_row(1, "ALPHA   .TXT BETA    ;DOC")


class Leaving(Case):
    def test_an_empty_line_ends_with_the_banner_and_the_console_as_it_was(self):
        directory = self.folder("ALPHA.TXT")
        pane = self.pane(directory)
        before = pane.cells("cmd.exe")
        pane.start_vesk()
        self.assertNotEqual(pane.cells().input_mode, before.input_mode)
        pane.keys("Enter")
        pane.wait_gone()
        prompt = dos_path(directory) + ">"
        # A line end ends the command row, then the banner.
        s = pane.wait_for(lambda s: s[2:5] == [prompt] + BANNER and prompt in s[5:],
                          "the banner, then cmd's prompt")
        self.assertEqual(s[0], entry("ALPHA.TXT").rstrip())
        row = s.index(prompt, 5) + 1
        after = pane.cells("cmd.exe")
        self.assertEqual((after.input_mode, after.output_mode),
                         (before.input_mode, before.output_mode))
        self.assertTrue(after.cursor_visible)
        self.assertEqual(after.cursor, (row, len(prompt) + 1))
        self.assertEqual(after.attrs(row, 1, 80), {7})
        pane.line("echo %errorlevel%")
        pane.wait_row(row + 1, "0")

    def test_the_banner_below_a_full_page_scrolls_the_screen_up(self):
        # The prompt on row 24: the line end and the banner's two lines
        # scroll the console by two rows, then cmd's own blank line by one.
        pane, prompt = self.vesk(*["F%03d.TXT" % n for n in range(1, 151)])
        pane.keys("Enter")
        pane.wait_gone()
        s = pane.wait_for(lambda s: s[21:23] == BANNER and s[24] == prompt, "the banner")
        self.assertTrue(s[0].startswith(entry("F004.TXT") + " " + entry("F029.TXT")), s[0])
        self.assertEqual(s[20], prompt)
        cells = pane.cells("cmd.exe")
        self.assertEqual(cells.attrs(1, 1, 12), {10})
        self.assertEqual(cells.attrs(22, 1, 80), {7})

    def test_a_console_smaller_than_the_pc_screen_is_refused(self):
        directory = self.folder("ALPHA.TXT")
        for columns, rows in ((80, 20), (70, 25)):
            pane = self.pane(directory, rows=rows, columns=columns)
            pane.start(VESK)
            pane.wait_text("vesk needs a console window of at least 80 x 25; this one is "
                           "%d x %d." % (columns, rows))
            pane.line("echo status %errorlevel%")
            pane.wait_text("status 1")
            pane.close()


class Window(Case):
    def test_a_larger_window_keeps_the_pc_screen_in_its_first_80_columns(self):
        directory = self.folder(*["F%03d.TXT" % n for n in range(1, 201)])
        pane = self.pane(directory, rows=30, columns=100)
        pane.start_vesk()
        cells = pane.cells()
        prompt = dos_path(directory) + ">"
        # 34 rows a column, of which the page shows 23, as on the PC.
        self.assertTrue(cells.row(1).startswith(entry("F001.TXT") + " " + entry("F035.TXT")),
                        cells.row(1))
        self.assertEqual(cells.row(23)[78], DOWN_MARK)
        self.assertEqual((cells.row(24), cells.cursor), (prompt, (24, len(prompt) + 2)))
        self.assertEqual(cells.window, (0, 0, 99, 29))
        self.assertEqual([len(r.rstrip()) <= 80 for _, r in cells.rows], [True] * 30)


class About(Case):
    def test_help_version_and_too_many_arguments(self):
        for program, arguments, status, out, err in (
                (VESK, ["--help"], 0, "Usage: vesk [SPEC...]", ""),
                (VESK, ["/?"], 0, "Usage: vesk [SPEC...]", ""),
                (VESK, ["--version"], 0, "vesk 1.0", ""),
                (VESK_MOD, ["--help"], 0, "Usage: vesk-mod [IMAGE]", ""),
                (VESK_MOD, ["--version"], 0, "vesk-mod 1.0", ""),
                (VESK_MOD, ["a.com", "b.com"], 2, "", "vesk-mod: too many arguments")):
            done = self.wine.run(program, *arguments)
            shown = [done.stdout.decode().split("\r\n")[0], done.stderr.decode().split("\r\n")]
            self.assertEqual((done.returncode, shown[0], shown[1][0]), (status, out, err),
                             arguments)
        # A usage error shows the usage's first paragraph.
        self.assertEqual(shown[1][1:], ["Usage: vesk-mod [IMAGE]",
                                        "       vesk-mod --help | /? | --version", ""])


if __name__ == "__main__":
    unittest.main()
