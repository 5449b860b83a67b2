// The PC's attribute byte: foreground bits 0-3, background 4-6, blink 7.
#pragma once

#include <stdint.h>

// Light grey on black: a cleared screen, a prompt that could not be read,
// and what no rule colours.
constexpr uint8_t kLightGrey = 7;
