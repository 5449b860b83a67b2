// The user's prompt, read back from the screen row above the cursor at start.
#pragma once

#include "lister/records.h"

void capturePrompt(CapturedPrompt& prompt);
// Keeps what stands before the drive letter; only while drivePosition > 0.
void rebuildPrompt(CapturedPrompt& prompt);
