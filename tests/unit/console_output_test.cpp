// Texts written straight into the cells are clipped to the screen, and
// console output of a text: printed in runs, it leaves the screen as the
// same bytes sent one by one do, wherever the cursor starts (on the last
// column, past it, on the bottom row) and whatever line ends the text holds.
#include "platform/cells/cell_screen.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using cells::CellScreen;

TEST(ConsoleOutput, ATextPrintedInRunsIsItsBytesOneByOne) {
    std::mt19937 random(20);
    const uint8_t kBytes[] = {'a', 'b', ' ', '\r', '\n', 0xDB, 0x07};
    const int kStartColumns[] = {1, 2, 40, 79, 80, 81, 150};
    for (int trial = 0; trial < 400; ++trial) {
        CellScreen runs, bytes;
        runs.reset(25);
        bytes.reset(25);
        const int row = 1 + static_cast<int>(random() % 25);
        const int column = kStartColumns[random() % std::size(kStartColumns)];
        runs.cursorRow = bytes.cursorRow = row;
        runs.cursorColumn = bytes.cursorColumn = column;
        Text text;
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i)
            text.append(kBytes[random() % std::size(kBytes)]);
        runs.print(text);
        for (int16_t i = 1; i <= text.length(); ++i)
            bytes.consoleByte(text.at(i));
        SCOPED_TRACE(testing::Message() << "trial " << trial << " from " << row << "," << column);
        ASSERT_EQ(runs.cursorRow, bytes.cursorRow);
        ASSERT_EQ(runs.cursorColumn, bytes.cursorColumn);
        ASSERT_EQ(runs.damage.scrolls, bytes.damage.scrolls);
        ASSERT_EQ(runs.cells.size(), bytes.cells.size());
        for (std::size_t i = 0; i < runs.cells.size(); ++i)
            ASSERT_TRUE(runs.cells[i] == bytes.cells[i]) << "cell " << i;
    }
}

TEST(ConsoleOutput, AWriteAtTheScreensEdgesKeepsOnlyWhatLandsOnIt) {
    // (row, column): before the first cell, across a row's end, across the
    // last cell, past it.
    const struct {
        int row, column;
    } places[] = {{0, 75}, {-1, 1}, {1, 1}, {3, 78}, {25, 75}, {26, 1}, {1, -3}};
    Text text;
    text.append("0123456789");
    for (const auto& p : places) {
        CellScreen screen;
        screen.reset(25);
        screen.writeAt(text, p.row, p.column, 0x1E);
        for (int i = 0; i < 25 * cells::kColumns; ++i) {
            const long offset = i - (static_cast<long>(p.row - 1) * cells::kColumns + p.column - 1);
            const bool written = offset >= 0 && offset < text.length();
            const cells::Cell want =
                written ? cells::Cell{static_cast<uint8_t>('0' + offset), 0x1E} : cells::Cell{};
            ASSERT_TRUE(screen.cells[static_cast<std::size_t>(i)] == want)
                << "at " << p.row << "," << p.column << ": cell " << i;
        }
    }
}

} // namespace
