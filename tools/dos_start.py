"""The start of the packed vesk.com run in a CPU emulator (Debian's
python3-unicorn), up to where vesk's own code would begin: the instructions
it takes, what it shows and how it ends. Used by bench/dos_image_sizes.py
and the DOS tests.

    python3 tools/dos_start.py VESK.COM"""

import sys

try:
    import unicorn
    from unicorn import x86_const as x86
except ImportError:
    # Debian's python3-unicorn, when another Python runs this.
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        import unicorn
        from unicorn import x86_const as x86
    except ImportError:
        unicorn = x86 = None

ORIGIN = 0x100
SEGMENT = 0x1000  # where the program is loaded, its prefix at offset 0


class Start:
    """How one start went: `reached` when the unpacked program got control
    at SEGMENT:0100h (`memory` then holds the segment), else `shown` and
    `exit` (AX of INT 21h 4Ch), or `hung` after `limit` instructions."""

    def __init__(self):
        self.uc = None
        # Takes (uc, number, ax) first; True when it answered the call.
        self.handler = None
        self.instructions = 0
        self.shown = ""
        self.exit = None
        self.reached = False
        self.hung = False
        self.memory = b""
        self.opened = None
        self.stop_at = None  # a linear address where a call made here ends


ENVIRONMENT = 0x0F00  # the environment's segment, below the program
PATH = b"C:\\VESK.COM"


def run_start(image, paragraphs=0x9000 - SEGMENT, limit=5_000_000, fill=0xCC, length=None,
              named=True):
    """Loads `image` as DOS loads a .COM with `paragraphs` of memory for the
    program (its prefix included) and the rest of the 1 MB after it unusable,
    and runs it. The memory not loaded holds `fill`. The environment names
    the program's file (unless not `named`, as DOS 2), which DOS answers is
    `length` bytes long (that of `image` when None)."""
    uc = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    uc.mem_map(0, 0x100000)
    uc.mem_write(0, bytes([fill]) * 0x100000)
    base = SEGMENT * 16
    prefix = bytearray(0x100)
    prefix[0:2] = b"\xcd\x20"
    prefix[2:4] = (SEGMENT + paragraphs).to_bytes(2, "little")
    prefix[0x2C:0x2E] = ENVIRONMENT.to_bytes(2, "little")
    after = b"\1\0" + PATH + b"\0" if named else b"\xcc\xcc"
    uc.mem_write(ENVIRONMENT * 16, b"COMSPEC=C:\\COMMAND.COM\0\0" + after)
    prefix[0x80] = 0
    prefix[0x81] = 0x0D
    uc.mem_write(base, bytes(prefix))
    uc.mem_write(base + ORIGIN, image)
    top = min(paragraphs * 16, 0x10000) - 2
    for reg in (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS):
        uc.reg_write(reg, SEGMENT)
    uc.reg_write(x86.UC_X86_REG_SP, top)
    uc.mem_write(base + top, b"\x00\x00")
    start = Start()
    start.uc = uc
    target = base + ORIGIN

    def on_code(uc, address, size, _):
        if address == start.stop_at:
            uc.emu_stop()
            return
        if address == target and start.instructions > 0:
            start.reached = True
            uc.emu_stop()
            return
        start.instructions += 1
        if start.instructions > limit:
            start.hung = True
            uc.emu_stop()

    size = len(image) if length is None else length

    def on_interrupt(uc, number, _):
        ax = uc.reg_read(x86.UC_X86_REG_AX)
        ds = uc.reg_read(x86.UC_X86_REG_DS)
        dx = uc.reg_read(x86.UC_X86_REG_DX)
        flags = uc.reg_read(x86.UC_X86_REG_EFLAGS) & ~1
        if start.handler is not None and start.handler(uc, number, ax):
            return
        if number == 0x21 and ax >> 8 == 0x09:
            text = bytes(uc.mem_read(ds * 16 + dx, 256))
            start.shown += text[:text.find(b"$")].decode("cp437")
        elif number == 0x21 and ax == 0x3D00:
            name = bytes(uc.mem_read(ds * 16 + dx, 128))
            start.opened = name[:name.index(b"\0")]
            if start.opened == PATH:
                uc.reg_write(x86.UC_X86_REG_AX, 5)
            else:
                uc.reg_write(x86.UC_X86_REG_AX, 2)
                flags |= 1
        elif number == 0x21 and ax == 0x4202:
            uc.reg_write(x86.UC_X86_REG_AX, size & 0xFFFF)
            uc.reg_write(x86.UC_X86_REG_DX, size >> 16)
        elif number == 0x21 and ax >> 8 == 0x3E:
            pass
        else:
            start.exit = (number, ax)
            uc.emu_stop()
        uc.reg_write(x86.UC_X86_REG_EFLAGS, flags)

    def on_invalid(uc, _):
        start.exit = ("invalid", uc.reg_read(x86.UC_X86_REG_IP))
        return False

    uc.hook_add(unicorn.UC_HOOK_CODE, on_code)
    uc.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    uc.hook_add(unicorn.UC_HOOK_INSN_INVALID, on_invalid)
    try:
        uc.emu_start(target, 0xFFFFF)
    except unicorn.UcError as error:
        start.exit = ("fault", str(error))
    if start.reached:
        start.memory = bytes(uc.mem_read(base, 0x10000))
    return start


RETURN = 0xFFF0  # where a call made by call_routine comes back to


def call_routine(start, address, eax=0, edx=0, limit=100_000):
    """Calls the unpacked program's routine at `address` (a 32-bit call, as
    the compiled code makes them) with EAX and EDX, after run_start reached
    the program; gives the registers it returned with."""
    uc = start.uc
    sp = 0xFF00
    uc.mem_write(SEGMENT * 16 + sp, RETURN.to_bytes(4, "little"))
    uc.reg_write(x86.UC_X86_REG_SP, sp)
    uc.reg_write(x86.UC_X86_REG_EAX, eax)
    uc.reg_write(x86.UC_X86_REG_EDX, edx)
    for reg in (x86.UC_X86_REG_CS, x86.UC_X86_REG_DS, x86.UC_X86_REG_ES, x86.UC_X86_REG_SS):
        uc.reg_write(reg, SEGMENT)
    return run_until(start, address, limit)


def call_interrupt_handler(start, segment, offset, ax, limit=1000):
    """Enters an interrupt handler at segment:offset as INT does, with AX;
    gives the registers once it has returned to RETURN by IRET (None when
    it never did)."""
    uc = start.uc
    sp = 0xFF00
    frame = RETURN.to_bytes(2, "little") + SEGMENT.to_bytes(2, "little") + b"\x02\x02"
    uc.mem_write(SEGMENT * 16 + sp, frame)
    uc.reg_write(x86.UC_X86_REG_SP, sp)
    uc.reg_write(x86.UC_X86_REG_SS, SEGMENT)
    uc.reg_write(x86.UC_X86_REG_EAX, ax)
    uc.reg_write(x86.UC_X86_REG_CS, segment)
    return run_until(start, offset, limit)


def run_until(start, offset, limit):
    uc = start.uc
    start.stop_at = SEGMENT * 16 + RETURN
    start.instructions = 0
    start.hung = False
    try:
        uc.emu_start(uc.reg_read(x86.UC_X86_REG_CS) * 16 + offset, 0xFFFFF, count=limit)
    except unicorn.UcError as error:
        start.exit = ("fault", str(error))
        return None
    here = uc.reg_read(x86.UC_X86_REG_CS) * 16 + uc.reg_read(x86.UC_X86_REG_IP)
    if here != start.stop_at:
        return None
    return {name: uc.reg_read(getattr(x86, "UC_X86_REG_" + name))
            for name in ("EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "DS", "ES", "SP")}


def main():
    if unicorn is None:
        sys.exit("python3-unicorn is not installed")
    with open(sys.argv[1], "rb") as f:
        start = run_start(f.read())
    print("%d instructions; %s" % (start.instructions,
                                  "reached the program" if start.reached else
                                  "shown %r, ended %r" % (start.shown, start.exit)))


if __name__ == "__main__":
    main()
