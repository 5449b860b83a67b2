// The loop that routes every key read at the command line.
#pragma once

#include "lister/records.h"
#include "platform/screen.h"

// Returns only with relistSameSpecs or relistNewSpecs.
DispatchOutcome runKeyLoop(RunState& state);
