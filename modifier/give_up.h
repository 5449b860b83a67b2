// vesk-mod's way out when it cannot go on with the image.
#pragma once

#include "common/text.h"

// `before`, the image's name, ": " and why.
Text namedReason(const char* before, const Text& name, const Text& reason);

// `shown` on the screen and `reported` (unless empty) on standard error;
// then every file is closed and the program ends with exit code 1.
[[noreturn]] void giveUp(const Text& shown, const Text& reported);
