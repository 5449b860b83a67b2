// The first entries in name order, out of any number offered one at a time.
#pragma once

#include "lister/records.h"

enum class KeeperState : uint8_t {
    filling, // room left: every entry is appended
    inOrder, // full, in name order but for the entries taken last
    heap,    // full, a heap with its largest text on top
};

struct EntryKeeper {
    EntryTable& table;
    KeeperState state = KeeperState::filling;
    // inOrder: the entry that holds the largest text kept, which the next
    // entry taken replaces (in a heap, that is entry 1).
    int16_t largest = 0;
};

// Empties the table; the keeper fills it.
EntryKeeper startKeeping(EntryTable& table);
// The text an entry must come before to be taken; null while there is room.
const DisplayText* largestKept(const EntryKeeper& keeper);
// Appended while there is room; once the table is full, an entry offered
// must come before largestKept (the scan tells that from the name alone) and
// takes the place of the largest. The table is left in any order.
void offer(EntryKeeper& keeper, const ListingEntry& entry);
