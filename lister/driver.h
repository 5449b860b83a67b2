// The top level of vesk: start-up, the listing loops and the way out.
#pragma once

#include "lister/records.h"

// Start-up, then one listing after another; never returns.
[[noreturn]] void runProgram(RunState& state);
// A line end, the two banner lines, exit code 0.
[[noreturn]] void exitWithBanner();
