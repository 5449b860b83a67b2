"""The start of the packed vesk.com run in a CPU emulator on the real image:
it unpacks the program and the file's rules exactly, needs no more than
the program's 64 KB segment, and refuses a file of another length than
the image's where DOS names the file."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from dos_start import run_start, unicorn  # noqa: E402

WINDOWS = ((140, 195), (7784, 7860))
REFUSED = (0x21, 0x4C01)


def build_file(name):
    with open(os.path.join(os.environ["VESK_BUILD_DIR"], name), "rb") as f:
        return f.read()


@unittest.skipIf(unicorn is None, "python3-unicorn is not installed")
class Start(unittest.TestCase):
    def setUp(self):
        self.image = build_file("vesk.com")

    def test_the_program_and_the_files_rules_come_back_whole(self):
        # Rules other than the defaults: they must come from the file.
        image = bytearray(self.image)
        for a, b in WINDOWS:
            for i in range(a, b):
                image[i] ^= 0x5A
        start = run_start(bytes(image))
        self.assertTrue(start.reached, (start.shown, start.exit))
        program = build_file("vesk-dos.bin")
        end = 0x100 + len(program)
        self.assertEqual(start.memory[0x100:end], program)
        rules = b"".join(image[a:b] for a, b in WINDOWS)
        self.assertEqual(start.memory[end:end + len(rules)], rules)

    def test_the_programs_own_segment_is_enough_memory(self):
        for paragraphs, reached in ((0x1000, True), (0x0FFF, False), (0x0800, False)):
            start = run_start(self.image, paragraphs=paragraphs)
            self.assertEqual(start.reached, reached, hex(paragraphs))
            if not reached:
                self.assertEqual((start.shown, start.exit),
                                 ("vesk needs 64 KB of free memory.\r\n", REFUSED))

    def test_a_file_longer_than_the_image_is_damaged(self):
        for length in (9031, 9032, 12030, 9030 + 65536):
            start = run_start(self.image, length=length)
            self.assertFalse(start.reached, length)
            self.assertEqual((start.shown, start.exit), ("vesk.com is damaged.\r\n", REFUSED),
                             length)
        start = run_start(self.image)
        self.assertEqual(start.opened, b"C:\\VESK.COM")
        self.assertTrue(start.reached)

    def test_without_the_files_name_the_length_goes_unchecked(self):
        start = run_start(self.image, named=False, length=9031)
        self.assertIsNone(start.opened)
        self.assertTrue(start.reached)


if __name__ == "__main__":
    unittest.main()
