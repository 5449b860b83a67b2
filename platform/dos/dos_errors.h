// DOS error codes in words. Internal to platform/dos.
#pragma once

#include "common/text.h"

// What DOS reports of a write that stopped short.
constexpr uint16_t kDiskFull = 0x27;
// A call the critical-error handler failed (platform/dos/interrupts.S).
constexpr uint16_t kFailedByHandler = 0x53;

Text dosErrorText(uint16_t code);
