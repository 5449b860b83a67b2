// Writing the rules back into the image file.
#pragma once

#include "modifier/modifier_state.h"

// Why a file of `length` bytes is no image: "1234 bytes, not 9030".
Text wrongLength(uint32_t length);

// Reads the image again, puts into it the rule fields this program changed
// (a rule another save changed too is named on standard error), writes it
// whole over the file and ends the program; a failed write is reported and
// ends it with exit code 1.
[[noreturn]] void saveAndQuit(ModifierState& state);
