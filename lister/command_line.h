// Editing the command line in place on the command row.
#pragma once

#include "lister/records.h"

// At the cursor: over the character there, or pushing the rest right in
// insert mode; the cursor never passes the last column.
void typeCharacter(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view,
                   uint8_t character);
// Takes out the character under the cursor; the rest moves left.
void deleteAtCursor(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view);
// Blanks the line on the screen and empties it; the cursor goes to its start.
void clearLine(CommandLine& line, const CapturedPrompt& prompt, const ListingView& view);
