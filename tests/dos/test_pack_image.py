"""vesk-pack-image, which writes the DOS vesk.com: the rules at their
positions, and a clear refusal when the program does not fit."""

import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import build_dir  # noqa: E402

DEFAULTS = [(b".COM", 13), (b".EXE", 13), (b".BAT", 13), (b".BAS", 9), (b".PAS", 9),
            (b".DOC", 10), (b".TXT", 10), (b"READ", 10), (b".LZH", 14), (b".ZIP", 14)]


class PackImage(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vkpack")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.stub = os.path.join(build_dir(), "vesk-unpack.bin")

    def pack(self, program):
        path = os.path.join(self.dir, "PROGRAM.BIN")
        with open(path, "wb") as f:
            f.write(program)
        out = os.path.join(self.dir, "vesk.com")
        run = subprocess.run([os.path.join(build_dir(), "vesk-pack-image"), path, self.stub, out],
                             capture_output=True, text=True)
        return run, out

    def test_the_rules_lie_at_their_positions(self):
        with open(os.path.join(build_dir(), "vesk.com"), "rb") as f:
            image = f.read()
        self.assertEqual(len(image), 9030)
        for k, (text, colour) in enumerate(DEFAULTS, 1):
            self.assertEqual(image[135 + 6 * k - 1], colour, k)
            self.assertEqual(image[7777 + 8 * k - 1:7777 + 8 * k + 3], text, k)

    def test_a_program_that_does_not_fit_is_refused_with_the_bytes_over(self):
        rng = random.Random(12)
        run, out = self.pack(bytes(rng.randrange(256) for _ in range(9000)))
        self.assertEqual(run.returncode, 1)
        over = re.fullmatch(r"vesk\.com: (\d+) bytes over\n", run.stderr)
        self.assertIsNotNone(over, run.stderr)
        self.assertGreater(int(over.group(1)), 0)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
