// The last twenty entered lines and their recall with Alt-U and Alt-J.
#pragma once

#include "lister/records.h"

enum RecallDirection : uint8_t { recallBack, recallForward };

void recordLine(CommandHistory& history, const Text& line);
void recallLine(CommandHistory& history, RecallDirection direction, CommandLine& line,
                const CapturedPrompt& prompt, const ListingView& view);
void cancelRecall(CommandHistory& history);
