"""The processor check at the start of vesk.com and vesk-mod.com (in
vesk.com after the file's own check), read as an 8086 reads it: every path that an 8086 or a 286 can take from the first
byte, up to where a 386 goes on into the program and on the way to the
refusal and the exit, is 8086 code, and the way out shows the line and ends
with exit code 1. The images are disassembled in 8086 mode by objdump, then
run in an emulator whose flags are pushed as an 8086, a 286 and a 386 push
them: only the 386 gets past the check."""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dosbox_harness import build_dir  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from dos_start import unicorn, x86  # noqa: E402

ORIGIN = 0x100
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}
# First opcode bytes that an 8086 does not run as the assembler meant: 0Fh
# (POP CS; the two-byte opcodes of later processors), 60h-6Fh (jumps on an
# 8086; PUSHA, PUSH immediate, IMUL immediate, the 386 prefixes later),
# shifts by an immediate, ENTER and LEAVE, and the undocumented ones.
NOT_8086 = {0x0F, 0xC0, 0xC1, 0xC8, 0xC9, 0xD6, 0xF1} | set(range(0x60, 0x70))

IMAGES = (("vesk.com", "vesk-unpack.elf"), ("vesk-mod.com", "vesk-mod-dos.elf"))
REFUSAL = "This program needs a 386 or later\r\n"
# vesk.com checks its CRC before the processor, with 8086 code too.
DAMAGED = "vesk.com is damaged.\r\n"


def symbol(elf, name):
    out = subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^([0-9a-f]+) \w %s$" % name, out, re.M).group(1), 16)


class Disassembly:
    """One instruction at a time, as objdump decodes it in 8086 mode."""

    def __init__(self, path):
        self.path = path
        with open(path, "rb") as f:
            self.image = f.read()
        self.cache = {}

    def at(self, address):
        if address not in self.cache:
            out = subprocess.run(
                ["objdump", "-D", "-b", "binary", "-m", "i8086", "--insn-width=16",
                 "--adjust-vma=0x%x" % ORIGIN, "--start-address=0x%x" % address,
                 "--stop-address=0x%x" % (address + 16), self.path],
                capture_output=True, text=True, check=True).stdout
            match = re.search(r"^\s*%x:\t([0-9a-f ]+)\t(\S+)[ \t]*(.*)$" % address, out, re.M)
            self.cache[address] = (bytes.fromhex(match.group(1)), match.group(2),
                                   match.group(3).strip())
        return self.cache[address]

    def string(self, address):
        at = address - ORIGIN
        return self.image[at:self.image.index(b"$", at)].decode("ascii")


def is_8086(code, mnemonic):
    i = 0
    while i < len(code) and code[i] in PREFIXES:
        i += 1
    return mnemonic != "(bad)" and i < len(code) and code[i] not in NOT_8086


def walk(disassembly, entry, decided):
    """Follows every branch from `entry`, tracking AH and DX where they are
    set from immediates. Returns the instructions run, whether `decided` is
    reached, and the way out of every path that ends: (lines shown, AL)."""
    run, exits, reached = {}, [], False
    pending = [(entry, (), None, None)]
    seen = set()
    while pending:
        address, shown, ax, dx = pending.pop()
        if (address, shown, ax, dx) in seen:
            continue
        seen.add((address, shown, ax, dx))
        if address == decided:
            reached = True
            continue
        code, mnemonic, operands = disassembly.at(address)
        run[address] = (code, mnemonic, operands)
        after = address + len(code)
        immediate = re.fullmatch(r"\$0x([0-9a-f]+),%(ax|ah|dx)", operands)
        if mnemonic == "mov" and immediate:
            value = int(immediate.group(1), 16)
            if immediate.group(2) == "dx":
                dx = value
            elif immediate.group(2) == "ax":
                ax = value
            else:
                ax = value << 8 | (ax & 0xFF if ax is not None else 0)
            pending.append((after, shown, ax, dx))
        elif re.search(r"%(e?ax|ah|al)$", operands) or re.search(r"%(e?dx|dh|dl)$", operands):
            writes_dx = re.search(r"%(e?dx|dh|dl)$", operands)
            pending.append((after, shown, ax if writes_dx else None, None if writes_dx else dx))
        elif mnemonic == "int" and operands == "$0x21":
            function = ax >> 8 if ax is not None else None
            if function == 0x09:
                pending.append((after, shown + (disassembly.string(dx),), ax, dx))
            elif function == 0x4C:
                exits.append((shown, ax & 0xFF))
            else:
                raise AssertionError("%x: INT 21h with AH unknown" % address)
        elif mnemonic in ("ret", "int"):
            exits.append((shown, None))
        elif mnemonic.startswith("j"):
            target = int(operands, 16)
            pending.append((target, shown, ax, dx))
            if mnemonic != "jmp":
                pending.append((after, shown, ax, dx))
        else:
            pending.append((after, shown, ax, dx))
    return run, reached, exits


def emulate(image, processor, decided):
    """Runs the image from 100h in segment 0 until it reaches `decided` or
    ends through INT 21h. FLAGS as pushed get bits 12-15 set (8086), clear
    (286 in real mode) or as the emulated 386 gives them. Returns the
    instructions run, the lines shown, the exit (AX of the last INT 21h) and
    whether `decided` was reached."""
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    uc.mem_map(0, 0x20000)
    uc.mem_write(ORIGIN, image)
    uc.mem_write(2, b"\xff\x9f")  # the prefix's end of memory
    uc.reg_write(x86.UC_X86_REG_SP, 0xFFFE)
    state = {"run": [], "shown": "", "exit": None, "reached": False, "pushed": False}

    def on_code(uc, address, size, _):
        if state["pushed"]:
            sp = uc.reg_read(x86.UC_X86_REG_SP)
            flags = int.from_bytes(uc.mem_read(sp, 2), "little")
            if processor == 8086:
                flags |= 0xF000
            elif processor == 286:
                flags &= 0x0FFF
            uc.mem_write(sp, flags.to_bytes(2, "little"))
        if address == decided:
            state["reached"] = True
            uc.emu_stop()
            return
        code = bytes(uc.mem_read(address, size))
        state["run"].append((address, code))
        state["pushed"] = code == b"\x9c"
        if len(state["run"]) > 500_000:
            uc.emu_stop()

    def on_interrupt(uc, number, _):
        ax = uc.reg_read(x86.UC_X86_REG_AX)
        if number == 0x21 and ax >> 8 == 0x09:
            text = bytes(uc.mem_read(uc.reg_read(x86.UC_X86_REG_DX), 256))
            state["shown"] += text[:text.index(b"$")].decode("ascii")
        else:
            state["exit"] = (number, ax)
            uc.emu_stop()

    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.emu_start(ORIGIN, ORIGIN + len(image))
    return state


class ProcessorCheck(unittest.TestCase):
    def test_an_8086_or_286_runs_only_8086_code_to_the_refusal(self):
        build = build_dir()
        for image, elf in IMAGES:
            disassembly = Disassembly(os.path.join(build, image))
            run, reached, exits = walk(disassembly, ORIGIN, symbol(os.path.join(build, elf),
                                                                  "_start"))
            listing = "\n".join("%x: %s %s" % (a, m, o) for a, (_, m, o) in sorted(run.items()))
            for address, (code, mnemonic, operands) in sorted(run.items()):
                self.assertTrue(is_8086(code, mnemonic), "%s, %x: %s %s (%s)\n%s" % (
                    image, address, mnemonic, operands, code.hex(), listing))
            self.assertTrue(reached, "%s: a 386 never gets past the check\n%s" % (image, listing))
            self.assertTrue(exits, "%s: the refusal never ends the program\n%s" % (image, listing))
            for shown, code in exits:
                self.assertIn((shown, code), (((REFUSAL,), 1), ((DAMAGED,), 1)), image)
            self.assertIn(((REFUSAL,), 1), exits, image)

    def test_run_as_each_processor_only_a_386_gets_past(self):
        if unicorn is None:
            self.skipTest("python3-unicorn is not installed")
        build = build_dir()
        for image, elf in IMAGES:
            with open(os.path.join(build, image), "rb") as f:
                code = f.read()
            decided = symbol(os.path.join(build, elf), "_start")
            for processor in (8086, 286):
                state = emulate(code, processor, decided)
                what = "%s on a %d" % (image, processor)
                self.assertFalse(state["reached"], what)
                self.assertEqual((state["shown"], state["exit"]), (REFUSAL, (0x21, 0x4C01)), what)
                for address, instruction in state["run"]:
                    self.assertTrue(is_8086(instruction, ""), "%s, %x: %s" % (
                        what, address, instruction.hex()))
            state = emulate(code, 386, decided)
            self.assertEqual((state["reached"], state["shown"]), (True, ""), image)


if __name__ == "__main__":
    unittest.main()
