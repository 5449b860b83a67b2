// A fixed-length overwrite editor for a text shown on the screen.
#pragma once

#include "common/text.h"

// Edits `text` in place from the cursor, drawing it in `attribute`. Left and
// Backspace move left, Right moves right, Enter and Esc end keeping every
// change, any other character replaces the one under the cursor. The length
// never changes. Leaves the program, saving nothing, when the input ends.
void editField(Text& text, int16_t attribute);
