// In-place quicksort of the listing by display text, without recursion.
#pragma once

#include "lister/records.h"

constexpr int16_t kRangeStackSlots = 20;

// Gives the deepest RangeStack depth the sort reached.
int16_t sortEntries(EntryTable& table);
