// The PC text screen as cells in memory, with console output as the PC
// draws it. Both backends keep their screen in one of these: the memory
// backend for the tests, the POSIX backend as what a render shows.
#pragma once

#include "common/text.h"
#include "platform/screen.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace cells {

struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = kLightGrey;
    bool operator==(const Cell& o) const {
        return character == o.character && attribute == o.attribute;
    }
    bool operator!=(const Cell& o) const { return !(*this == o); }
};

constexpr int kColumns = kScreenColumns;

// Rows of cells. A vector made longer without a value leaves its new cells
// as they are, to be filled or copied in whole right after: making them
// blank one by one costs more than the rest of a small listing.
template <class T> struct UnfilledAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnfilledAllocator<U>; };
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) {}
    template <class U> void construct(U*) noexcept {}
    template <class U, class... Arguments> void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }
};
using CellRows = std::vector<Cell, UnfilledAllocator<Cell>>;

// A run of cells all set to one: as bytes, since a loop over two-byte cells
// costs more than the rest of a small listing.
void fillCells(Cell* first, std::size_t count, Cell value);
inline void fillCells(CellRows& cells, Cell value) {
    fillCells(cells.data(), cells.size(), value);
}

// What changed on a screen since it was last shown.
struct Damage {
    int scrolls = 0;      // console output scrolled it up this many rows
    bool cleared = false; // it was cleared
    bool changed = true;  // anything at all
};

struct CellScreen {
    int rows = 25;
    CellRows cells; // rows x 80, row-major
    int cursorRow = 25;
    int cursorColumn = 1;
    bool cursorVisible = true;
    Damage damage;

    // The cell at a place on the screen; null off it.
    const Cell* cell(int row, int column) const {
        if (row < 1 || row > rows || column < 1 || column > kColumns)
            return nullptr;
        return &cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
    }
    Cell* cell(int row, int column) {
        return const_cast<Cell*>(static_cast<const CellScreen&>(*this).cell(row, column));
    }
    // What changed since the last call.
    Damage takeDamage() {
        Damage taken = damage;
        damage = Damage{0, false, false};
        return taken;
    }
    // `rowCount` rows of blank cells in kLightGrey; the cursor stays where it is.
    void reset(int rowCount);
    // `rowCount` rows high: rows come and go at the bottom, new ones blank,
    // and the cursor stays on the screen.
    void resize(int rowCount);
    // Every cell blank in kLightGrey, the cursor at (1, 1).
    void clear();
    // Straight into the cells: past column 80 runs on into the next row, and
    // what falls before the first cell or after the last is dropped.
    void writeAt(const Text& text, int row, int column, uint8_t attribute);
    // Console output: CR and LF move the cursor, any other byte is a glyph in
    // the cell's own attribute; past column 80 the cursor wraps (also one
    // placed there), and a line feed on the bottom row scrolls everything up.
    void consoleByte(uint8_t c);
    void print(const Text& text);
    // Where the cursor shows: one placed past column 80 stands on the rows
    // below, where console output would go on.
    CursorPosition shownCursor() const;

  private:
    void lineFeed();
};

// The screen of the backend linked in, with its start screen in it;
// screen_operations.cpp works on it. The first call may wait for the start
// screen: up to a second for tmux's answer.
CellScreen& startedScreen();
// The same screen at once, for a change that neither reads nor moves what
// it holds (whether the cursor shows): a backend still reading back its
// start screen goes on meanwhile.
CellScreen& screenWithoutWaiting();

} // namespace cells
