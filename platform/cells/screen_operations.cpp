// The screen operations over a backend's cells, the same for every backend
// that keeps a CellScreen. Compiled into each such backend, which provides
// `cells::startedScreen` and `cells::screenWithoutWaiting`; readKey,
// readLine, clearScreen and printText stay its own (the memory backend
// records the last two for the tests).
#include "platform/cells/cell_screen.h"
#include "platform/screen.h"

using cells::startedScreen;

CursorPosition readCursor() {
    return CursorPosition{static_cast<int16_t>(startedScreen().cursorRow),
                          static_cast<int16_t>(startedScreen().cursorColumn)};
}

uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    const cells::Cell* cell = startedScreen().cell(row, column);
    if (cell == nullptr)
        return 0;
    return which == kCellCharacter ? cell->character : cell->attribute;
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    cells::CellScreen& s = startedScreen();
    s.cursorRow = row;
    s.cursorColumn = column;
    s.cursorVisible = show == kCursorShown;
    s.damage.changed = true;
}

void showCursor() {
    cells::CellScreen& s = cells::screenWithoutWaiting();
    s.cursorVisible = true;
    s.damage.changed = true;
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    startedScreen().writeAt(text, row, column, static_cast<uint8_t>(attribute));
}

void printLine(const Text& text) {
    printText(text);
    printText(textOf("\r\n"));
}

void printNumber(int16_t n) {
    Text t;
    appendDecimal(t, n);
    t.append(' ');
    printText(t);
}
