// DOS error codes in words. Internal to platform/dos.
#pragma once

#include "common/text.h"

// What DOS reports of a write that stopped short.
constexpr uint16_t kDiskFull = 0x27;

Text dosErrorText(uint16_t code);
