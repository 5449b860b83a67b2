#include "lister/scan.h"

#include "lister/file_types.h"
#include "lister/sort.h"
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
    return compareDisplayTexts(a.displayText, b.displayText) > 0;
}

// Once the table is full it is kept as a heap with its largest text in entry
// 1, so that a name that belongs among the first ones in name order replaces
// the largest at the cost of a few comparisons. The sort puts the table in
// order afterwards.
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
// turned round, so that entries 1 to `sortedEnd` (all of them) stand in
// order; any other is made the heap above (`sortedEnd` 0).
int16_t settleFullTable(EntryTable& table) {
    ListingEntry* e = table.entries;
    for (int16_t k = 1; k < kMaxEntries; ++k)
        if (greaterEntry(e[k], e[k - 1])) {
            makeHeap(table);
            return 0;
        }
    for (int16_t a = 0, b = kMaxEntries - 1; a < b; ++a, --b) {
        ListingEntry held = e[a];
        e[a] = e[b];
        e[b] = held;
    }
    return kMaxEntries;
}

// Appends while there is room. In a table in order, while every name kept
// comes before all the others or is the same as the last one kept, it takes
// the place of the largest below the names kept before it: a directory read
// in reverse name order costs one step a name. The first name kept otherwise
// makes the table the heap above, where it takes the place of the largest
// (`sortedEnd` 0).
void keepEntry(EntryTable& table, const ListingEntry& entry, int16_t& sortedEnd) {
    ListingEntry* e = table.entries;
    if (table.entryCount < kMaxEntries) {
        e[table.entryCount] = entry;
        ++table.entryCount;
        return;
    }
    if (sortedEnd > 0) {
        if (!greaterEntry(entry, e[sortedEnd < kMaxEntries ? sortedEnd : 0])) {
            --sortedEnd;
            e[sortedEnd] = entry;
            if (sortedEnd == 0)
                sortedEnd = kMaxEntries; // all in order again
            return;
        }
        makeHeap(table);
        sortedEnd = 0;
    }
    siftDown(table, 1, entry);
}

// Whether the display text of a name, with its mark (0: none), comes before
// `kept`; worked out without making the text, since most names of a large
// directory are not kept.
bool comesBefore(const Text& name, uint8_t mark, const DisplayText& kept) {
    // Up to its first dot, and at most for the name part, a name is its own
    // display text; most comparisons end there.
    int16_t i = 1;
    for (; i <= kNamePartLength && i <= name.count && name.bytes[i - 1] != '.'; ++i)
        if (name.bytes[i - 1] != kept.bytes[i - 1])
            return name.bytes[i - 1] < kept.bytes[i - 1];
    DisplayText display = formatDisplayText(name);
    if (mark != 0)
        display.bytes[kMarkPosition - 1] = mark;
    for (; i <= kDisplayTextLength; ++i)
        if (display.bytes[i - 1] != kept.bytes[i - 1])
            return display.bytes[i - 1] < kept.bytes[i - 1];
    return false;
}

} // namespace

void splitSpecs(const Text& specText, SpecList& specs) {
    specs.count = 0;
    specs.leftOut = 0;
    Text remaining = specText;
    if (remaining.empty()) {
        specs.specs[0] = textOf("*.*");
        specs.count = 1;
        return;
    }
    // Specs beyond the table's twenty are counted, not kept.
    while (!remaining.empty()) {
        int16_t p = remaining.find(static_cast<uint8_t>(' '));
        Text spec;
        if (p > 1) {
            spec = leftOf(remaining, static_cast<int16_t>(p - 1));
            remaining = midOf(remaining, static_cast<int16_t>(p + 1));
        } else {
            // No space, or a leading one: the rest is the last spec.
            spec = remaining;
            remaining.clear();
        }
        if (specs.count < kMaxSpecs)
            specs.specs[specs.count++] = spec;
        else
            ++specs.leftOut;
    }
}

DisplayText formatDisplayText(const Text& name) {
    DisplayText display;
    int16_t d = name.find(static_cast<uint8_t>('.'));
    // Characters 1 to 8 from the start up to the dot, 9 to 12 from the dot
    // on; a name without one (or only a leading one) runs on through all 12.
    int16_t partEnd = d > 1 ? static_cast<int16_t>(d - 1) : name.count;
    int16_t rest = d > 1 ? static_cast<int16_t>(d - 1) : kNamePartLength;
    for (int16_t i = 0; i < kNamePartLength; ++i)
        display.bytes[i] = i < partEnd ? name.bytes[i] : static_cast<uint8_t>(' ');
    for (int16_t i = 0; i < kExtensionLength; ++i)
        display.bytes[kNamePartLength + i] =
            rest + i < name.count ? name.bytes[rest + i] : static_cast<uint8_t>(' ');
    display.count = kDisplayTextLength;
    return display;
}

void scanEntries(const SpecList& specs, const FileTypeTable& fileTypes, const Text& marks,
                 const CapturedPrompt& prompt, EntryTable& table) {
    table.entryCount = 0;
    int16_t sortedEnd = -1; // not full yet
    for (int16_t t = 1; t <= specs.count; ++t) {
        const Text& spec = specs.specs[t - 1];
        bool marked = t >= 2 && t <= kLastMarkedSpec && namesDriveOrDirectory(spec);
        uint8_t mark = marked ? marks.at(t) : 0;
        for (bool first = true;; first = false) {
            // Made in its place, not copied there: a text is 257 bytes, and
            // a large directory has many names.
            const Text name = first ? findFirst(spec) : findNext();
            if (name.empty())
                break;
            if (table.entryCount == kMaxEntries) {
                if (sortedEnd < 0)
                    sortedEnd = settleFullTable(table);
                int16_t largest = static_cast<int16_t>(sortedEnd > 0 ? sortedEnd - 1 : 0);
                if (!comesBefore(name, mark, table.entries[largest].displayText))
                    continue;
            }
            ListingEntry entry;
            entry.displayText = formatDisplayText(name);
            // The colour is chosen once the names to keep are known; until
            // then the field holds the character a mark replaces.
            uint8_t& ninth = entry.displayText.bytes[kMarkPosition - 1];
            entry.colour = ninth;
            if (marked)
                ninth = mark;
            keepEntry(table, entry, sortedEnd);
        }
    }
    RuleIndex rules;
    indexRules(fileTypes, rules);
    for (int16_t k = 0; k < table.entryCount; ++k) {
        ListingEntry& entry = table.entries[k];
        uint8_t& ninth = entry.displayText.bytes[kMarkPosition - 1];
        uint8_t shown = ninth;
        ninth = static_cast<uint8_t>(entry.colour);
        entry.colour = colourFor(rules, entry.displayText);
        ninth = shown;
    }
    if (table.entryCount == 0) {
        table.entryCount = 1;
        table.entries[0].displayText.clear();
        table.entries[0].displayText.append("No Files.");
        table.entries[0].colour = prompt.screenAttribute;
    }
}
