#include "lister/scan.h"

#include "lister/entry_keeper.h"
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
    EntryKeeper keeper = startKeeping(table);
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
            const DisplayText* largest = largestKept(keeper);
            if (largest != nullptr && !comesBefore(name, mark, *largest))
                continue;
            ListingEntry entry;
            entry.displayText = formatDisplayText(name);
            uint8_t& ninth = entry.displayText.bytes[kMarkPosition - 1];
            entry.unmarkedNinth = ninth;
            if (marked)
                ninth = mark;
            offer(keeper, entry);
        }
    }
    // Only the entries kept are coloured, each by its text without the mark.
    RuleIndex rules;
    indexRules(fileTypes, rules);
    for (int16_t k = 0; k < table.entryCount; ++k) {
        ListingEntry& entry = table.entries[k];
        uint8_t& ninth = entry.displayText.bytes[kMarkPosition - 1];
        uint8_t shown = ninth;
        ninth = entry.unmarkedNinth;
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
