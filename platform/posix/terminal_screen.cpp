// The screen operations on the backend's own cells; nothing here writes to
// the terminal (a render does).
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <algorithm>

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

void lineFeed() {
    posix::ScreenModel& m = model();
    if (m.cursorRow >= m.rows) {
        m.cells.erase(m.cells.begin(), m.cells.begin() + posix::kColumns);
        m.cells.resize(static_cast<size_t>(m.rows) * posix::kColumns);
        m.cursorRow = m.rows;
        ++m.scrolls;
    } else {
        ++m.cursorRow;
    }
}

// As the PC's console draws: CR and LF move the cursor, every other byte is
// a glyph in the cell's own attribute, and past column 80 the cursor wraps.
void consoleByte(uint8_t c) {
    posix::ScreenModel& m = model();
    m.changed = true;
    if (c == '\r') {
        m.cursorColumn = 1;
        return;
    }
    if (c == '\n') {
        lineFeed();
        return;
    }
    if (posix::Cell* cell = m.at(m.cursorRow, m.cursorColumn))
        cell->character = c;
    if (++m.cursorColumn > posix::kColumns) {
        m.cursorColumn = 1;
        lineFeed();
    }
}

} // namespace

namespace posix {

void echoByte(uint8_t c) {
    consoleByte(c);
}

} // namespace posix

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
    posix::ScreenModel& m = model();
    std::fill(m.cells.begin(), m.cells.end(), posix::Cell{});
    m.cursorRow = 1;
    m.cursorColumn = 1;
    m.cleared = true;
    m.scrolls = 0; // what scrolled is gone anyway
    m.changed = true;
}

void writeAt(const Text& text, int16_t row, int16_t column, int16_t attribute) {
    // No clipping, as in video memory: a text past column 80 runs on into the next row.
    posix::ScreenModel& m = model();
    long offset = static_cast<long>(row - 1) * posix::kColumns + (column - 1);
    for (int16_t i = 1; i <= text.length(); ++i, ++offset) {
        if (offset < 0 || offset >= static_cast<long>(m.cells.size()))
            continue;
        m.cells[static_cast<size_t>(offset)] =
            posix::Cell{text.at(i), static_cast<uint8_t>(attribute)};
    }
    m.changed = true;
}

void printText(const Text& text) {
    for (int16_t i = 1; i <= text.length(); ++i)
        consoleByte(text.at(i));
}

void printLine(const Text& text) {
    printText(text);
    consoleByte('\r');
    consoleByte('\n');
}

void printNumber(int16_t n) {
    Text t;
    int32_t v = n;
    if (v < 0) {
        t.append('-');
        v = -v;
    }
    char digits[8];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (count > 0)
        t.append(static_cast<uint8_t>(digits[--count]));
    t.append(' ');
    printText(t);
}

int16_t screenRows() {
    return static_cast<int16_t>(model().rows);
}

void renderScreen() {
    posix::renderIfChanged();
}
