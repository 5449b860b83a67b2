// The row above the cursor at start, from what a terminal can tell of it.
#pragma once

#include "platform/posix/render.h"

#include <string>
#include <vector>

namespace posix {

// One row as `tmux capture-pane -p -e` prints it (UTF-8 text with SGR
// sequences) as 80 cells: characters in CP437 ('?' where there is none),
// colours as PC attributes (default colours are 7 on 0, bold brightens the
// foreground). Cells the row does not reach are blanks in attribute 7.
std::vector<Cell> cellsFromCapture(const std::string& line);

} // namespace posix
