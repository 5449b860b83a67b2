/*
 * Maps PC character codes to Unicode and back; the two are not exact inverses, as PC code 1 shows
 * U+263A while Unicode 1 stays 1.
 */
#include "platform/host/pc_charset.h"

#include "platform/host/cp437.h"

namespace host {

namespace {

// Look-alikes that other texts use for the same PC glyph.
struct Alias {
    uint16_t unicode;
    uint8_t pc;
};
constexpr Alias kAliases[] = {{0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4}};

} // namespace

uint32_t unicodeOfPc(uint8_t pc) {
    return posix::cp437ToUnicode(pc);
}

uint8_t pcOfUnicode(uint32_t unicode) {
    if (unicode < 128)
        return static_cast<uint8_t>(unicode);
    int code = posix::unicodeToCp437(unicode);
    if (code >= 0)
        return static_cast<uint8_t>(code);
    // Reached only when the main table has no entry, so an alias never overrides it.
    for (const Alias& a : kAliases)
        if (a.unicode == unicode)
            return a.pc;
    return '?';
}

} // namespace host
