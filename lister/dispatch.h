// What an entered line does.
#pragma once

#include "lister/records.h"

// Does not return for an empty line (the program ends).
DispatchOutcome dispatchLine(RunState& state, const Text& line);
