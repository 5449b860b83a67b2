"""The Debian package as a packager makes it: two packaging builds in two
folders give the same bytes, lintian finds nothing to warn about, and a
build that cannot make a good package is refused in one line."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from shown_text import version  # noqa: E402

SOURCE = os.environ.get("VESK_SOURCE_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")
BUILD = os.environ.get("VESK_BUILD_DIR") or os.path.join(SOURCE, "build")
CONTACT = "Ann Example <ann@example.org>"
JOBS = str(os.cpu_count() or 2)
# What must come out byte for byte the same.
OUTPUTS = ("vesk", "vesk-mod", "vesk.com", "vesk-mod.com")


def run(*args, **kwargs):
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    return subprocess.run(list(args), capture_output=True, text=True, timeout=600, env=env,
                          **kwargs)


def configure(build, *options):
    r = run("cmake", "-S", SOURCE, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DVESK_TESTS=OFF",
            *options)
    assert r.returncode == 0, r.stdout + r.stderr


def packaging_build(build):
    """The README's packaging steps; the .deb's path."""
    configure(build, "-DVESK_STATIC=OFF", "-DCPACK_PACKAGE_CONTACT=" + CONTACT)
    r = run("cmake", "--build", build, "-j", JOBS)
    assert r.returncode == 0, r.stdout + r.stderr
    r = run("cpack", "-G", "DEB", cwd=build)
    assert r.returncode == 0, r.stdout + r.stderr
    debs = [n for n in os.listdir(build) if n.endswith(".deb")]
    assert len(debs) == 1, debs
    return os.path.join(build, debs[0])


@unittest.skipUnless(shutil.which("dpkg-deb") and shutil.which("dpkg-shlibdeps"),
                     "needs dpkg-deb and dpkg-shlibdeps")
class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="vesk-deb-")
        # Folders of different names and lengths.
        cls.builds = [os.path.join(cls.dir, "a"), os.path.join(cls.dir, "second-build-folder")]
        with ThreadPoolExecutor(2) as pool:
            cls.debs = list(pool.map(packaging_build, cls.builds))
        cls.deb = cls.debs[0]
        cls.root = os.path.join(cls.dir, "root")
        r = run("dpkg-deb", "-x", cls.deb, cls.root)
        assert r.returncode == 0, r.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "-f", self.deb, name).stdout.rstrip("\n")

    def test_two_folders_give_the_same_programs_images_and_package(self):
        for name in OUTPUTS + (os.path.basename(self.deb),):
            with self.subTest(name=name):
                paths = [os.path.join(b, name) for b in self.builds]
                if name == "vesk-mod.com" and not os.path.exists(paths[0]):
                    continue  # no 16-bit toolchain
                with open(paths[0], "rb") as a, open(paths[1], "rb") as b:
                    self.assertTrue(a.read() == b.read(), name + " differs")
        # Neither the folder's name nor the sources' is in a program.
        for program in ("vesk", "vesk-mod"):
            with open(os.path.join(self.builds[1], program), "rb") as f:
                contents = f.read()
            self.assertNotIn(self.dir.encode(), contents)
            self.assertNotIn(os.path.realpath(SOURCE).encode(), contents)

    @unittest.skipUnless(shutil.which("lintian"), "needs lintian")
    def test_lintian_finds_no_error_and_no_warning(self):
        r = run("lintian", "--fail-on", "error,warning", "--pedantic", self.deb)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        tags = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(tags, [])

    def test_the_package_holds_dynamically_linked_programs_and_debian_documents(self):
        self.assertEqual(self.field("Version"), version() + "-1")
        self.assertEqual(self.field("Maintainer"), CONTACT)
        self.assertIn("libtinfo6", self.field("Depends"))
        description = self.field("Description").splitlines()
        self.assertEqual(description[0], "directory prompt for text terminals")
        self.assertGreater(len(description), 2)
        self.assertTrue(all(len(line) <= 80 for line in description), description)
        for program in ("vesk", "vesk-mod"):
            path = os.path.join(self.root, "usr/bin", program)
            self.assertIn("dynamically linked", run("file", "-L", path).stdout)
            r = run(path, "--version")
            self.assertEqual((r.returncode, r.stdout), (0, "%s %s\n" % (program, version())))
        doc = os.path.join(self.root, "usr/share/doc/vesk")
        self.assertEqual(sorted(os.listdir(doc)), ["README.md.gz", "changelog.Debian.gz",
                                                   "changelog.gz", "copyright", "docs"])
        with open(os.path.join(SOURCE, "LICENSE")) as f, \
                open(os.path.join(doc, "copyright")) as g:
            self.assertEqual(f.read(), g.read())
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt") as f:
            self.assertTrue(f.readline().startswith("vesk (%s-1) unstable;" % version()))
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt") as f, \
                open(os.path.join(SOURCE, "CHANGELOG.md")) as g:
            self.assertEqual(f.read(), g.read())
        with gzip.open(os.path.join(self.root, "usr/share/man/man1/vesk-mod.1.gz"), "rt") as f:
            # The manual names the image where the package puts it.
            self.assertIn("/usr/share/vesk/vesk.com", f.read())


@unittest.skipUnless(shutil.which("dpkg-shlibdeps"), "needs dpkg-shlibdeps")
class Refusals(unittest.TestCase):
    def test_a_build_unfit_for_a_package_is_refused_in_one_line_naming_what_to_set(self):
        static = "-DVESK_STATIC=OFF"
        contact = '-DCPACK_PACKAGE_CONTACT="Name <address>"'
        cases = (
            (("-DVESK_STATIC=ON", "-DCPACK_PACKAGE_CONTACT=" + CONTACT), [static]),
            (("-DVESK_STATIC=OFF", "-DCPACK_PACKAGE_CONTACT=vesk developers"), [contact]),
            (("-DVESK_STATIC=ON", "-DCPACK_PACKAGE_CONTACT="), [static, contact]),
        )
        with tempfile.TemporaryDirectory(prefix="vesk-refused-") as top:
            for n, (options, named) in enumerate(cases):
                with self.subTest(options=options):
                    build = os.path.join(top, str(n))
                    configure(build, *options)
                    r = run("cpack", "-G", "DEB", cwd=build)
                    self.assertNotEqual(r.returncode, 0)
                    lines = [l for l in (r.stdout + r.stderr).splitlines()
                             if "A Debian package needs" in l]
                    self.assertEqual(len(lines), 1, r.stdout + r.stderr)
                    for option in named:
                        self.assertIn(option, lines[0])
                    self.assertEqual(len(named) == 2, " and " in lines[0])
                    self.assertEqual([n for n in os.listdir(build) if n.endswith(".deb")], [])


if __name__ == "__main__":
    unittest.main()
