// Text to a signed 16-bit number, as both programs read typed numbers.
#pragma once

#include "common/text.h"

// Leading blanks skipped. "&" + one skipped character + hexadecimal digits
// (read up to the first other character); else an optional "-" and decimal
// digits. No digits give 0; the value wraps modulo 65536. Never fails.
int16_t parseInteger(const Text& text);
