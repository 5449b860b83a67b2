"""The start of the packed vesk.com on small programs of its own, in
DOSBox: a program comes back whole, calls forward and backward included,
with a byte pair that only looks like a call, and with what makes the
packer choose each kind of item."""

import os
import random
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import DosDrive, build_dir  # noqa: E402

ORIGIN = 0x100


def program(extra=b""):
    """Prints "back" through a routine called backward, then "whole"
    through one called forward, and ends; `extra` lies between."""
    code = bytearray()

    def calll(target):  # 66 E8 and the 32-bit displacement from the next byte
        nxt = ORIGIN + len(code) + 6
        code.extend(b"\x66\xe8" + struct.pack("<i", target - nxt))

    code += b"\xeb\x00"  # jmp over the first routine, patched below
    first = ORIGIN + len(code)
    code += b"\xb4\x09\xba\x00\x00\xcd\x21\x66\xc3"  # mov ah,9; mov dx,msg; int 21h; retl
    first_message = len(code) - 6
    code[1] = len(code) - 2
    calll(first)
    forward_call = len(code)
    calll(0)  # patched below
    code += b"\xb8\x00\x4c\xcd\x21"  # mov ax,4C00h; int 21h
    code += extra
    second = ORIGIN + len(code)
    code += b"\xb4\x09\xba\x00\x00\xcd\x21\x66\xc3"
    second_message = len(code) - 6
    code[forward_call + 2:forward_call + 6] = struct.pack("<i", second - (ORIGIN + forward_call + 6))
    for at, text in ((first_message, b"back\r\n$"), (second_message, b"whole\r\n$")):
        code[at:at + 2] = struct.pack("<H", ORIGIN + len(code))
        code += text
    return bytes(code)


class Unpack(unittest.TestCase):
    def setUp(self):
        self.drive = DosDrive()
        self.addCleanup(self.drive.close)

    def packed(self, name, code):
        path = os.path.join(self.drive.root, name + ".BIN")
        with open(path, "wb") as f:
            f.write(code)
        subprocess.run([os.path.join(build_dir(), "vesk-pack-image"), path,
                        os.path.join(build_dir(), "vesk-unpack.bin"),
                        os.path.join(self.drive.root, name + ".COM")], check=True)

    def test_programs_come_back_whole(self):
        for name, extra in (("CALLS", b""),
                            # Not a call: packed as it is.
                            ("LOOKS", b"\x66\xe8\x01\x02\x03\x04"),
                            # Zeros across the second rule window.
                            ("LONG", bytes(9000)),
                            # Literals alone, every byte value among them.
                            ("NOISE", bytes(random.Random(3).randrange(256) for _ in range(4000))),
                            # Copies of one distance again and again,
                            # literals between them.
                            ("REPEATS", b"".join(b"rule %d .COM\x00\x0d" % (k % 7) + bytes([k % 256])
                                                 for k in range(300)))):
            self.packed(name, program(extra))
            run = self.drive.run([], program=name + ".COM")
            self.assertIsNotNone(run.final, name)
            rows = run.final.rows()
            self.assertIn("back", rows, name)
            self.assertEqual(rows[rows.index("back") + 1], "whole", name)
            self.assertEqual(run.final.exit_code, 0, name)


if __name__ == "__main__":
    unittest.main()
