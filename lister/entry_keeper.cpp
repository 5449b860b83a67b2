#include "lister/entry_keeper.h"

#include "lister/sort.h"

namespace {

bool greaterEntry(const ListingEntry& a, const ListingEntry& b) {
    return compareDisplayTexts(a.displayText, b.displayText) > 0;
}

// A name that belongs among the first ones in name order replaces the
// largest at the cost of a few comparisons.
//
// `held` goes below entry `from`: down the larger children to the bottom,
// then back up to its place, which for a name that replaces the largest is
// mostly near the bottom.
void siftDown(EntryTable& table, int16_t from, ListingEntry held) {
    ListingEntry* e = table.entries; // e[k - 1] is entry k
    int16_t count = table.entryCount;
    int16_t k = from;
    while (k <= count / 2) {
        int16_t child = static_cast<int16_t>(2 * k);
        if (child < count && greaterEntry(e[child], e[child - 1]))
            ++child;
        e[k - 1] = e[child - 1];
        k = child;
    }
    while (k > from && greaterEntry(held, e[k / 2 - 1])) {
        e[k - 1] = e[k / 2 - 1];
        k = static_cast<int16_t>(k / 2);
    }
    e[k - 1] = held;
}

void makeHeap(EntryTable& table) {
    for (int16_t k = static_cast<int16_t>(table.entryCount / 2); k >= 1; --k)
        siftDown(table, k, table.entries[k - 1]);
}

// A table that has just become full in reverse name order (texts that are
// the same, as those of img_0000001.jpg and img_0000002.jpg, included) is
// turned round, so that all of it stands in order; any other is made the
// heap.
void settleFullTable(EntryKeeper& keeper) {
    ListingEntry* e = keeper.table.entries;
    for (int16_t k = 1; k < kMaxEntries; ++k)
        if (greaterEntry(e[k], e[k - 1])) {
            makeHeap(keeper.table);
            keeper.state = KeeperState::heap;
            return;
        }
    for (int16_t a = 0, b = kMaxEntries - 1; a < b; ++a, --b) {
        ListingEntry held = e[a];
        e[a] = e[b];
        e[b] = held;
    }
    keeper.state = KeeperState::inOrder;
    keeper.largest = kMaxEntries;
}

} // namespace

EntryKeeper startKeeping(EntryTable& table) {
    table.entryCount = 0;
    return EntryKeeper{table};
}

const DisplayText* largestKept(const EntryKeeper& keeper) {
    switch (keeper.state) {
    case KeeperState::filling:
        return nullptr;
    case KeeperState::inOrder:
        return &keeper.table.entries[keeper.largest - 1].displayText;
    case KeeperState::heap:
        break;
    }
    return &keeper.table.entries[0].displayText;
}

// While every entry taken comes before all the others or is the same as the
// last one taken, it takes the place of the largest below those taken
// before it: a directory read in reverse name order costs one step a name.
// The first entry taken otherwise makes the table the heap.
void offer(EntryKeeper& keeper, const ListingEntry& entry) {
    EntryTable& table = keeper.table;
    ListingEntry* e = table.entries;
    if (table.entryCount < kMaxEntries) {
        e[table.entryCount] = entry;
        if (++table.entryCount == kMaxEntries)
            settleFullTable(keeper);
        return;
    }
    if (keeper.state == KeeperState::inOrder) {
        // Entries 1 to `largest` are those kept before, in order; from
        // there on stand those taken since, in order and all before them.
        int16_t& largest = keeper.largest;
        if (!greaterEntry(entry, e[largest < kMaxEntries ? largest : 0])) {
            --largest;
            e[largest] = entry;
            if (largest == 0)
                largest = kMaxEntries; // all in order again
            return;
        }
        makeHeap(table);
        keeper.state = KeeperState::heap;
    }
    siftDown(table, 1, entry);
}
