"""--help and --version: answered on standard output without a terminal;
every other argument stays a file specification."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, TmuxSession, temporary_directory,  # noqa: E402
                          version, vesk_binary)

ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")


def run(program, *args, stdin=b"", cwd=None, env=None):
    """The program with a pipe for each standard stream and no TERM."""
    base = {k: v for k, v in os.environ.items() if k != "TERM"}
    base.update(env or {})
    return subprocess.run([vesk_binary(program)] + list(args), input=stdin,
                          capture_output=True, cwd=cwd, env=base, timeout=10)


def screen_text(output):
    return ESCAPE.sub(" ", output.decode("utf-8", "replace"))


class HelpAndVersion(unittest.TestCase):
    def test_each_program_answers_on_stdout_and_exits_0(self):
        self.assertRegex(version(), r"^[0-9]+\.[0-9]+(\.[0-9]+)?$")
        cases = (("vesk", "--version", "vesk %s\n" % version()),
                 ("vesk-mod", "--version", "vesk-mod %s\n" % version()),
                 ("vesk", "--help", "Usage: vesk [SPEC...]\n"),
                 ("vesk-mod", "--help", "Usage: vesk-mod [IMAGE]\n"))
        for program, option, start in cases:
            with self.subTest(program=program, option=option):
                r = run(program, option)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertTrue(r.stdout.decode().startswith(start), r.stdout)
                # Nothing of the screen: no escape sequence at all.
                self.assertNotIn(b"\x1b", r.stdout)

    def test_help_names_the_keys_lines_and_rules_the_manual_describes(self):
        text = run("vesk", "--help").stdout.decode()
        for needed in ("Alt-U", "PgUp", "Ins", ">NNN", "vesk SPEC", "shell", "COMSPEC",
                       "vesk.com", "~/.config/vesk/", "../share/vesk/", "vesk(1)",
                       "Report problems on the project's issue tracker."):
            self.assertIn(needed, text)
        self.assertTrue(all(len(line) <= 80 for line in text.splitlines()))

    def test_the_exit_banner_names_the_version_and_where_to_report_problems(self):
        version = run("vesk", "--version").stdout.decode().split()[1]
        session = screen_text(run("vesk", stdin=b"\r").stdout)
        self.assertIn("vesk %s  -  directory prompt" % version, session)
        # In the README's words.
        self.assertIn("Report problems on the project's issue tracker.", session)

    def test_a_failed_write_is_an_error(self):
        with open("/dev/full", "w") as full:
            r = subprocess.run([vesk_binary(), "--version"], stdout=full,
                               stderr=subprocess.PIPE, timeout=10)
        self.assertEqual(r.returncode, 1)
        self.assertIn(b"No space left on device", r.stderr)

    def test_in_a_small_terminal_the_answer_comes_and_the_settings_stay(self):
        d = temporary_directory(self, "vesk-help-")
        line = ("stty -g > before; %s --version; echo status=$?; stty -g > after; sleep 30"
                % vesk_binary())
        with TmuxSession(line, width=40, height=10, cwd=d) as t:
            t.wait_for_text("status=")
            self.assertEqual(t.row(1), "vesk " + version())
            self.assertEqual(t.row(2), "status=0")
            t.wait_until(lambda s: os.path.exists(os.path.join(d, "after")), what="stty")
        with open(os.path.join(d, "before")) as b, open(os.path.join(d, "after")) as a:
            self.assertEqual(b.read(), a.read())


class OtherArgumentsAreSpecs(InTemporaryDirectory):
    dir_prefix = "vesk-specs-"

    def setUp(self):
        super().setUp()
        for name in ("--help", "-x", "--version", "a.txt"):
            open(os.path.join(self.dir, name), "w").close()

    def listed(self, *args):
        r = run("vesk", *args, stdin=b"\r", cwd=self.dir)
        self.assertEqual(r.returncode, 0)
        # The listing is what stands before the prompt row.
        return screen_text(r.stdout).split("C:\\")[0].split()

    def test_options_among_or_beside_specs_are_listed_as_files(self):
        cases = ((("./--help",), ["--help"]),
                 (("-x",), ["-x"]),
                 (("--help", "a.txt"), ["--help", "a", ".txt"]),
                 # Each spec is searched: a name two of them match is listed twice.
                 (("--version", "--version"), ["--version", "--version"]),
                 (("-h",), ["No", "Files."]))
        for args, names in cases:
            with self.subTest(args=args):
                self.assertEqual(self.listed(*args), names)

    def test_vesk_mod_takes_only_the_two_options(self):
        r = run("vesk-mod", "--versions", stdin=b"", cwd=self.dir)
        self.assertNotIn(b"vesk-mod " + version().encode(), r.stdout)
        self.assertIn(b"Not the correct version.", r.stdout)


if __name__ == "__main__":
    unittest.main()
