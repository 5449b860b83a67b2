"""Command lines that reach column 80 on a real terminal: console output
past the last column goes on at the start of the next row, and on a
terminal of 24 rows the screen is the PC's 25 rows seen through a window
that follows the cursor, so the page and the prompt stay right; a line
never reaches the screen's last cell, so it never scrolls."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, TmuxSession, vesk_binary,  # noqa: E402
                          with_prompt_row)

PROMPT = "C:\\WORK> "
# A recolour that is refused keeps the line: a way to record a long line
# that runs nothing. This one ends in column 80 after the prompt.
LONG = ">0" + "z" * 69
ESC_WAIT = 0.15  # longer than vesk's wait for the rest of an escape sequence


class LineWrap(InTemporaryDirectory):
    dir_prefix = "vesk-wrap-"


    def start(self, height, files=0, prompt_row="C:\\WORK>"):
        self.names = sorted("F%03d.TXT" % n for n in range(1, files + 1))
        for name in self.names:
            open(os.path.join(self.dir, name), "w").close()
        t = TmuxSession(with_prompt_row(prompt_row, vesk_binary()), 80, height, cwd=self.dir)
        self.addCleanup(t.close)
        return t

    def escape(self, t):
        t.send_keys("Escape")
        t.pause(ESC_WAIT)

    def wait_screen(self, t, rows, cursor, what):
        """Waits until the terminal's rows start with `rows` (a list, row 1
        first) and the cursor is at `cursor`."""
        def shows(s):
            return s.text_rows()[:len(rows)] == rows and s.cursor() == cursor
        try:
            t.wait_until(shows, what=what)
        except TimeoutError:
            self.assertEqual(t.text_rows()[:len(rows)], rows, what)
            self.assertEqual(t.cursor(), cursor, what)

    def page(self, top, line=""):
        """Rows 1 to 24 of a 25-row screen over 140 entries (24 per
        column): the page from listing row `top` and the command row."""
        rows = []
        for r in range(top, top + 23):
            cells = [self.names[k * 24 + r - 1] for k in range(6) if k * 24 + r - 1 < 140]
            text = " ".join(n[:4].ljust(8) + n[4:] for n in cells)
            if r == top + 22 and top + 22 < 24:
                text = text.ljust(78) + "\u2193"
            if r == top and top > 1:
                text = text.ljust(78) + "\u2191"
            rows.append(text.rstrip())
        rows.append((PROMPT + line).rstrip())
        return rows

    def test_text_typed_past_column_80_shows_on_the_next_row(self):
        t = self.start(25)
        t.wait_for_row(3, PROMPT.rstrip())
        t.send_text(LONG)
        t.send_keys("Enter")
        self.escape(t)
        t.send_keys("M-u")
        self.wait_screen(t, ["No Files.", "", PROMPT + LONG, ""], (4, 1), "the recalled line")
        t.send_text("K")
        self.wait_screen(t, ["No Files.", "", PROMPT + LONG, "K"], (4, 1), "K after it")

    def test_a_prompt_that_fills_the_row_leaves_the_line_visible(self):
        prompt = "P" * 78 + ">"
        t = self.start(25, prompt_row=prompt)
        t.wait_for_row(3, prompt)
        t.send_text("d")
        self.wait_screen(t, ["No Files.", "", prompt, "d"], (4, 1), "the typed character")

    def test_a_24_row_terminal_keeps_the_page_and_the_prompt(self):
        t = self.start(24, files=140)
        self.wait_screen(t, self.page(1), (24, 10), "the first page")
        # Keys at column 80 no longer scroll the terminal.
        t.send_text(LONG + "zz")
        self.wait_screen(t, self.page(1, LONG), (24, 80), "a line up to column 80")
        t.send_keys("Enter")
        self.wait_screen(t, self.page(1, LONG), (24, 10), "a refused recolour")
        self.escape(t)
        self.wait_screen(t, self.page(1), (24, 10), "Esc")
        # The cursor just past a recalled line that fills the row is on the
        # 25th row: the window follows it, and the typed text shows there.
        t.send_keys("M-u")
        self.wait_screen(t, self.page(1, LONG)[1:] + [""], (24, 1), "the recalled line")
        t.send_text("K")
        self.wait_screen(t, self.page(1, LONG)[1:] + ["K"], (24, 1), "K after it")
        self.escape(t)
        self.wait_screen(t, self.page(1), (24, 10), "Esc after the recall")
        t.send_keys("NPage")
        self.wait_screen(t, self.page(2), (24, 10), "PgDn")
        t.send_keys("Home")
        self.wait_screen(t, self.page(1), (24, 10), "Home")

    def test_inserting_stops_short_of_the_screens_last_cell(self):
        t = self.start(25, files=140)
        self.wait_screen(t, self.page(1), (24, 10), "the first page")
        # Inserts take the cursor to column 80; Left brings it back for more.
        t.send_text("a" * 70 + "X")
        t.send_keys(*["Left"] * 69)
        t.send_text("b" * 69)
        t.send_keys(*["Left"] * 80)
        t.send_text("c" * 30)
        # 150 characters: to column 79 of row 25, the last cell left blank.
        line = "c" * 10 + "a" + "b" * 69 + "a" * 69 + "X"
        rows = self.page(1)[:23] + [PROMPT + line[:71], line[71:]]
        self.wait_screen(t, rows, (24, 20), "the line up to the last cell")
        self.assertEqual(len(t.text_rows()[24]), 79)


if __name__ == "__main__":
    unittest.main()
