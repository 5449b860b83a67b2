"""The file, directory and command services of vesk.exe and vesk-mod.exe on
wine, started from `wine cmd`: the directory a command leaves followed, each
drive's own directory kept, a failed command paused on, the interactive
interpreter, which names a spec lists, where the rules are found, and
vesk-mod.exe's save (merged with another, refused for a wrong image or a
file another program holds)."""

import os
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "support"))
from shown_text import PAUSE, entry  # noqa: E402
from wine_harness import (ENTER, WineCase, dos_path, setUpModule,  # noqa: E402
                          tearDownModule)

IMAGE_SIZE = 9030
DEFAULT_RULES = [(".COM", 13), (".EXE", 13), (".BAT", 13), (".BAS", 9), (".PAS", 9),
                 (".DOC", 10), (".TXT", 10), ("READ", 10), (".LZH", 14), (".ZIP", 14)]
QUESTION = "Number to change (999 to quit)?"



def image(rules=DEFAULT_RULES, size=IMAGE_SIZE):
    """A rule image: rule k's colour at byte 135 + 6k, its text at 7777 + 8k
    (counted from 1)."""
    data = bytearray(IMAGE_SIZE)
    for k, (text, colour) in enumerate(rules, 1):
        data[135 + 6 * k - 1] = colour
        data[7777 + 8 * k - 1:7777 + 8 * k + 3] = text.encode()
    return bytes(data[:size]) + bytes(max(0, size - IMAGE_SIZE))


def colours(path):
    with open(path, "rb") as f:
        data = f.read()
    return [data[135 + 6 * k - 1] for k in range(1, 11)]


def with_colour(k, colour):
    rules = list(DEFAULT_RULES)
    rules[k - 1] = (rules[k - 1][0], colour)
    return rules


class Case(WineCase):
    def vesk(self, *names, arguments=""):
        directory = self.folder(*names)
        pane = self.pane(directory)
        pane.start_vesk(arguments)
        return pane, directory

    def place_image(self, folder, data):
        """An image in a folder of the prefix's, gone when the case ends."""
        directory = os.path.join(folder, "vesk")
        os.makedirs(directory, exist_ok=True)
        path = os.path.join(directory, "vesk.com")
        with open(path, "wb") as f:
            f.write(data)
        self.addCleanup(os.remove, path)
        return path

    def wait_vesk_prompt(self, pane, prompt):
        """vesk's prompt row: the text, then the cursor one blank after it
        (cmd's own prompt has none)."""

        def shown(s):
            row, column = pane.cursor()
            return row <= len(s) and s[row - 1] == prompt and column == len(prompt) + 2

        return pane.wait_for(shown, "vesk's prompt " + repr(prompt))

    def wait_cursor_row(self, pane, start):
        return pane.wait_for(lambda s: s[pane.cursor()[0] - 1].startswith(start), repr(start))

    def wait_joined(self, pane, text, timeout=30):
        """Text that may run over the 80 columns, in the pane's rows joined
        where they are full."""
        deadline = time.monotonic() + timeout
        while True:
            out = pane.tmux(["capture-pane", "-p"]).stdout.decode("utf-8", "replace")
            joined = "".join(row if len(row) >= 80 else row + "\n" for row in out.split("\n"))
            if text in joined:
                return joined
            if time.monotonic() > deadline:
                raise AssertionError("waited for %r; the pane shows:\n%s" % (text, out))
            time.sleep(0.05)


class Directories(Case):
    def test_cd_and_drive_changes_are_followed_without_a_pause(self):
        pane, directory = self.vesk("TOP.TXT", "sub dir/INNER.TXT")
        here = dos_path(directory)
        drivers = "C:\\windows\\system32\\drivers"
        steps = [
            ('cd "sub dir"', here + "\\sub dir>", "INNER.TXT"),
            ("cd ..", here + ">", "TOP.TXT"),
            # Another drive, then each drive back in its own directory.
            ("cd /d " + drivers, drivers + ">", None),
            ("Z:", here + ">", "TOP.TXT"),
            ("C:", drivers + ">", None),
            ("Z:", here + ">", "TOP.TXT"),
        ]
        for line, prompt, first in steps:
            pane.line(line)
            s = self.wait_vesk_prompt(pane, prompt)
            self.assertNotIn(PAUSE, s, line)
            if first is not None:
                self.assertEqual(s[0], entry(first).rstrip(), line)

    def test_a_long_directory_is_shortened_in_the_prompt(self):
        names = ["first-level-folder", "second-folder", "third-folder"]
        pane, directory = self.vesk("/".join(names) + "/DEEP.TXT")
        pane.line("cd " + "\\".join(names))
        s = self.wait_vesk_prompt(pane, "Z:\\...\\second-folder\\third-folder>")
        self.assertEqual(s[0], entry("DEEP.TXT").rstrip())

    def test_a_directory_left_by_a_longer_line_is_followed(self):
        pane, directory = self.vesk("TOP.TXT", "one/ONE.TXT")
        pane.line("echo moving & cd one")
        s = pane.wait_text(PAUSE)
        self.assertIn("moving", s)
        pane.keys(ENTER)
        s = self.wait_vesk_prompt(pane, dos_path(directory) + "\\one>")
        self.assertEqual(s[0], entry("ONE.TXT").rstrip())


class Commands(Case):
    def test_failing_and_odd_lines_pause_and_stay(self):
        pane, directory = self.vesk("TOP.TXT")
        prompt = dos_path(directory) + ">"
        # cmd.exe's own characters reach it unchanged; a '!' is no variable.
        cases = [
            ("cd no-such-folder", None),
            ("echo one! 100%", "one! 100%"),
            ("echo one & echo two", "two"),
            ('echo "open', '"open'),
            ("exit 3", None),
        ]
        for line, output in cases:
            pane.line(line)
            s = pane.wait_text(PAUSE)
            if output is not None:
                self.assertIn(output, s, line)
            pane.keys(ENTER)
            s = self.wait_vesk_prompt(pane, prompt)
            self.assertEqual(s[0], entry("TOP.TXT").rstrip(), line)

    def test_an_interpreter_that_cannot_start_is_named(self):
        directory = self.folder("TOP.TXT")
        pane = self.pane(directory)
        pane.line("set COMSPEC=C:\\no-such\\cmd.exe")
        pane.start_vesk()
        pane.line("echo never")
        s = pane.wait_text(PAUSE)
        self.assertTrue(any(r.startswith("vesk: cannot start C:\\no-such\\cmd.exe: ") for r in s),
                        s)
        self.assertNotIn("never", s)

    def test_shell_runs_cmd_until_exit(self):
        pane, directory = self.vesk("TOP.TXT")
        pane.line("shell")
        prompt = dos_path(directory) + ">"
        pane.wait_for(lambda s: s[pane.cursor()[0] - 1] == prompt and
                      pane.cursor()[1] == len(prompt) + 1, "cmd's own prompt")
        pane.line("echo inside")
        pane.wait_text("inside")
        pane.line("exit")
        pane.wait_text(PAUSE)
        pane.keys(ENTER)
        s = self.wait_vesk_prompt(pane, prompt)
        self.assertEqual(s[0], entry("TOP.TXT").rstrip())


class Specs(Case):
    def listed(self, arguments, names):
        pane, _ = self.vesk(*names, arguments=arguments)
        shown = []
        for row in pane.screen():
            if not row:
                break
            shown += [row[c:c + 12].rstrip() for c in range(0, len(row), 13)]
        return sorted(shown)

    def test_dos_rules_for_short_names_long_name_rules_otherwise(self):
        names = ["FILE.TXT", "FILE1.TXT", "FILE12.TXT", "ABCDEF.TXT", "all of b.txt",
                 "all of c.txt", "NOEXT", "x.html", "X2.HTM"]
        cases = [
            # '?' takes a character or nothing at the end of the name.
            ("FILE?.TXT", ["FILE.TXT", "FILE1.TXT"]),
            # A short spec's '*' fills the name, whatever follows it there;
            # a long name has to end in B.TXT.
            ("A*B.TXT", ["ABCDEF.TXT", "all of b.txt"]),
            ("*.", ["NOEXT"]),
            ("*", names),
            ("*.htm", ["X2.HTM"]),
            ("*.html", ["x.html"]),
        ]
        for spec, expected in cases:
            with self.subTest(spec=spec):
                self.assertEqual(self.listed(spec, names),
                                 sorted(entry(n).rstrip() for n in expected))

    def test_a_tail_too_long_for_the_line_is_cut_between_specs(self):
        specs = ["SPEC%02d.TXT" % n for n in range(1, 31)]
        pane = self.pane(self.folder("SPEC01.TXT"))
        pane.start(arguments=" ".join(specs))
        pane.wait_text("Only 20 of the 30 file specifications are listed.")

    def test_hidden_and_system_files_and_folders_are_not_listed(self):
        directory = self.folder("SHOWN.TXT", "HIDDEN.TXT", "SYSTEM.TXT", "FOLDER/IN.TXT")
        for flag, name in (("+h", "HIDDEN.TXT"), ("+s", "SYSTEM.TXT")):
            self.wine.run("cmd", "/c", "attrib", flag, dos_path(os.path.join(directory, name)))
        pane = self.pane(directory)
        pane.start_vesk()
        s = pane.screen()
        self.assertEqual(s[0], entry("SHOWN.TXT").rstrip())
        self.assertEqual(s[1], "")

    def test_specs_in_another_folder_and_on_another_drive(self):
        # The quotes that group an argument are not part of its spec.
        pane, directory = self.vesk("TOP.TXT", "sub/IN.BAT", arguments='"sub\\*.BAT"')
        self.assertEqual(pane.screen()[0], entry("IN.BAT").rstrip())
        pane.line("vesk C:\\windows\\notepad.exe")
        pane.wait_for(lambda s: s[0] == entry("notepad.exe").rstrip(), "notepad")


class RuleImage(Case):
    def colour_of_txt(self):
        pane, directory = self.vesk("A.TXT")
        colour = pane.cells().attr(1, 1)
        # The reader finds vesk.exe by its name: one at a time.
        pane.keys(ENTER)
        pane.wait_gone()
        return colour

    def test_appdata_then_programdata_then_the_default(self):
        self.assertEqual(self.colour_of_txt(), 10)
        self.place_image(self.wine.programdata, image(with_colour(7, 11)))
        self.assertEqual(self.colour_of_txt(), 11)
        self.place_image(self.wine.appdata, image(with_colour(7, 12)))
        self.assertEqual(self.colour_of_txt(), 12)


class Modifier(Case):
    def start_mod(self, pane, path):
        pane.line("vesk-mod.exe" + ' "' + dos_path(path) + '"')
        self.wait_cursor_row(pane, QUESTION)

    def change(self, pane, k, colour):
        pane.line(str(k))
        self.wait_cursor_row(pane, "File type:")
        pane.keys(ENTER)
        self.wait_cursor_row(pane, "Color number")
        pane.line(str(colour))
        self.wait_cursor_row(pane, QUESTION)

    def save(self, pane):
        pane.line("999")
        pane.wait_for(lambda s: s[pane.cursor()[0] - 1].endswith(">"), "cmd's prompt")

    def test_a_save_is_vesks_next_colour(self):
        path = self.place_image(self.wine.appdata, image())
        pane = self.pane(self.folder("A.TXT"))
        self.start_mod(pane, path)
        self.change(pane, 7, 12)
        self.save(pane)
        self.assertEqual(colours(path)[6], 12)
        # Neither the copy nor the old file is left beside it.
        self.assertEqual(os.listdir(os.path.dirname(path)), ["vesk.com"])
        pane.line("cls")
        pane.start_vesk()
        self.assertEqual(pane.cells().attr(1, 1), 12)

    def test_vesk_com_here_in_any_letter_case(self):
        directory = self.folder()
        with open(os.path.join(directory, "VESK.COM"), "wb") as f:
            f.write(image())
        pane = self.pane(directory)
        pane.line("vesk-mod.exe")
        self.wait_cursor_row(pane, QUESTION)
        self.change(pane, 1, 4)
        self.save(pane)
        self.assertEqual(colours(os.path.join(directory, "VESK.COM"))[0], 4)

    def test_a_save_through_a_path_over_260_characters(self):
        # Shown shortened, opened and replaced through the \\?\\ form.
        deep = os.path.join(self.folder(), *["folder-of-a-long-path-%02d" % n for n in range(11)])
        os.makedirs(deep)
        path = os.path.join(deep, "vesk.com")
        self.assertGreater(len(dos_path(path)), 260)
        with open(path, "wb") as f:
            f.write(image())
        pane = self.pane(deep)
        self.start_mod(pane, path)
        self.change(pane, 5, 6)
        self.save(pane)
        self.assertEqual(colours(path)[4], 6)
        self.assertEqual(os.listdir(deep), ["vesk.com"])

    def test_concurrent_saves_merge_and_the_later_one_wins(self):
        path = os.path.join(self.folder(), "vesk.com")
        with open(path, "wb") as f:
            f.write(image())
        first, second = self.pane(os.path.dirname(path)), self.pane(os.path.dirname(path))
        self.start_mod(first, path)
        self.start_mod(second, path)
        self.change(first, 1, 4)
        self.change(first, 2, 5)
        self.change(second, 2, 6)
        self.change(second, 3, 3)
        self.save(second)
        self.save(first)
        self.assertEqual(colours(path)[:3], [4, 5, 3])
        self.wait_joined(first, "vesk-mod: " + dos_path(path) + ": another save changed rule 2 "
                         "too; this one's change wins")

    def test_images_refused_and_left_as_they_were(self):
        directory = self.folder()
        short = os.path.join(directory, "short.com")
        with open(short, "wb") as f:
            f.write(image(size=IMAGE_SIZE - 1))
        held = os.path.join(directory, "held.com")
        with open(held, "wb") as f:
            f.write(image())
        # cmd holds the file it gives a command as input, and lets no other
        # program write it meanwhile.
        holder = subprocess.Popen(
            ["wine", "cmd", "/c", "ping -n 60 127.0.0.1 >nul <" + dos_path(held)],
            env=self.wine.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.addCleanup(holder.wait, 60)
        self.addCleanup(holder.kill)
        cases = [
            (short, "9029 bytes, not 9030"),
            (os.path.join(directory, "missing.com"), None),
            (directory, "a folder, not a file"),
            (held, None),
        ]
        pane = self.pane(directory)
        time.sleep(2)  # for the holder to have opened its file
        for path, reason in cases:
            with self.subTest(path=os.path.basename(path)):
                pane.line("cls")
                pane.line("vesk-mod.exe" + ' "' + dos_path(path) + '"')
                out = self.wait_joined(pane, "vesk-mod: " + dos_path(path) + ": ")
                self.assertIn("Not the correct version.", out)
                if reason is not None:
                    self.assertIn("vesk-mod: " + dos_path(path) + ": " + reason, out)
        self.assertEqual(os.path.getsize(short), IMAGE_SIZE - 1)
        self.assertEqual(colours(held), [c for _, c in DEFAULT_RULES])


if __name__ == "__main__":
    unittest.main(verbosity=2)
