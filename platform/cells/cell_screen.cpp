#include "platform/cells/cell_screen.h"

#include <algorithm>
#include <cstring>

namespace cells {

void fillCells(Cell* first, std::size_t count, Cell value) {
    if (count == 0)
        return;
    first[0] = value;
    for (std::size_t done = 1; done < count; done *= 2)
        std::memcpy(first + done, first, sizeof(Cell) * std::min(done, count - done));
}

void CellScreen::reset(int rowCount) {
    rows = rowCount;
    cells.resize(static_cast<std::size_t>(rows) * kColumns);
    fillCells(cells, Cell{});
    damage.changed = true;
}

void CellScreen::resize(int rowCount) {
    if (rowCount != rows) {
        cells.resize(static_cast<std::size_t>(rowCount) * kColumns, Cell{});
        rows = rowCount;
        cursorRow = std::min(cursorRow, rows);
    }
    damage.changed = true;
}

void CellScreen::clear() {
    fillCells(cells, Cell{});
    cursorRow = 1;
    cursorColumn = 1;
    damage.cleared = true;
    damage.scrolls = 0; // what scrolled is gone anyway
    damage.changed = true;
}

void CellScreen::writeAt(const Text& text, int row, int column, uint8_t attribute) {
    // The part of the text that lands on the screen, found once.
    const long start = static_cast<long>(row - 1) * kColumns + (column - 1);
    const long first = std::max(0L, -start);
    const long last = std::min<long>(text.length(), static_cast<long>(cells.size()) - start);
    for (long i = first; i < last; ++i)
        cells[static_cast<std::size_t>(start + i)] = Cell{text.bytes[i], attribute};
    damage.changed = true;
}

void CellScreen::lineFeed() {
    if (cursorRow >= rows) {
        cells.erase(cells.begin(), cells.begin() + kColumns);
        cells.resize(static_cast<std::size_t>(rows) * kColumns);
        // The rows' vector leaves new cells unset: the row scrolled in is blank.
        fillCells(&*(cells.end() - kColumns), kColumns, Cell{});
        cursorRow = rows;
        ++damage.scrolls;
    } else {
        ++cursorRow;
    }
}

void CellScreen::consoleByte(uint8_t c) {
    damage.changed = true;
    if (c == '\r') {
        cursorColumn = 1;
        return;
    }
    if (c == '\n') {
        lineFeed();
        return;
    }
    // A cursor placed past column 80 stands where the PC's linear cursor
    // address puts it: on the rows below, so the text goes on there.
    while (cursorColumn > kColumns) {
        cursorColumn -= kColumns;
        lineFeed();
    }
    if (Cell* under = cell(cursorRow, cursorColumn))
        under->character = c;
    if (++cursorColumn > kColumns) {
        cursorColumn = 1;
        lineFeed();
    }
}

void CellScreen::print(const Text& text) {
    const int16_t length = text.length();
    for (int16_t i = 0; i < length;) {
        // A run of glyphs short of the row's end goes straight into its
        // cells; line ends, wraps and scrolls go the long way.
        if (cursorColumn >= 1 && cursorColumn < kColumns && cursorRow >= 1 && cursorRow <= rows &&
            text.bytes[i] != '\r' && text.bytes[i] != '\n') {
            Cell* row = &cells[static_cast<std::size_t>((cursorRow - 1) * kColumns)];
            int column = cursorColumn;
            do
                row[column++ - 1].character = text.bytes[i++];
            while (i < length && column < kColumns && text.bytes[i] != '\r' &&
                   text.bytes[i] != '\n');
            cursorColumn = column;
            damage.changed = true;
        } else {
            consoleByte(text.bytes[i++]);
        }
    }
}

CursorPosition CellScreen::shownCursor() const {
    int row = cursorRow, column = cursorColumn;
    if (column > kColumns) {
        row += (column - 1) / kColumns;
        column = (column - 1) % kColumns + 1;
    }
    return CursorPosition{static_cast<int16_t>(row), static_cast<int16_t>(column)};
}

} // namespace cells
