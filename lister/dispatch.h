// What an entered line does: the program's own commands, or the interpreter.
#pragma once

#include "lister/records.h"

// "Press Enter to continue." at the cursor, then any key; a keyboard that is
// gone ends the program.
void pauseForKey();
// Does not return for an empty line (the program ends).
DispatchOutcome dispatchLine(RunState& state, const Text& line);
