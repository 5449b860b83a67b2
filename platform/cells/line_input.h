// DOS's buffered line input over a screen of cells, one key at a time.
#pragma once

#include "platform/cells/cell_screen.h"

namespace cells {

// One key of the line, echoed on `screen` as console output: Backspace takes
// one character back, Esc the whole line, other control keys are ignored,
// the line holds up to 254 characters. True when the line is complete
// (Enter, which echoes a carriage return only) or the input ended, which
// leaves the line empty.
bool editLine(CellScreen& screen, Text& line, KeyEvent key);

} // namespace cells
