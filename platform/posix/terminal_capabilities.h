// What the terminal can do, as the terminfo database describes it.
#pragma once

#include "platform/posix/render.h"

#include <string>

namespace posix {

// Fills the terminal's part of `options` for terminal type `term` (TERM,
// may be null). vesk draws with ANSI sequences; terminfo says which of them
// the terminal has, how many colours it shows and in which parameters.
// A type the database does not know keeps the ANSI defaults. False when
// vesk cannot draw on it at all; `refusal` then ends the sentence
// "vesk needs ...".
bool readTerminalCapabilities(const char* term, RenderOptions& options, std::string& refusal);

} // namespace posix
