"""A damaged vesk.com in DOSBox: a byte changed anywhere in the packed
program, or bytes added after the image, are caught before anything is
unpacked, with one line and exit code 1, never a hang (DOSBox is killed when a run outlasts its time); an intact
image with other rules still starts."""

import os
import random
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import ENTER, DosDrive, build_dir  # noqa: E402

IMAGE_SIZE = 9030
WINDOWS = ((140, 195), (7784, 7860))
DAMAGED = "vesk.com is damaged."


def packed_part():
    """The file offsets of the packed program (after the stub, outside the
    rule windows), from the packer's report."""
    with open(os.path.join(build_dir(), "vesk-dos-size.txt")) as f:
        figures = dict(line.split() for line in f)
    return [i for i in range(int(figures["stub"]), int(figures["end"]))
            if not any(a <= i < b for a, b in WINDOWS)]


class DamagedImage(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)
        with open(os.path.join(self.drive.root, "VESK.COM"), "rb") as f:
            self.image = f.read()

    def run_with(self, image, keys=()):
        with open(os.path.join(self.drive.root, "VESK.COM"), "wb") as f:
            f.write(image)
        return self.drive.run(list(keys), timeout=15)

    def test_a_changed_byte_of_the_packed_program_gives_one_line_and_exit_code_1(self):
        rng = random.Random(18)
        places = sorted(rng.sample(packed_part(), 12))
        for at in places:
            damaged = bytearray(self.image)
            damaged[at] ^= rng.choice([1 << rng.randrange(8), rng.randrange(1, 256)])
            run = self.run_with(bytes(damaged))
            self.assertIsNotNone(run.final, "byte %d: no end (hung)" % at)
            rows = run.final.rows()
            self.assertIn(DAMAGED, rows, "byte %d\n%s" % (at, run.final))
            after = rows[rows.index(DAMAGED) + 1:]
            self.assertEqual([r for r in after if r], [], "byte %d\n%s" % (at, run.final))
            self.assertEqual(run.final.exit_code, 1, "byte %d" % at)

    def test_bytes_after_the_image_are_damage_too(self):
        for extra in (1, 2, 3000):
            run = self.run_with(self.image + bytes(extra))
            self.assertIsNotNone(run.final, extra)
            self.assertIn(DAMAGED, run.final.rows(), "%d\n%s" % (extra, run.final))
            self.assertEqual(run.final.exit_code, 1, extra)

    def test_the_rule_windows_and_the_check_leave_an_intact_image_running(self):
        changed = bytearray(self.image)
        for a, b in WINDOWS:
            for i in range(a, b):
                changed[i] ^= 0x55
        run = self.run_with(bytes(changed), [ENTER])
        self.assertIsNotNone(run.final)
        self.assertNotIn(DAMAGED, run.final.rows())
        self.assertEqual(run.final.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
