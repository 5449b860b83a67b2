"""What `cmake --install` puts down, the `uninstall` target that takes it
away again; the manuals name the image under the prefix installed to.
(The Debian package is tested in tests/packaging.)"""

import contextlib
import gzip
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import SOURCE, InTemporaryDirectory, read_bytes, version, vesk_binary  # noqa: E402

BUILD = os.path.dirname(vesk_binary())

INSTALLED = {
    "bin/vesk", "bin/vesk-mod", "share/vesk/vesk.com",
    "share/man/man1/vesk.1.gz", "share/man/man1/vesk-mod.1.gz",
    "share/doc/vesk/README.md", "share/doc/vesk/CHANGELOG.md", "share/doc/vesk/LICENSE",
    "share/doc/vesk/docs/screen.png",
}
# The DOS vesk-mod comes along where the 16-bit toolchain built it.
if os.path.exists(os.path.join(BUILD, "vesk-mod.com")):
    INSTALLED.add("share/vesk/vesk-mod.com")


def files_under(root):
    found = set()
    for top, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(top, name), root))
    return found


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120, **kwargs)


@contextlib.contextmanager
def manifest_kept():
    """Installing into a test directory rewrites the build tree's manifest
    and its record of the directories made; those of a real install must
    survive the tests."""
    paths = [os.path.join(BUILD, name)
             for name in ("install_manifest.txt", "install_directories.txt")]
    saved = {}
    for path in paths:
        if os.path.exists(path):
            with open(path, "rb") as f:
                saved[path] = f.read()
    with contextlib.suppress(FileNotFoundError):
        os.remove(paths[1])
    try:
        yield
    finally:
        for path in paths:
            if path not in saved:
                with contextlib.suppress(FileNotFoundError):
                    os.remove(path)
            else:
                with open(path, "wb") as f:
                    f.write(saved[path])


class Install(InTemporaryDirectory):
    dir_prefix = "vesk-install-"

    def setUp(self):
        super().setUp()
        self.prefix = os.path.join(self.dir, "prefix")

    def install(self, env=None):
        r = run("cmake", "--install", BUILD, "--prefix", self.prefix,
                env=dict(os.environ, **(env or {})))
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_install_lays_out_programs_image_manuals_and_documents(self):
        with manifest_kept():
            self.install()
        self.assertEqual(files_under(self.prefix), INSTALLED)
        image = read_bytes(os.path.join(self.prefix, "share/vesk/vesk.com"))
        with open(os.path.join(BUILD, "vesk.com"), "rb") as f:
            self.assertEqual(image, f.read())
        self.assertEqual(len(image), 9030)
        r = run(os.path.join(self.prefix, "bin/vesk"), "--version")
        self.assertEqual(r.stdout, "vesk %s\n" % version())
        if shutil.which("man"):
            page = run("man", "-M", os.path.join(self.prefix, "share/man"), "-P", "cat",
                       "vesk-mod", env=dict(os.environ, MANWIDTH="80"))
            self.assertEqual(page.returncode, 0, page.stderr)
            self.assertIn("change the file types and colours of vesk", page.stdout)

    def test_the_installed_manuals_name_the_image_under_the_prefix(self):
        with manifest_kept():
            self.install()
        image = os.path.join(self.prefix, "share/vesk/vesk.com")
        for page in ("vesk.1.gz", "vesk-mod.1.gz"):
            with gzip.open(os.path.join(self.prefix, "share/man/man1", page), "rt") as f:
                text = f.read()
            with self.subTest(page=page):
                self.assertIn("cp %s ~/.config/vesk/" % image, text)
                self.assertNotIn("@VESK", text)
                self.assertNotIn("/usr/share/vesk", text)

    def test_vesk_mod_help_names_the_image_to_copy_where_it_was_installed(self):
        with manifest_kept():
            self.install()
        image = os.path.join(os.path.realpath(self.prefix), "share/vesk/vesk.com")
        r = run(os.path.join(self.prefix, "bin/vesk-mod"), "--help")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("cp %s ~/.config/vesk/" % image, r.stdout)
        # From the build tree, the image beside the program.
        r = run(vesk_binary("vesk-mod"), "--help")
        self.assertIn("cp %s ~/.config/vesk/" % os.path.realpath(vesk_binary("vesk.com")),
                      r.stdout)

    def test_the_installed_vesk_reads_the_users_image_then_the_systems_then_the_installed(self):
        with manifest_kept():
            self.install()
        # Rule 1 (.COM) gets colour 0x1E in the installed image, 0x2F in the
        # system's (XDG_CONFIG_DIRS), 0x4F in the user's own copy; the
        # listing shows which one vesk read.
        installed = os.path.join(self.prefix, "share/vesk/vesk.com")
        config = os.path.join(self.dir, "config")
        system = os.path.join(self.dir, "xdg")
        for top in (config, system):
            os.makedirs(os.path.join(top, "vesk"))
        with open(installed, "rb") as f:
            image = bytearray(f.read())
        for path, colour in ((installed, 0x1E), (os.path.join(system, "vesk/vesk.com"), 0x2F),
                             (os.path.join(config, "vesk/vesk.com"), 0x4F)):
            image[140] = colour  # rule k at position 135 + 6k, from 1
            with open(path, "wb") as f:
                f.write(image)
        work = os.path.join(self.dir, "work")
        os.mkdir(work)
        open(os.path.join(work, "A.COM"), "w").close()
        empty = os.path.join(self.dir, "empty")
        cases = ((empty, empty, b"\x1b[93;44mA"),
                 (empty, "/nowhere:" + system, b"\x1b[97;42mA"),
                 (config, system, b"\x1b[97;41mA"))
        for home, dirs, drawn in cases:
            with self.subTest(config=home, dirs=dirs):
                r = subprocess.run([os.path.join(self.prefix, "bin/vesk")], input=b"\r",
                                   capture_output=True, cwd=work, timeout=10,
                                   env=dict(os.environ, XDG_CONFIG_HOME=home,
                                            XDG_CONFIG_DIRS=dirs))
                self.assertIn(drawn, r.stdout)

    def test_uninstall_takes_away_what_install_put_down_and_nothing_else(self):
        os.makedirs(os.path.join(self.prefix, "bin"))
        os.makedirs(os.path.join(self.prefix, "share/man/man1"))
        others = {"bin/other", "share/man/man1/other.1.gz"}
        for name in others:
            open(os.path.join(self.prefix, name), "w").close()
        with manifest_kept():
            self.install()
            self.assertEqual(files_under(self.prefix), INSTALLED | others)
            r = run("cmake", "--build", BUILD, "--target", "uninstall")
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(files_under(self.prefix), others)
        # vesk's own directories go with it, and those the install made;
        # those that were there stay.
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "share/vesk")))
        self.assertFalse(os.path.exists(os.path.join(self.prefix, "share/doc")))
        self.assertTrue(os.path.isdir(os.path.join(self.prefix, "share/man/man1")))

    def test_uninstall_follows_destdir(self):
        stage = os.path.join(self.dir, "stage")
        with manifest_kept():
            self.install(env={"DESTDIR": stage})
            staged = os.path.join(stage, self.prefix.lstrip("/"))
            self.assertEqual(files_under(staged), INSTALLED)
            r = run("cmake", "--build", BUILD, "--target", "uninstall",
                    env=dict(os.environ, DESTDIR=stage))
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(files_under(stage), set())
        # Every directory it made is gone too, down to the stage itself.
        self.assertEqual(os.listdir(stage), [])


class WithoutItsHistory(InTemporaryDirectory):
    dir_prefix = "vesk-no-git-"

    def test_a_tree_without_git_takes_the_date_of_its_newest_release(self):
        # As from a release archive: no repository, or no git at all.
        work = self.dir
        tree = os.path.join(work, "vesk")
        shutil.copytree(SOURCE, tree, ignore=shutil.ignore_patterns(".git", "build*"))
        env = dict(os.environ, GIT_DIR=os.path.join(work, "no-repository"))
        env.pop("SOURCE_DATE_EPOCH", None)
        r = run("cmake", "-S", tree, "-B", os.path.join(tree, "build"), "-DVESK_TESTS=OFF",
                env=env)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(os.path.join(tree, "build", "source_date_epoch")) as f:
            epoch = int(f.read())
        with open(os.path.join(SOURCE, "CHANGELOG.md")) as f:
            dates = [line.rsplit(" - ", 1)[1].strip() for line in f
                     if line.startswith("## ") and " - " in line]
        newest = max(int(subprocess.check_output(["date", "-u", "-d", d, "+%s"]))
                     for d in dates)
        self.assertEqual(epoch, newest)


if __name__ == "__main__":
    unittest.main()
