// The records of one run of vesk. The driver owns one instance of each for
// the whole run and hands them by reference to the procedures that use them.
#pragma once

#include "common/patch_layout.h"
#include "common/text.h"

constexpr int16_t kMaxSpecs = 20;
constexpr int16_t kMaxEntries = 1200;
constexpr int16_t kHistoryLines = 20;
constexpr int16_t kDisplayTextLength = 12;

using DisplayText = FixedText<kDisplayTextLength>;

struct SpecList {
    Text specs[kMaxSpecs]; // specs[0] is spec 1
    int16_t count = 0;
    int16_t leftOut = 0; // specs beyond the table's twenty, not listed
};

struct ListingEntry {
    DisplayText displayText;
    union {
        int16_t colour;
        // While a scan keeps entries, before they are coloured: the
        // character a mark took the place of, which the colour goes by.
        uint8_t unmarkedNinth;
    };
};

// A slot is written whole before it is read, so the slots are not
// constructed (the union keeps them so): setting up 1200 of them cost code in
// the DOS image, and touching them all cost a listing of a few files the
// memory of the whole table.
struct EntryTable {
    union {
        ListingEntry entries[kMaxEntries]; // entries[0] is entry 1
    };
    int16_t entryCount = 0;
    EntryTable() {}
};

struct CapturedPrompt {
    Text promptText;
    int16_t drivePosition = 0;
    int16_t screenAttribute = kLightGrey;
};

struct CommandLine {
    Text text;
    int16_t cursorColumn = 1;
    bool insertMode = true;
};

struct CommandHistory {
    Text entries[kHistoryLines + 1]; // slot 0 is never written
    int16_t count = 0;
    int16_t position = 0;
    bool recallActive = false;
};

struct ListingView {
    int16_t rowsPerColumn = 1;
    int16_t topRow = 1;
    int16_t lastRow = 1;
    int16_t commandRow = 3;
};

enum DispatchOutcome : uint8_t { keepEditing, relistSameSpecs, relistNewSpecs };

struct RunState {
    Text specText;
    SpecList specList;
    EntryTable entryTable;
    FileTypeTable fileTypes;
    Text marks; // ".;:-=_+": character t marks spec t
    CapturedPrompt prompt;
    CommandLine line;
    CommandHistory history;
    ListingView view;
};

// P: the command line starts in column P + 1.
inline int16_t promptLength(const CapturedPrompt& prompt) {
    return prompt.promptText.length();
}

// Where in the line's text the cursor stands: 1 on its first character.
inline int16_t linePosition(const CommandLine& line, const CapturedPrompt& prompt) {
    return static_cast<int16_t>(line.cursorColumn - promptLength(prompt));
}
