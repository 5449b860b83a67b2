"""A user's sessions with vesk in a real terminal: editing and running
commands, the directory following them, the program's own commands, the
recall keys and scrolling a long listing. Each test works in a fresh
directory tree of its own."""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, PAUSE, TmuxSession, dos_path, entry,  # noqa: E402
                          vesk_binary, with_prompt_row)

TXT_COLOUR = 10  # the rule image's colour for ".TXT"
UP_MARK, DOWN_MARK = "\u2191", "\u2193"


class Session(InTemporaryDirectory):
    dir_prefix = "vk"


    def make_files(self, *paths):
        for p in paths:
            full = os.path.join(self.dir, p)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("x")

    def start(self, prompt="C:\\WORK>", args=(), env=None):
        t = TmuxSession(with_prompt_row(prompt + "vesk", vesk_binary(), *args),
                        width=80, height=25, cwd=self.dir, env=env)
        self.addCleanup(t.close)
        self.command_row(t, prompt + " ")
        return t

    def command_row(self, t, prompt, line=""):
        """Waits for the command row: the prompt and `line`; gives its number."""
        want = (prompt + line).rstrip(" ")

        def found(s):
            rows = s.text_rows()
            for n in range(len(rows), 0, -1):
                if rows[n - 1] == want and s.cursor() == (n, len(prompt) + len(line) + 1):
                    return n
            return None
        return t.wait_until(found, what="command row %r" % want)

    def enter(self, t, line):
        t.send_text(line)
        t.send_keys("Enter")

    def through_pause(self, t):
        t.wait_for_text(PAUSE)
        t.send_keys("Enter")

    def listing(self, t):
        """The entries on the page above the command row, row by row."""
        names = []
        for row in t.text_rows()[:t.cursor()[0] - 1]:
            for column in range(0, 78, 13):
                cell = row[column:column + 12].rstrip()
                if cell:
                    names.append(cell)
        return names

    # --- commands -------------------------------------------------------

    def test_a_command_edited_in_the_middle_runs_and_the_listing_comes_back(self):
        self.make_files("ALPHA.TXT", "BETA.DOC")
        t = self.start()
        t.send_text("ech hello")
        t.send_keys(*["Left"] * 6)
        t.send_text("o")
        t.wait_until(lambda s: s.row(3) == "C:\\WORK> echo hello" and s.cursor() == (3, 14),
                     what="the edited line")
        t.send_keys("Enter")
        t.wait_for_text(PAUSE)
        rows = t.text_rows()
        self.assertEqual(rows[3], "hello")
        self.assertEqual(rows[4], PAUSE)
        self.assertEqual(rows[0].rstrip(), entry("ALPHA.TXT") + " " + entry("BETA.DOC").rstrip())
        t.send_keys("Enter")
        self.command_row(t, "C:\\WORK> ")
        self.assertNotIn(PAUSE, t.text())
        self.assertEqual(self.listing(t), [entry("ALPHA.TXT").rstrip(), entry("BETA.DOC").rstrip()])

    def test_the_listing_shows_files_a_command_created_or_deleted(self):
        self.make_files("OLD.TXT")
        t = self.start()
        self.enter(t, "touch NEW.TXT")
        self.through_pause(t)
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(self.listing(t), [entry("NEW.TXT").rstrip(), entry("OLD.TXT").rstrip()])
        self.enter(t, "rm OLD.TXT NEW.TXT")
        self.through_pause(t)
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(self.listing(t), ["No Files."])

    def test_cd_with_a_drive_prompt_rebuilds_it_without_a_pause(self):
        self.make_files("TOP.TXT", "sub/DEEP.TXT")
        t = self.start()
        self.enter(t, "cd sub")
        sub_prompt = dos_path(os.path.join(self.dir, "sub")) + "> "
        self.command_row(t, sub_prompt)
        self.assertEqual(self.listing(t), [entry("DEEP.TXT").rstrip()])
        self.enter(t, "cd ..")
        self.command_row(t, dos_path(self.dir) + "> ")
        self.assertEqual(self.listing(t), [entry("TOP.TXT").rstrip()])
        self.assertNotIn(PAUSE, t.text())

    def test_a_prompt_without_a_drive_gives_way_to_the_directory_once_it_changes(self):
        self.make_files("TOP.TXT", "sub/DEEP.TXT")
        t = self.start(prompt="ann@host ~/work>")
        self.enter(t, "true")
        self.through_pause(t)
        self.command_row(t, "ann@host ~/work> ")
        # It named the old directory: the directory itself takes its place,
        # after the pause such a prompt always had.
        self.enter(t, "cd sub")
        self.through_pause(t)
        self.command_row(t, dos_path(os.path.join(self.dir, "sub")) + "> ")
        self.assertEqual(self.listing(t), [entry("DEEP.TXT").rstrip()])
        # From then on it is rebuilt like any prompt with a drive.
        self.enter(t, "cd ..")
        self.command_row(t, dos_path(self.dir) + "> ")
        self.assertEqual(self.listing(t), [entry("TOP.TXT").rstrip()])
        self.assertNotIn(PAUSE, t.text())

    def test_any_command_that_leaves_another_directory_rebuilds_the_prompt(self):
        self.make_files("TOP.TXT", "sub/DEEP.TXT", "sub/deeper/LAST.TXT")
        t = self.start()
        sub = os.path.join(self.dir, "sub")
        self.enter(t, "true && cd sub")
        self.through_pause(t)
        self.command_row(t, dos_path(sub) + "> ")
        self.assertEqual(self.listing(t), [entry("DEEP.TXT").rstrip()])
        # The same inside "shell".
        self.enter(t, "shell")
        t.wait_until(lambda s: s.row(s.cursor()[0]).rstrip().endswith(("$", "#")),
                     what="the interpreter's prompt")
        self.enter(t, "cd deeper")
        self.enter(t, "exit")
        self.through_pause(t)
        self.command_row(t, dos_path(os.path.join(sub, "deeper")) + "> ")
        self.assertEqual(self.listing(t), [entry("LAST.TXT").rstrip()])

    def test_a_cd_that_fails_pauses_so_its_message_can_be_read(self):
        self.make_files("TOP.TXT")
        t = self.start()
        self.enter(t, "cd nonexistent")
        t.wait_for_text(PAUSE)
        rows = t.text_rows()
        self.assertIn("nonexistent", rows[3])
        self.assertEqual(rows[4], PAUSE)
        t.send_keys("Enter")
        self.command_row(t, dos_path(self.dir) + "> ")
        self.assertEqual(self.listing(t), [entry("TOP.TXT").rstrip()])

    def test_cd_minus_returns_to_vesks_previous_directory(self):
        self.make_files("TOP.TXT", "sub/DEEP.TXT")
        t = self.start()
        self.enter(t, "cd sub")
        self.command_row(t, dos_path(os.path.join(self.dir, "sub")) + "> ")
        self.enter(t, "cd - >/dev/null")
        self.command_row(t, dos_path(self.dir) + "> ")
        self.assertEqual(self.listing(t), [entry("TOP.TXT").rstrip()])

    def test_a_directory_removed_under_vesk_stays_named_until_cd_leaves_it(self):
        self.make_files("TOP.TXT")
        os.mkdir(os.path.join(self.dir, "x"))
        t = self.start()
        x_prompt = dos_path(os.path.join(self.dir, "x")) + "> "
        self.enter(t, "cd x")
        self.command_row(t, x_prompt)
        os.rmdir(os.path.join(self.dir, "x"))
        self.enter(t, "true")
        self.through_pause(t)
        self.command_row(t, x_prompt)
        self.enter(t, "cd . 2>/dev/null")
        self.command_row(t, x_prompt)
        self.enter(t, "cd ..")
        self.command_row(t, dos_path(self.dir) + "> ")
        self.assertEqual(self.listing(t), [entry("TOP.TXT").rstrip()])

    def test_the_shells_messages_read_as_for_sh_dash_c(self):
        t = self.start()
        self.enter(t, "CD sub")
        t.wait_for_text(PAUSE)
        self.assertEqual(t.text_rows()[3], "/bin/sh: 1: CD: not found")

    def test_the_directory_follows_commands_run_by_fish(self):
        self.make_files("TOP.TXT", "sub/DEEP.TXT")
        # COMSPEC, since tmux gives every pane its default shell as SHELL.
        t = self.start(env={"COMSPEC": shutil.which("fish")})
        self.enter(t, "cd sub")
        self.command_row(t, dos_path(os.path.join(self.dir, "sub")) + "> ")
        self.assertEqual(self.listing(t), [entry("DEEP.TXT").rstrip()])
        self.enter(t, "cd nonexistent")
        t.wait_for_text(PAUSE)
        self.assertEqual(t.text_rows()[3], "cd: The directory 'nonexistent' does not exist")
        self.assertNotIn("__vesk", t.text())

    def test_shell_opens_an_interpreter_and_exit_comes_back_through_the_pause(self):
        self.make_files("ONE.TXT")
        t = self.start()
        self.enter(t, "shell")
        t.wait_until(lambda s: s.cursor()[0] == 4 and s.row(4).rstrip().endswith(("$", "#")),
                     what="the interpreter's prompt")
        self.enter(t, "touch TWO.TXT")
        self.enter(t, "exit")
        self.through_pause(t)
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(self.listing(t), [entry("ONE.TXT").rstrip(), entry("TWO.TXT").rstrip()])

    # --- the program's own commands --------------------------------------

    def test_a_relist_with_a_directory_in_the_second_spec_marks_its_entries(self):
        self.make_files("ALPHA.TXT", "sub/BETA.DOC", "sub/GAMMA.TXT")
        t = self.start()
        self.enter(t, "VESK *.TXT sub\\*.DOC")
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(self.listing(t), ["ALPHA   .TXT", "BETA    ;DOC"])
        # Later listings keep the new specs.
        self.enter(t, "true")
        self.through_pause(t)
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(self.listing(t), ["ALPHA   .TXT", "BETA    ;DOC"])

    def test_a_recolour_lasts_until_the_next_command(self):
        self.make_files("ALPHA.TXT", "NOTES.TXT")
        t = self.start()
        self.assertEqual(t.cell(1, 1).attr, TXT_COLOUR)
        self.enter(t, ">012 NOTES")
        t.wait_until(lambda s: s.cell(1, 14).attr == 12, what="NOTES in colour 12")
        self.assertEqual(t.cell(1, 1).attr, TXT_COLOUR)
        self.command_row(t, "C:\\WORK> ")
        self.enter(t, "true")
        self.through_pause(t)
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual([t.cell(1, 1).attr, t.cell(1, 14).attr], [TXT_COLOUR, TXT_COLOUR])

    def test_rules_and_recolour_patterns_match_names_in_either_case(self):
        self.make_files("main.cpp", "notes.txt", "setup.exe")
        t = self.start()
        self.assertEqual(t.row(1), "main    .cpp notes   .txt setup   .exe")
        self.assertEqual([t.cell(1, c).attr for c in (1, 14, 27)], [7, TXT_COLOUR, 13])
        self.enter(t, ">012 .Cpp")
        t.wait_until(lambda s: s.cell(1, 1).attr == 12, what="main.cpp in colour 12")
        self.assertEqual(t.row(1), "main    .cpp notes   .txt setup   .exe")

    def test_an_empty_line_ends_the_program_below_the_command_row(self):
        self.make_files("ALPHA.TXT")
        t = self.start()
        t.send_keys("Enter")
        self.assertEqual(t.wait_dead(), (True, 0, None))
        rows = t.text_rows()
        self.assertEqual(rows[0].rstrip(), "ALPHA   .TXT")
        self.assertEqual(rows[2], "C:\\WORK>")
        self.assertTrue(rows[3].startswith("     ") and rows[3].strip())
        self.assertTrue(rows[4].startswith("     ") and rows[4].strip())

    def test_specs_beyond_twenty_are_told_before_the_first_page(self):
        names = ["N%02d.TXT" % n for n in range(1, 61)]
        self.make_files(*names)
        # As the shell hands over `vesk *.TXT`: one argument per name.
        t = TmuxSession(with_prompt_row("C:\\WORK>vesk *.TXT", vesk_binary(), *names),
                        width=80, height=25, cwd=self.dir)
        self.addCleanup(t.close)
        t.wait_for_text(PAUSE)
        self.assertEqual(t.text_rows()[1:3],
                         ["Only 20 of the 60 file specifications are listed.", PAUSE])
        t.send_keys("Enter")
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(sorted(self.listing(t)), [entry(n).rstrip() for n in names[:20]])
        # Quoted, the wildcard is one spec and finds them all.
        self.enter(t, "vesk *.TXT")
        self.command_row(t, "C:\\WORK> ")
        self.assertEqual(len(self.listing(t)), 60)

    # --- recall and scrolling --------------------------------------------

    def test_alt_u_and_alt_j_step_over_the_entered_lines(self):
        t = self.start()
        for line in ("echo one", "echo two", "echo three"):
            self.enter(t, line)
            self.through_pause(t)
            self.command_row(t, "C:\\WORK> ")
        for key, line in (("M-u", "echo three"), ("M-u", "echo two"), ("M-u", "echo one"),
                          ("M-u", "echo three"), ("M-j", "echo one"), ("M-j", "echo two")):
            t.send_keys(key)
            self.command_row(t, "C:\\WORK> ", line)
        # A recalled line runs like a typed one.
        t.send_keys("Enter")
        t.wait_for_text(PAUSE)
        self.assertIn("two", t.text_rows()[3])

    def test_pgdn_end_and_home_over_1200_files(self):
        os.makedirs(self.dir, exist_ok=True)
        for n in range(1, 1201):
            open(os.path.join(self.dir, "F%04d.TXT" % n), "w").close()
        t = self.start()
        self.assertEqual(self.command_row(t, "C:\\WORK> "), 24)

        def page_starts(first, up, down):
            def check(s):
                rows = s.text_rows()
                return (rows[0].startswith("F%04d   .TXT" % first)
                        and (s.cell(1, 79).char == UP_MARK) == up
                        and (s.cell(23, 79).char == DOWN_MARK) == down)
            return check

        t.wait_until(page_starts(1, False, True), what="the first page")
        self.assertTrue(t.text_rows()[0].startswith("F0001   .TXT F0201   .TXT"))
        t.send_keys("NPage")
        t.wait_until(page_starts(24, True, True), what="PgDn to row 24")
        t.send_keys("End")
        t.wait_until(page_starts(178, True, False), what="End at row 178")
        self.assertTrue(t.text_rows()[22].startswith("F0200   .TXT"))
        t.send_keys("Home")
        t.wait_until(page_starts(1, False, True), what="Home at row 1")
        self.command_row(t, "C:\\WORK> ")


if __name__ == "__main__":
    unittest.main()
