// The screen operations on the backend's own cells; nothing here writes to
// the terminal (a render does).
#include "platform/posix/terminal.h"
#include "platform/screen.h"

namespace posix {

TerminalSession& session() {
    static TerminalSession s;
    return s;
}

} // namespace posix

namespace {

posix::ScreenModel& model() {
    return posix::session().screen;
}

} // namespace

CursorPosition readCursor() {
    return CursorPosition{static_cast<int16_t>(model().cursorRow),
                          static_cast<int16_t>(model().cursorColumn)};
}

uint8_t readCell(int16_t row, int16_t column, int16_t which) {
    const posix::Cell* cell = model().at(row, column);
    if (cell == nullptr)
        return 0;
    return which == 0 ? cell->character : cell->attribute;
}

void placeCursor(int16_t row, int16_t column, int16_t show) {
    posix::ScreenModel& m = model();
    m.cursorRow = row;
    m.cursorColumn = column;
    m.cursorVisible = show == 1;
    m.changed = true;
}

void showCursor() {
    model().cursorVisible = true;
    model().changed = true;
}

void clearScreen() {
    model().clear();
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    model().writeAt(text, row, column, static_cast<uint8_t>(attribute));
}

void printText(const Text& text) {
    model().print(text);
}

void printLine(const Text& text) {
    printText(text);
    printText(textOf("\r\n"));
}

void printNumber(int16_t n) {
    printText(cells::numberText(n));
}

int16_t screenRows() {
    return static_cast<int16_t>(model().rows);
}

void renderScreen() {
    posix::renderIfChanged();
}
