#include "lister/scan.h"

#include "lister/file_types.h"
#include "platform/dos.h"

namespace {

constexpr int16_t kNamePartLength = 8;
constexpr int16_t kExtensionLength = 4;
constexpr int16_t kMarkPosition = 9;
constexpr int16_t kLastMarkedSpec = 7;

bool namesDriveOrDirectory(const Text& spec) {
    return spec.find(static_cast<uint8_t>(':')) > 0 || spec.find(static_cast<uint8_t>('\\')) > 0;
}

bool greaterEntry(const ListingEntry& a, const ListingEntry& b) {
    return compareTexts(a.displayText, b.displayText) > 0;
}

// Once the table is full it is kept as a heap with its largest text in entry
// 1, so that a name that belongs among the first ones in name order replaces
// the largest at the cost of a few comparisons. The sort puts the table in
// order afterwards.
void siftDown(EntryTable& table, int16_t from) {
    ListingEntry* e = table.entries; // e[k - 1] is entry k
    int16_t count = table.entryCount;
    int16_t k = from;
    while (k <= count / 2) {
        int16_t child = static_cast<int16_t>(2 * k);
        if (child < count && greaterEntry(e[child], e[child - 1]))
            ++child;
        if (!greaterEntry(e[child - 1], e[k - 1]))
            return;
        ListingEntry held = e[k - 1];
        e[k - 1] = e[child - 1];
        e[child - 1] = held;
        k = child;
    }
}

void makeHeap(EntryTable& table) {
    for (int16_t k = static_cast<int16_t>(table.entryCount / 2); k >= 1; --k)
        siftDown(table, k);
}

// Appends while there is room; in a full table, which is the heap above, the
// entry takes the place of the largest when it is smaller.
void keepInHeap(EntryTable& table, const ListingEntry& entry) {
    if (table.entryCount < kMaxEntries) {
        table.entries[table.entryCount] = entry;
        ++table.entryCount;
        return;
    }
    if (greaterEntry(table.entries[0], entry)) {
        table.entries[0] = entry;
        siftDown(table, 1);
    }
}

} // namespace

void splitSpecs(const Text& specText, SpecList& specs) {
    specs.count = 0;
    Text remaining = specText;
    if (remaining.empty()) {
        specs.specs[0] = textOf("*.*");
        specs.count = 1;
        return;
    }
    // Specs beyond the table's twenty are ignored.
    while (!remaining.empty() && specs.count < kMaxSpecs) {
        int16_t p = remaining.find(static_cast<uint8_t>(' '));
        Text& spec = specs.specs[specs.count];
        ++specs.count;
        if (p > 1) {
            spec = leftOf(remaining, static_cast<int16_t>(p - 1));
            remaining = midOf(remaining, static_cast<int16_t>(p + 1));
        } else {
            // No space, or a leading one: the rest is the last spec.
            spec = remaining;
            remaining.clear();
        }
    }
}

DisplayText formatDisplayText(const Text& name) {
    DisplayText display;
    int16_t d = name.find(static_cast<uint8_t>('.'));
    if (d > 1) {
        for (int16_t i = 1; i <= kNamePartLength; ++i)
            display.append(i < d ? name.at(i) : static_cast<uint8_t>(' '));
        int16_t extensionEnd = static_cast<int16_t>(d + kExtensionLength);
        for (int16_t i = d; i < extensionEnd; ++i)
            display.append(i <= name.length() ? name.at(i) : static_cast<uint8_t>(' '));
    } else {
        for (int16_t i = 1; i <= kDisplayTextLength; ++i)
            display.append(i <= name.length() ? name.at(i) : static_cast<uint8_t>(' '));
    }
    return display;
}

void scanEntries(const SpecList& specs, const FileTypeTable& fileTypes, const Text& marks,
                 const CapturedPrompt& prompt, EntryTable& table) {
    table.entryCount = 0;
    bool heapMade = false;
    for (int16_t t = 1; t <= specs.count; ++t) {
        const Text& spec = specs.specs[t - 1];
        bool marked = t >= 2 && t <= kLastMarkedSpec && namesDriveOrDirectory(spec);
        for (Text name = findFirst(spec); !name.empty(); name = findNext()) {
            ListingEntry entry;
            entry.displayText = formatDisplayText(name);
            entry.colour = colourFor(fileTypes, entry.displayText);
            if (marked)
                entry.displayText.set(kMarkPosition, marks.at(t));
            if (table.entryCount == kMaxEntries && !heapMade) {
                makeHeap(table);
                heapMade = true;
            }
            keepInHeap(table, entry);
        }
    }
    if (table.entryCount == 0) {
        table.entryCount = 1;
        table.entries[0].displayText.clear();
        table.entries[0].displayText.append("No Files.");
        table.entries[0].colour = prompt.screenAttribute;
    }
}
