"""vesk's Ctrl-Break and critical-error handlers and what a command gets,
on the real image in a CPU emulator (DOSBox never raises either): vesk's
own handlers fail a critical error and let Ctrl-Break go on; the command
runs with DOS's handlers, as the program segment prefix kept them, and
vesk's come back after it, with an 80-column text mode."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from dos_start import (RETURN, SEGMENT, call_interrupt_handler, call_routine,  # noqa: E402
                       run_start, unicorn)

if unicorn is not None:
    from unicorn import x86_const as x86

DOS_BREAK, DOS_ERROR = (0x1234, 0x5678), (0x9ABC, 0x0DEF)


def build_file(name):
    return os.path.join(os.environ["VESK_BUILD_DIR"], name)


def symbol(name):
    out = subprocess.run(["nm", build_file("vesk-dos.elf")], capture_output=True, text=True,
                         check=True).stdout
    return int(re.search(r"^([0-9a-f]+) \w %s$" % name, out, re.M).group(1), 16)


class Dos:
    """The DOS and BIOS calls the routines make, answered and recorded."""

    def __init__(self, start, mode=0x5003, crt_port=0xD4):
        self.vectors = {}
        self.at_exec = None
        self.modes_set = []
        self.mode = mode
        start.handler = self
        uc = start.uc
        uc.mem_write(SEGMENT * 16 + 0x0E, bytes(self.pair(DOS_BREAK) + self.pair(DOS_ERROR)))
        uc.mem_write(0x463, bytes([crt_port]))

    @staticmethod
    def pair(vector):
        segment, offset = vector
        return list(offset.to_bytes(2, "little") + segment.to_bytes(2, "little"))

    def __call__(self, uc, number, ax):
        if number == 0x21 and ax >> 8 == 0x25:
            self.vectors[ax & 0xFF] = (uc.reg_read(x86.UC_X86_REG_DS),
                                       uc.reg_read(x86.UC_X86_REG_DX))
        elif number == 0x21 and ax == 0x4B00:
            self.at_exec = dict(self.vectors)
            uc.reg_write(x86.UC_X86_REG_EFLAGS, uc.reg_read(x86.UC_X86_REG_EFLAGS) & ~1)
        elif number == 0x10 and ax >> 8 == 0x0F:
            uc.reg_write(x86.UC_X86_REG_AX, self.mode)
            uc.reg_write(x86.UC_X86_REG_BX, 0)
        elif number == 0x10 and ax >> 8 == 0x00:
            self.modes_set.append(ax & 0xFF)
        else:
            return False
        return True


@unittest.skipIf(unicorn is None, "python3-unicorn is not installed")
class Handlers(unittest.TestCase):
    def setUp(self):
        with open(build_file("vesk.com"), "rb") as f:
            self.start = run_start(f.read())
        self.assertTrue(self.start.reached)
        self.own = {0x23: (SEGMENT, symbol("keepRunning")), 0x24: (SEGMENT, symbol("answerFail"))}

    def test_a_critical_error_fails_the_call_and_ctrl_break_goes_on(self):
        dos = Dos(self.start)
        self.assertIsNotNone(call_routine(self.start, symbol("installHandlers")))
        self.assertEqual(dos.vectors, self.own)
        # AH: a write that may be failed, retried or ignored; one that may
        # not be failed (DOS 3.0); DOS 2, which says nothing of it. AL:
        # fail, else ignore, never abort (2).
        for ah, al in ((0x39, 3), (0x31, 0), (0x00, 0)):
            answered = call_interrupt_handler(self.start, *self.own[0x24], ax=ah << 8)
            self.assertIsNotNone(answered, "no IRET back to the call")
            self.assertEqual(answered["EAX"] & 0xFF, al, hex(ah))
        self.assertIsNotNone(call_interrupt_handler(self.start, *self.own[0x23], ax=0))
        self.assertIsNone(self.start.exit)

    def test_a_command_runs_with_the_handlers_dos_had(self):
        dos = Dos(self.start)
        name = SEGMENT * 16 + 0xF800
        self.start.uc.mem_write(name, b"C:\\COMMAND.COM\0")
        returned = call_routine(self.start, symbol("dosExec"), eax=0xF800, edx=0xF900)
        self.assertIsNotNone(returned)
        self.assertEqual(returned["EAX"], 0)
        self.assertEqual(dos.at_exec, {0x23: DOS_BREAK, 0x24: DOS_ERROR})
        self.assertEqual(dos.vectors, self.own)

    def test_after_a_command_the_screen_is_an_80_column_text_mode(self):
        # INT 10h 0Fh as the command left it (AH columns, AL mode), the
        # adapter's CRT port, and the mode vesk sets, if any.
        cases = [(0x2801, 0xD4, [3]),   # 40 columns
                 (0x5012, 0xD4, [3]),   # 640x480 graphics
                 (0x8403, 0xD4, [3]),   # 132 columns
                 (0x2801, 0xB4, [7]),   # on a monochrome adapter
                 (0x5003, 0xD4, []),    # also with 43 or 50 rows
                 (0x5083, 0xD4, []),    # the screen was not cleared
                 (0x5002, 0xD4, []),
                 (0x5007, 0xB4, [])]
        for mode, port, expected in cases:
            dos = Dos(self.start, mode=mode, crt_port=port)
            self.assertIsNotNone(call_routine(self.start, symbol("dosExec"), eax=0xF800,
                                              edx=0xF900))
            self.assertEqual(dos.modes_set, expected, hex(mode))


if __name__ == "__main__":
    unittest.main()
