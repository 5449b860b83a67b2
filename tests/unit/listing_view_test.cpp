#include "lister_ui_fixture.h"

#include <set>

namespace ui_test {
namespace {

constexpr uint8_t kUp = 24;
constexpr uint8_t kDown = 25;

class ListingPage : public ListerScreen {
  protected:
    // Where entry n stands on the listing: its listing row and column.
    int16_t rowOf(int n) { return static_cast<int16_t>((n - 1) % state().view.rowsPerColumn + 1); }
    int16_t columnOf(int n) {
        return static_cast<int16_t>(13 * ((n - 1) / state().view.rowsPerColumn + 1) - 12);
    }
    // The display texts on the page now on the screen, checked in their colour.
    std::set<std::string> entriesShown() {
        std::set<std::string> shown;
        for (int16_t row = 1; row <= 23; ++row)
            for (int16_t column = 1; column <= 66; column += 13) {
                std::string t = cells(row, column, 12);
                if (t[0] != 'E')
                    continue;
                int n = std::stoi(t.substr(1, 4));
                EXPECT_EQ(memory::cellAttribute(row, column), entryColour(n)) << t;
                shown.insert(t);
            }
        return shown;
    }
};

struct Geometry {
    int entries;
    int16_t rowsPerColumn;
    int16_t commandRow;
};

class PageGeometry : public ListingPage, public ::testing::WithParamInterface<Geometry> {};

// Every entry stands on exactly one page, at its row and column, in its colour.
TEST_P(PageGeometry, EveryEntryIsOnItsPageInItsColour) {
    const Geometry g = GetParam();
    fillEntries(g.entries);
    showFirstPage();
    ListingView& view = state().view;
    EXPECT_EQ(view.rowsPerColumn, g.rowsPerColumn);
    EXPECT_EQ(view.commandRow, g.commandRow);

    std::set<std::string> seen;
    for (;;) {
        std::set<std::string> page = entriesShown();
        for (const std::string& t : page) {
            int n = std::stoi(t.substr(1, 4));
            EXPECT_EQ(cells(static_cast<int16_t>(rowOf(n) - view.topRow + 1), columnOf(n), 12), t);
        }
        seen.insert(page.begin(), page.end());
        EXPECT_EQ(view.lastRow, std::min<int>(view.topRow + 22, view.rowsPerColumn));
        // Marks: up on row 1 past the first page, down on row 23 before the last.
        bool up = view.topRow > 1, down = view.topRow + 22 < view.rowsPerColumn;
        EXPECT_EQ(memory::cellCharacter(1, 79), up ? kUp : ' ');
        EXPECT_EQ(memory::cellCharacter(23, 79), down ? kDown : ' ');
        if (up) {
            EXPECT_EQ(memory::cellAttribute(1, 79), 0x1E);
        }
        if (down) {
            EXPECT_EQ(memory::cellAttribute(23, 79), 0x1E);
        }
        if (!scrollListing(view, scanPgDn))
            break;
        drawListingPage(view, state().entryTable, state().prompt, state().line);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(g.entries));
}

INSTANTIATE_TEST_SUITE_P(Counts, PageGeometry,
                         ::testing::Values(Geometry{1, 1, 3}, Geometry{7, 2, 4}, Geometry{12, 2, 4},
                                           Geometry{37, 7, 9}, Geometry{132, 22, 24},
                                           Geometry{138, 23, 24}, Geometry{139, 24, 24},
                                           Geometry{1200, 200, 24}));

TEST_F(ListingPage, SevenEntriesFillFourColumnsOfTwoRows) {
    fillEntries(7);
    showFirstPage();
    EXPECT_EQ(memory::rowTrimmed(1),
              entryName(1) + " " + entryName(3) + " " + entryName(5) + " " + entryName(7));
    EXPECT_EQ(memory::rowTrimmed(2), entryName(2) + " " + entryName(4) + " " + entryName(6));
    EXPECT_EQ(memory::rowTrimmed(3), "");
    EXPECT_EQ(memory::rowTrimmed(4), "C:\\WORK>");
}

TEST_F(ListingPage, ThirtySeventhEntryStandsOnRowTwoOfTheSixthColumn) {
    fillEntries(37);
    showFirstPage();
    EXPECT_EQ(cells(2, 66, 12), entryName(37));
    EXPECT_EQ(cells(3, 66, 12), std::string(12, ' '));
}

TEST_F(ListingPage, TheLoneNoFilesEntryStandsAtTheTopLeft) {
    EntryTable& table = state().entryTable;
    table.entryCount = 1;
    table.entries[0].displayText = textCopy<kDisplayTextLength>(text("No Files."));
    table.entries[0].colour = 0x1E;
    showFirstPage();
    EXPECT_EQ(memory::rowTrimmed(1), "No Files.");
    EXPECT_EQ(memory::cellAttribute(1, 1), 0x1E);
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK>");
}

TEST_F(ListingPage, FullColumnsLeaveRowTwentyThreeBlankAboveTheCommandRow) {
    fillEntries(132);
    showFirstPage();
    EXPECT_EQ(memory::rowTrimmed(22).substr(0, 12), entryName(22));
    EXPECT_EQ(memory::rowTrimmed(23), "");
    EXPECT_EQ(memory::rowTrimmed(24), "C:\\WORK>");
}

TEST_F(ListingPage, CommandRowShowsPromptAndLineInPlainGreyThroughTheConsole) {
    fillEntries(139);
    state().line.text = text("copy a b");
    showFirstPage();
    EXPECT_EQ(memory::rowTrimmed(24), "C:\\WORK> copy a b");
    for (int16_t column = 1; column <= 17; ++column)
        EXPECT_EQ(memory::cellAttribute(24, column), 7);
    EXPECT_EQ(memory::consoleOutput(), "C:\\WORK> copy a b");
    EXPECT_EQ(memory::cursor().row, 24);
    EXPECT_EQ(memory::cursor().column, 18);
    EXPECT_TRUE(memory::cursorVisible());
}

TEST_F(ListingPage, APromptAndLinePastColumnEightyContinueOnTheNextRow) {
    state().line.text = text(std::string(80, 'x'));
    showFirstPage();
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + std::string(71, 'x'));
    EXPECT_EQ(memory::rowTrimmed(4), std::string(9, 'x'));
}

TEST_F(ListingPage, ARedrawStartsFromAClearScreen) {
    fillEntries(139);
    showFirstPage();
    memory::setRow(25, "left over");
    ASSERT_TRUE(scrollListing(state().view, scanDown));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    EXPECT_EQ(memory::rowTrimmed(25), "");
    EXPECT_EQ(cells(23, 79, 1), " ");
    ASSERT_TRUE(scrollListing(state().view, scanUp));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    EXPECT_EQ(cells(1, 79, 1), " ");
    EXPECT_EQ(memory::cellCharacter(23, 79), kDown);
    EXPECT_EQ(memory::clearCount(), 3);
}

struct Scroll {
    int entries;
    int16_t topRow;
    uint8_t key;
    int16_t expectedTop;
};

class ScrollKeys : public ListingPage, public ::testing::WithParamInterface<Scroll> {};

TEST_P(ScrollKeys, MoveTheTopRowWithinItsLimits) {
    const Scroll s = GetParam();
    fillEntries(s.entries);
    startListingView(state().view, state().entryTable.entryCount);
    state().view.topRow = s.topRow;
    EXPECT_EQ(scrollListing(state().view, s.key), s.expectedTop != s.topRow);
    EXPECT_EQ(state().view.topRow, s.expectedTop);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeys,
    ::testing::Values(
        // On the first page of 200 rows.
        Scroll{1200, 1, scanUp, 1}, Scroll{1200, 1, scanPgUp, 1}, Scroll{1200, 1, scanHome, 1},
        Scroll{1200, 1, scanDown, 2}, Scroll{1200, 1, scanPgDn, 24}, Scroll{1200, 1, scanEnd, 178},
        // Away from both ends.
        Scroll{1200, 24, scanPgUp, 1}, Scroll{1200, 20, scanPgUp, 1}, Scroll{1200, 100, scanUp, 99},
        Scroll{1200, 100, scanHome, 1}, Scroll{1200, 170, scanPgDn, 178},
        Scroll{1200, 155, scanPgDn, 178}, Scroll{1200, 154, scanPgDn, 177},
        // On the last full page.
        Scroll{1200, 178, scanPgUp, 155}, Scroll{1200, 178, scanUp, 177},
        Scroll{1200, 178, scanDown, 178}, Scroll{1200, 178, scanPgDn, 178},
        Scroll{1200, 178, scanEnd, 178},
        // One row more than a page.
        Scroll{139, 1, scanDown, 2}, Scroll{139, 1, scanPgDn, 2}, Scroll{139, 1, scanEnd, 2},
        Scroll{139, 2, scanDown, 2}, Scroll{139, 2, scanPgUp, 1},
        // Everything on one page.
        Scroll{138, 1, scanDown, 1}, Scroll{138, 1, scanPgDn, 1}, Scroll{138, 1, scanEnd, 1},
        Scroll{12, 1, scanEnd, 1}, Scroll{1, 1, scanPgDn, 1},
        // Not a scroll key.
        Scroll{1200, 50, scanLeft, 50}));

} // namespace
} // namespace ui_test
