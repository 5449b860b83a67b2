#include "lister/listing_view.h"

#include "platform/screen.h"

namespace {

// Rows 1 to 23 hold the listing; the command row follows it, at the latest
// on row 24.
constexpr int16_t kPageRows = 23;
constexpr int16_t kLastCommandRow = kPageRows + 1;
constexpr int16_t kListingColumns = 6;
constexpr int16_t kColumnWidth = 13; // a 12-character name and a blank
// The scroll marks stand in the blank beside the sixth column.
constexpr int16_t kMarkColumn = kListingColumns * kColumnWidth + 1;
constexpr uint8_t kMarkUp = 24;
constexpr uint8_t kMarkDown = 25;

// Column k (from 1) of the listing starts here.
int16_t firstScreenColumn(int16_t k) {
    return static_cast<int16_t>(kColumnWidth * (k - 1) + 1);
}

int16_t lastFullPageTop(const ListingView& view) {
    int16_t top = static_cast<int16_t>(view.rowsPerColumn - (kPageRows - 1));
    return top < 1 ? 1 : top;
}

int16_t commandRowFor(int16_t rowsPerColumn) {
    return rowsPerColumn < kPageRows ? static_cast<int16_t>(rowsPerColumn + 2) : kLastCommandRow;
}

void writeMark(uint8_t mark, int16_t row, int16_t attribute) {
    Text t;
    t.append(mark);
    writeAt(t, row, kMarkColumn, attribute);
}

} // namespace

void startListingView(ListingView& view, int16_t entryCount) {
    view.rowsPerColumn = static_cast<int16_t>((entryCount + kListingColumns - 1) / kListingColumns);
    if (view.rowsPerColumn < 1)
        view.rowsPerColumn = 1;
    view.topRow = 1;
    // Both are worked out again by every redraw; set here so the view is
    // consistent before its first page is drawn.
    view.lastRow = view.rowsPerColumn < kPageRows ? view.rowsPerColumn : kPageRows;
    view.commandRow = commandRowFor(view.rowsPerColumn);
}

void drawListingPage(ListingView& view, const EntryTable& table, const CapturedPrompt& prompt,
                     const CommandLine& line) {
    clearScreen();
    if (view.topRow + (kPageRows - 1) < view.rowsPerColumn) {
        view.lastRow = static_cast<int16_t>(view.topRow + (kPageRows - 1));
        writeMark(kMarkDown, kPageRows, prompt.screenAttribute);
    } else {
        view.lastRow = view.rowsPerColumn;
    }
    if (view.topRow > 1)
        writeMark(kMarkUp, 1, prompt.screenAttribute);

    for (int16_t r = view.topRow; r <= view.lastRow; ++r) {
        for (int16_t k = 1; k <= kListingColumns; ++k) {
            int16_t n = static_cast<int16_t>((k - 1) * view.rowsPerColumn + r);
            if (n > table.entryCount)
                continue;
            const ListingEntry& entry = table.entries[n - 1];
            writeAt(textCopy<255>(entry.displayText), static_cast<int16_t>(r - view.topRow + 1),
                    firstScreenColumn(k), entry.colour);
        }
    }

    view.commandRow = commandRowFor(view.rowsPerColumn);
    // The cursor is visible whenever a page is drawn (start-up shows it and
    // nothing hides it), so showing it here leaves its visibility as it was.
    placeCursor(view.commandRow, 1, kCursorShown);
    printText(prompt.promptText);
    printText(line.text);
}

bool scrollListing(ListingView& view, uint8_t scanCode) {
    int16_t top = view.topRow;
    switch (scanCode) {
    case scanUp:
        if (top > 1)
            --top;
        break;
    case scanDown:
        if (top + (kPageRows - 1) < view.rowsPerColumn)
            ++top;
        break;
    case scanPgUp:
        top = top - kPageRows > 0 ? static_cast<int16_t>(top - kPageRows) : 1;
        break;
    case scanPgDn:
        if (top + (kPageRows - 1) < view.rowsPerColumn) {
            top = static_cast<int16_t>(top + kPageRows);
            if (top + (kPageRows - 1) > view.rowsPerColumn)
                top = lastFullPageTop(view);
        }
        break;
    case scanHome:
        top = 1;
        break;
    case scanEnd:
        top = lastFullPageTop(view);
        break;
    default:
        break;
    }
    if (top == view.topRow)
        return false;
    view.topRow = top;
    return true;
}
