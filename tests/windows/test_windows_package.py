"""The Windows zip: both programs, importing only Windows' own DLLs, the
documents in CRLF within 80 columns, and the default rules in a folder of
their own, never beside the programs (a vesk.com on PATH would start in
place of vesk.exe)."""

import os
import shutil
import subprocess
import sys
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_harness import BUILD  # noqa: E402

PACKAGE = os.path.join(BUILD, "vesk-1.0-windows-x86_64.zip")
SYSTEM_DLLS = {"KERNEL32.dll", "msvcrt.dll", "USER32.dll", "ADVAPI32.dll", "SHELL32.dll"}


class Package(unittest.TestCase):
    def setUp(self):
        self.zip = zipfile.ZipFile(PACKAGE)
        self.addCleanup(self.zip.close)

    def test_the_programs_documents_and_default_rules(self):
        # Not beside the programs in the build either.
        self.assertFalse(os.path.exists(os.path.join(BUILD, "vesk.com")))
        self.assertEqual(self.zip.namelist(), ["vesk.exe", "vesk-mod.exe", "README.txt",
                                               "LICENSE.txt", "default/vesk.com"])
        image = self.zip.read("default/vesk.com")
        self.assertEqual(len(image), 9030)
        with open(os.path.join(BUILD, "default", "vesk.com"), "rb") as f:
            self.assertEqual(image, f.read())
        for name in ("vesk.exe", "vesk-mod.exe"):
            self.assertEqual(self.zip.read(name)[:2], b"MZ", name)

    def test_documents_in_crlf_within_80_columns(self):
        for name in ("README.txt", "LICENSE.txt"):
            text = self.zip.read(name)
            self.assertNotIn(b"\n", text.replace(b"\r\n", b""), name)
            lines = text.decode("ascii").split("\r\n")
            self.assertEqual([line for line in lines if len(line) > 80], [], name)
        readme = self.zip.read("README.txt").decode("ascii")
        for needed in ("%APPDATA%\\vesk\\vesk.com", "%ProgramData%\\vesk\\vesk.com",
                       "default\\vesk.com", "PATH", "vesk-mod"):
            self.assertIn(needed, readme)

    @unittest.skipUnless(shutil.which("x86_64-w64-mingw32-objdump"), "no mingw objdump")
    def test_the_programs_import_only_windows_own_dlls(self):
        for name in ("vesk.exe", "vesk-mod.exe"):
            out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", os.path.join(BUILD, name)],
                                 capture_output=True, text=True, check=True, timeout=60).stdout
            dlls = {line.split(":", 1)[1].strip() for line in out.splitlines()
                    if "DLL Name:" in line}
            self.assertTrue(dlls, name)
            self.assertLessEqual(dlls, SYSTEM_DLLS, name)


if __name__ == "__main__":
    unittest.main()
