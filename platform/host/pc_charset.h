// The PC character set against Unicode.
#pragma once

#include <cstdint>

namespace host {

// The glyph a PC character shows (1 is U+263A, 24 is U+2191, 130 is U+00E9).
uint32_t unicodeOfPc(uint8_t pc);
// The PC character for a Unicode character; '?' when it has none.
// Below 128 the code is kept, control characters included.
uint8_t pcOfUnicode(uint32_t unicode);

} // namespace host
