"""The manual pages: clean for mandoc's checker, and telling the story the
README and --help tell."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import SOURCE, vesk_binary  # noqa: E402

# As the build made them from man/*.in, for its install prefix.
MANUALS = os.path.join(os.path.dirname(vesk_binary()), "man")
PAGES = ("vesk.1", "vesk-mod.1")

# What each of the three must say, in the words each of them uses.
VESK_FACTS = ("1200", "column 80", "at most 255 characters", "/etc/xdg/vesk/", "Ins", "Alt-U", "Alt-J", "Ctrl-P", "Ctrl-N", "PgUp", "PgDn", "Home", "End", "Esc", ">NNN",
              "shell", "COMSPEC", "SHELL", "/bin/sh", "~/.config/vesk/", "../share/vesk/",
              "vesk-mod", "Report problems on the project's issue tracker.")


def rendered(page):
    """A page as man shows it, without the overstrikes that make bold."""
    out = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=78",
                          os.path.join(MANUALS, page)],
                          capture_output=True, check=True).stdout.decode()
    return re.sub(".\b", "", out)


def flat(text):
    """Runs of blanks and line ends as one blank, so words may wrap."""
    return re.sub(r"\s+", " ", text)


def vesks_three_texts():
    """What a user reads of vesk: the README, the manual and --help."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        readme = f.read()
    return {
        "README.md": readme,
        "vesk.1": rendered("vesk.1"),
        "--help": subprocess.run([vesk_binary(), "--help"], capture_output=True,
                                 text=True).stdout,
    }


class Manuals(unittest.TestCase):
    def test_mandoc_finds_nothing_to_warn_about(self):
        for page in PAGES:
            with self.subTest(page=page):
                r = subprocess.run(["mandoc", "-T", "lint", "-W", "warning",
                                    os.path.join(MANUALS, page)],
                                   capture_output=True, text=True)
                self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))

    def test_readme_manual_and_help_tell_the_same_story(self):
        for name, text in vesks_three_texts().items():
            for fact in VESK_FACTS:
                with self.subTest(text=name, fact=fact):
                    self.assertIn(fact, flat(text))

    def test_readme_manual_and_help_give_the_images_places_in_the_order_they_are_read(self):
        for name, text in vesks_three_texts().items():
            with self.subTest(text=name):
                text = flat(text)
                at = text.index("XDG_CONFIG_HOME")
                places = []
                for place in ("XDG_CONFIG_DIRS", "beside", "../share/vesk/"):
                    at = text.find(place, at)
                    places.append(place if at >= 0 else "(%s missing or out of order)" % place)
                self.assertEqual(places, ["XDG_CONFIG_DIRS", "beside", "../share/vesk/"])

    def test_every_environment_variable_the_programs_read_is_in_the_manual(self):
        page = flat(rendered("vesk.1"))
        section = page[page.index("ENVIRONMENT"):page.index("FILES")]
        for variable in ("COMSPEC", "SHELL", "NO_COLOR", "TERM", "XDG_CONFIG_HOME",
                         "XDG_CONFIG_DIRS"):
            self.assertIn(variable, section)

    def test_the_pages_carry_the_version_the_programs_give(self):
        version = subprocess.run([vesk_binary(), "--version"], capture_output=True,
                                 text=True).stdout.split()[1]
        self.assertIn("“vesk %s”" % version, flat(rendered("vesk.1")))

    def test_readme_manual_and_help_tell_of_vesk_mods_image_argument(self):
        with open(os.path.join(SOURCE, "README.md")) as f:
            readme = flat(f.read())
        page = flat(rendered("vesk-mod.1"))
        usage = subprocess.run([vesk_binary("vesk-mod"), "--help"], capture_output=True,
                               text=True).stdout
        self.assertIn("vesk-mod [IMAGE]", usage)
        self.assertIn("vesk-mod [image]", page)
        self.assertIn("vesk-mod /etc/xdg/vesk/vesk.com", readme)
        for text in (readme, page, flat(usage)):
            self.assertIn("exit status 2", text)

    def test_readme_names_every_package_the_tests_install(self):
        with open(os.path.join(SOURCE, "test.sh")) as f:
            script = f.read()
        with open(os.path.join(SOURCE, "README.md")) as f:
            readme = f.read()
        packages = set(re.findall(r"[^\s:]+:([a-z0-9][a-z0-9+.-]+)(?=[\s\\])", script))
        self.assertIn("lintian", packages)
        for package in sorted(packages):
            with self.subTest(package=package):
                self.assertIn("`%s`" % package, readme)


if __name__ == "__main__":
    unittest.main()
