// The command-line editor and the loop that routes every key.
#pragma once

#include "lister/records.h"
#include "platform/screen.h"

// Returns only with relistSameSpecs or relistNewSpecs.
DispatchOutcome runKeyLoop(RunState& state);
void typeCharacter(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view,
                   uint8_t character);
void deleteAtCursor(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view);
// Polls until a key comes; when the keyboard is gone the program leaves
// through its exit path.
KeyEvent awaitKey();
