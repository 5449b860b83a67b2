"""The DOS package: the zip the dos-package target writes, as a DOS user
takes it: 8.3 upper-case names in the usual layout, text in DOS form, the
same bytes from the same sources, and programs that run from BIN."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import DUMP, ENTER, DosDrive, build_dir, entry, listing, line  # noqa: E402

SOURCE = os.environ.get("VESK_SOURCE_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..")
LAYOUT = ["APPINFO/VESK.LSM", "BIN/VESK.COM", "BIN/VESK-MOD.COM", "DOC/VESK/LICENSE.TXT",
          "DOC/VESK/README.TXT"]
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy"]
DOS_NAME = re.compile(r"^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$")


def version():
    return subprocess.run([os.path.join(build_dir(), "vesk"), "--version"],
                          capture_output=True, text=True).stdout.split()[1]


def build_package():
    """The zip the build wrote (every build writes it): only read here, as
    other tests use the build tree at the same time."""
    path = os.path.join(build_dir(), "vesk-%s-dos.zip" % version())
    assert os.path.exists(path), "build first: %s is missing" % path
    with open(path, "rb") as f:
        return path, f.read()


class DosPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path, cls.bytes = build_package()
        cls.zip = zipfile.ZipFile(cls.path)

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_the_layout_and_every_name_are_dos_ones(self):
        self.assertEqual(sorted(self.zip.namelist()), sorted(LAYOUT))
        for name in self.zip.namelist():
            for part in name.split("/"):
                self.assertRegex(part, DOS_NAME)
        for inside, built in (("BIN/VESK.COM", "vesk.com"), ("BIN/VESK-MOD.COM", "vesk-mod.com")):
            with open(os.path.join(build_dir(), built), "rb") as f:
                self.assertEqual(self.zip.read(inside), f.read())

    def test_texts_have_dos_line_ends_80_columns_and_plain_characters(self):
        for name in ("APPINFO/VESK.LSM", "DOC/VESK/README.TXT", "DOC/VESK/LICENSE.TXT"):
            with self.subTest(name=name):
                data = self.zip.read(name)
                self.assertTrue(data.endswith(b"\r\n"))
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
                for row in data.split(b"\r\n"):
                    self.assertLessEqual(len(row), 80, row)
                    self.assertTrue(all(0x20 <= b < 0x7F for b in row), row)
        readme = self.zip.read("DOC/VESK/README.TXT").decode()
        for fact in ("Alt-U", "PgUp", ">NNN", "VESK-MOD", "999", "COMSPEC"):
            self.assertIn(fact, readme)

    def test_the_lsm_record_holds_its_fields_in_order(self):
        rows = self.zip.read("APPINFO/VESK.LSM").decode().split("\r\n")
        self.assertEqual((rows[0], rows[-2], rows[-1]), ("Begin3", "End", ""))
        fields = [r.split(":")[0] for r in rows[1:-2] if not r.startswith(" ")]
        self.assertEqual(fields, LSM_FIELDS)
        self.assertIn("Copying-policy: MIT", rows)

    def test_the_same_sources_give_the_same_zip_whenever_it_is_made(self):
        # Every entry carries the time the build took from the sources...
        with open(os.path.join(build_dir(), "source_date_epoch")) as f:
            epoch = max(int(f.read()), 315532800)  # zip times start in 1980
        stamp = time.gmtime(epoch)[:6]
        stamp = stamp[:5] + (stamp[5] // 2 * 2,)  # zip keeps even seconds
        for info in self.zip.infolist():
            self.assertEqual(info.date_time, stamp, info.filename)
        # ...so the packer, run now on the same files, writes the same bytes.
        folder = tempfile.mkdtemp(prefix="vesk-zip-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        again = os.path.join(folder, "again.zip")
        subprocess.run([sys.executable, os.path.join(SOURCE, "tools/dos_package.py"), again,
                        build_dir(), SOURCE, version(), str(epoch)], check=True, timeout=60)
        with open(again, "rb") as f:
            self.assertTrue(f.read() == self.bytes, "the zip differs")


@unittest.skipUnless(subprocess.run(["which", "dosbox"], capture_output=True).returncode == 0,
                     "needs dosbox")
class FromThePackage(unittest.TestCase):
    """The zip unpacked as the whole C: drive; the programs run from BIN."""

    def setUp(self):
        path, _ = build_package()
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)
        for name in ("VESK.COM", "VESK-MOD.COM"):
            os.remove(os.path.join(self.drive.root, name))
        with zipfile.ZipFile(path) as z:
            z.extractall(self.drive.root)

    def test_vesk_lists_from_bin_and_vesk_mod_shows_the_rules_beside_it(self):
        self.drive.make_files("ALPHA.TXT", "GAMMA.COM")
        run = self.drive.run([DUMP, ENTER], program="BIN\\VESK.COM")
        self.assertEqual(listing(run.screens[0], 1),
                         [entry("ALPHA.TXT").rstrip(), entry("GAMMA.COM").rstrip()])
        self.assertEqual(run.final.exit_code, 0)
        run = self.drive.run([DUMP] + line("999"), program="BIN\\VESK-MOD.COM",
                             directory="\\BIN")
        self.assertIn("Current file types and colors are shown below.", run.screens[0].rows())
        self.assertEqual(run.final.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
