"""The DOS vesk-mod in DOSBox: a rule changed and saved with 999 shows in
vesk's next start; the prompts take the first item of a line; a file of
another size is refused; a failed write-back says so and ends with exit
code 1."""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import (BACKSPACE, DUMP, ENTER, ESC, FAIL_WRITES, LEFT, RIGHT,  # noqa: E402
                            DosDrive, build_dir, line, text)

RULE_7_COLOUR = 135 + 6 * 7 - 1  # offsets in the file, from 0
RULE_7_TEXT = 7777 + 8 * 7 - 1


class Modifier(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def image(self):
        with open(os.path.join(self.drive.root, "VESK.COM"), "rb") as f:
            return f.read()

    def test_a_changed_rule_is_saved_with_999_and_colours_vesk_at_its_next_start(self):
        before = self.image()
        keys = ([DUMP] + line("7") + text(".LOG") + [ENTER] + line("12") + [DUMP]
                + line("999"))
        run = self.drive.run(keys, program="VESK-MOD.COM", directory="\\")
        shown, changed = run.screens
        self.assertEqual(shown.row(1), "Current file types and colors are shown below.")
        # Each rule in its own colour, from column 7 of rows 7 to 16.
        self.assertEqual(shown.row(13)[6:], ".TXT     Color number: 10")
        self.assertEqual({shown.attr(13, c) for c in range(7, 32)}, {10})
        self.assertEqual(shown.row(7)[6:], ".COM     Color number: 13")
        self.assertEqual(changed.row(13)[6:], ".LOG     Color number: 12")
        self.assertEqual(changed.attr(13, 7), 12)
        self.assertEqual(run.final.exit_code, 0)

        after = self.image()
        self.assertEqual(len(after), 9030)
        self.assertEqual(after[RULE_7_COLOUR], 12)
        self.assertEqual(after[RULE_7_TEXT:RULE_7_TEXT + 4], b".LOG")
        differing = [i for i in range(9030) if before[i] != after[i]]
        # ".TXT" became ".LOG": the point stays.
        self.assertEqual(differing, [RULE_7_COLOUR] + list(range(RULE_7_TEXT + 1, RULE_7_TEXT + 4)))

        self.drive.make_files("NOTES.LOG", "NOTES.TXT")
        listed = self.drive.run([DUMP, ENTER]).screens[0]
        self.assertEqual([listed.attr(1, 1), listed.attr(1, 14)], [12, 7])

    def test_the_prompts_read_the_first_item_of_dos_line_input(self):
        # (number line, field keys to the end of the edit, colour line, the
        # rule's text and colour after)
        cases = [("5 7", text("ab") + [LEFT, BACKSPACE, BACKSPACE] + text("XYZWV\r"), "&H0E",
                  5, b"XYZV", 14),
                 ('"3"', [RIGHT] * 5 + text("!\r"), "255", 3, b".BA!", 13),
                 ("65538", text("E\r"), "1", 2, b"EEXE", 13),
                 ("  4,9", [ESC], "-3", 4, b".BAS", 9),
                 ("8" + " " * 48, [ENTER], "2", 8, b"READ", 2),  # the echo fills the row
                 ("9", [ENTER], "254", 9, b".LZH", 254),
                 ("10", [ENTER], "x", 10, b".ZIP", 14)]
        keys = []
        for number, field, colour, _, _, _ in cases:
            keys += line(number) + field + line(colour)
        # Outside 1 to 10 the table comes back without a question.
        keys += line("0") + line("11") + line("") + [DUMP] + line("999")
        before = self.image()
        run = self.drive.run(keys, program="VESK-MOD.COM", directory="\\")
        asking = run.screens[0]
        self.assertEqual((asking.rows()[16:20], asking.cursor),
                         (["", "Number to change (999 to quit)?", "", ""], (18, 32)))
        self.assertEqual(run.final.exit_code, 0)
        expected = bytearray(before)
        for _, _, _, rule, type_text, colour in cases:
            expected[135 + 6 * rule - 1] = colour
            expected[7777 + 8 * rule - 1:7777 + 8 * rule + 3] = type_text
        self.assertEqual(self.image(), bytes(expected))

    def test_a_rule_changed_by_the_posix_vesk_mod_shows_in_the_dos_vesk(self):
        # One file for both systems: the POSIX vesk-mod, fed through a pipe,
        # patches the DOS program (VESK.COM: its letter case does not matter).
        subprocess.run([os.path.join(build_dir(), "vesk-mod")], input=b"7\r.LOG\r12\r999\r",
                       cwd=self.drive.root, stdout=subprocess.DEVNULL, check=True, timeout=30)
        self.assertEqual(self.image()[RULE_7_TEXT:RULE_7_TEXT + 4], b".LOG")
        self.drive.make_files("NOTES.LOG", "NOTES.TXT")
        listed = self.drive.run([DUMP, ENTER]).screens[0]
        self.assertEqual([listed.attr(1, 1), listed.attr(1, 14)], [12, 7])

    def test_a_file_of_another_size_is_not_the_correct_version_and_ends_with_1(self):
        with open(os.path.join(self.drive.root, "VESK.COM"), "ab") as f:
            f.write(b"\0")
        run = self.drive.run(line("999"), program="VESK-MOD.COM", directory="\\")
        self.assertIn("Not the correct version.", run.final.rows())
        self.assertIn("vesk-mod: vesk.com: 9031 bytes, not 9030", run.final.rows())
        self.assertEqual(run.final.exit_code, 1)
        self.assertEqual(len(self.image()), 9031)

    def test_a_failed_write_back_says_so_and_ends_with_exit_code_1(self):
        before = self.image()
        run = self.drive.run([FAIL_WRITES] + line("999"), program="VESK-MOD.COM",
                             directory="\\")
        self.assertIn("Cannot write vesk.com: Access denied", run.final.rows())
        self.assertEqual(run.final.exit_code, 1)
        self.assertEqual(self.image(), before)


if __name__ == "__main__":
    unittest.main()
