// The screen operations over a backend's cells, the same for every backend
// that keeps a CellScreen. Compiled into each such backend, which provides
// `cells::activeScreen` (readKey and readLine stay its own).
#include "platform/cells/cell_screen.h"
#include "platform/screen.h"

using cells::activeScreen;

CursorPosition readCursor() {
    return CursorPosition{static_cast<int16_t>(activeScreen().cursorRow),
                          static_cast<int16_t>(activeScreen().cursorColumn)};
}

uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    const cells::Cell* cell = activeScreen().at(row, column);
    if (cell == nullptr)
        return 0;
    return which == kCellCharacter ? cell->character : cell->attribute;
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    cells::CellScreen& s = activeScreen();
    s.cursorRow = row;
    s.cursorColumn = column;
    s.cursorVisible = show == kCursorShown;
    s.changed = true;
}

void showCursor() {
    cells::CellScreen& s = cells::activeScreenUnread();
    s.cursorVisible = true;
    s.changed = true;
}

void clearScreen() {
    activeScreen().clear();
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    activeScreen().writeAt(text, row, column, static_cast<uint8_t>(attribute));
}

void printText(const Text& text) {
    activeScreen().print(text);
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
