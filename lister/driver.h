// The top level of vesk: start-up and the listing loops.
#pragma once

#include "lister/records.h"

// Start-up, then one listing after another; never returns.
[[noreturn]] void runProgram(RunState& state);