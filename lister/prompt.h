// The user's prompt, read back from the screen row above the cursor at start.
#pragma once

#include "lister/records.h"

void capturePrompt(CapturedPrompt& prompt);
// Keeps what stands before the drive letter; only while drivePosition > 0.
// A directory that cannot be read leaves the prompt as it was.
void rebuildPrompt(CapturedPrompt& prompt);
// The prompt DOS shows by default: the current directory and ">". It takes
// the place of a prompt that cannot be rebuilt once it names an old
// directory, and is the prompt when the screen gives none.
void useDefaultPrompt(CapturedPrompt& prompt);
