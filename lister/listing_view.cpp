#include "lister/listing_view.h"

#include "platform/screen.h"

namespace {

constexpr int16_t kPageRows = 23;
constexpr int16_t kListingColumns = 6;
constexpr int16_t kMarkColumn = 79;
constexpr uint8_t kMarkUp = 24;
constexpr uint8_t kMarkDown = 25;

int16_t lastFullPageTop(const ListingView& view) {
    int16_t top = static_cast<int16_t>(view.rowsPerColumn - (kPageRows - 1));
    return top < 1 ? 1 : top;
}

int16_t commandRowFor(int16_t rowsPerColumn) {
    return rowsPerColumn < kPageRows ? static_cast<int16_t>(rowsPerColumn + 2) : 24;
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
                    static_cast<int16_t>(13 * k - 12), entry.colour);
        }
    }

    view.commandRow = commandRowFor(view.rowsPerColumn);
    // The cursor is visible whenever a page is drawn (start-up shows it and
    // nothing hides it), so showing it here leaves its visibility as it was.
    placeCursor(view.commandRow, 1, 1);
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
