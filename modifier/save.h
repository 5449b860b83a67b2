// Writing the rules back into the image file.
#pragma once

#include "modifier/modifier_state.h"

// Puts the ten rules into the image, writes it whole over the file and ends
// the program; a failed write is reported and ends it with exit code 1.
[[noreturn]] void saveAndQuit(ModifierState& state);
