// The BIOS and DOS calls of the DOS backend, and the memory outside the
// program's segment. Internal to platform/dos.
#pragma once

#include <stdint.h>

// Laid out as interrupts.S reads and writes it.
struct DosRegisters {
    uint16_t ax;
    uint16_t bx;
    uint16_t cx;
    uint16_t dx;
    uint16_t si;
    uint16_t di;
    uint16_t es;
    uint16_t flags;
};

constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

extern "C" {
void videoInterrupt(DosRegisters& r);
void keyboardInterrupt(DosRegisters& r);
void dosInterrupt(DosRegisters& r);
uint16_t dosExec(const char* program, void* parameterBlock);
// Vesk's own Ctrl-Break and critical-error handlers.
void installHandlers();
}

// A DOS call with AX set; false when it reports an error (carry set), whose
// code is then in r.ax.
inline bool callDos(DosRegisters& r) {
    dosInterrupt(r);
    return (r.flags & kCarryFlag) == 0;
}

// The program's own segment (CS = DS = ES = SS for a .COM).
inline uint16_t ownSegment() {
    uint16_t segment;
    asm volatile("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// FS is the backend's own: the compiled code never uses it.
inline uint8_t peekByte(uint16_t segment, uint32_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(offset)
                 : "memory");
    return value;
}

inline uint16_t peekWord(uint16_t segment, uint32_t offset) {
    uint16_t value;
    asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(value)
                 : "r"(segment), "r"(offset)
                 : "memory");
    return value;
}

inline void pokeWord(uint16_t segment, uint32_t offset, uint16_t value) {
    asm volatile("movw %w0, %%fs\n\tmovw %w2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(offset), "r"(value)
                 : "memory");
}

// The BIOS data area.
constexpr uint16_t kBiosSegment = 0x40;

// Offsets in the program segment prefix.
constexpr uint16_t kTailCount = 0x80;
constexpr uint16_t kEnvironmentSegment = 0x2C;

inline uint16_t nearAddress(const void* p) {
    return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}
