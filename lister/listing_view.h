// One page of the listing in six columns, the scroll marks and the command row.
#pragma once

#include "lister/records.h"

void startListingView(ListingView& view, int16_t entryCount);
void drawListingPage(ListingView& view, const EntryTable& table, const CapturedPrompt& prompt,
                     const CommandLine& line);
// Applies one scroll key; true when topRow moved (the caller then redraws).
bool scrollListing(ListingView& view, uint8_t scanCode);
