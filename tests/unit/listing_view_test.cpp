/*
 * Checks how the listing view lays entries out on a 25-row screen and how scroll keys move its top
 * row. Tests fill the entry table, start a view and draw it, then read the result back from the
 * in-memory screen. Scrolling and drawing are separate steps: scrollListing only changes the view,
 * so a test that looks at the screen afterwards must draw the page again. The expected rows are
 * built from entry numbers in the same fixed-width form as the table's texts, and two
 * parameterized suites cover the arithmetic of columns, pages and limits.
 */
#include "lister_ui_fixture.h"

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

namespace ui_test {
namespace {

// Character codes as they stand in the screen cell at column 79, not key codes; the keys are
// scanUp and scanDown.
constexpr uint8_t kUp = 24;
constexpr uint8_t kDown = 25;

// The helpers build expected rows without trailing blanks, because the screen is read back through
// rowTrimmed; a padded expectation would not match.
class ListingPage : public ListerScreen {
  protected:
    // A screen row as written out: the entries from column 1 on, one blank
    // between them.
    static std::string names(std::initializer_list<int> entries) {
        std::string row;
        for (int n : entries)
            row += (row.empty() ? "" : " ") + entryName(n);
        return row;
    }
    // The same row with a scroll mark in column 79.
    static std::string withMark(std::string row, uint8_t mark) {
        // Six names of 12 characters and five blanks between them end at column 77, so padding to
        // 78 cuts nothing off and puts the mark at column 79.
        row.resize(78, ' ');
        return row + static_cast<char>(mark);
    }
    static std::vector<std::string> screen() {
        std::vector<std::string> rows;
        for (int16_t row = 1; row <= 25; ++row)
            rows.push_back(memory::rowTrimmed(row));
        return rows;
    }
    // The display texts on the page now on the screen, checked in their colour.
    std::set<std::string> entriesShown() {
        std::set<std::string> shown;
        // Rows 1 to 23 are the most a page uses for entries. A short listing has its command row
        // in this range too, but the prompt starts with C and is passed over by the test for E.
        for (int16_t row = 1; row <= 23; ++row)
            for (int16_t column = 1; column <= 66; column += 13) {
                // Columns start at 1, 14, 27, 40, 53 and 66: 12 characters of text and one blank
                // each.
                std::string t = cells(row, column, 12);
                if (t[0] != 'E')
                    continue;
                // The number is read back from the text, as in "E0042   .TXT", which gives 42, so
                // the expected colour follows from what is shown and not from where it is shown.
                int n = std::stoi(t.substr(1, 4));
                EXPECT_EQ(memory::cellAttribute(row, column), entryColour(n)) << t;
                shown.insert(t);
            }
        return shown;
    }
};

struct Geometry {
    int entries;
    // The count divided by six, rounded up; it may exceed the 23 rows of a page, as 1200 entries
    // give 200.
    int16_t rowsPerColumn;
    // Two below the last listing row, with a blank row between, but at most 24: 7 rows give 9, 22
    // give 24, and 23 still give 24.
    int16_t commandRow;
};

class PageGeometry : public ListingPage, public ::testing::WithParamInterface<Geometry> {};

// Every entry is shown, in its colour, on the pages PgDn steps through.
TEST_P(PageGeometry, EveryEntryIsOnItsPageInItsColour) {
    const Geometry g = GetParam();
    fillEntries(g.entries);
    showFirstPage();
    ListingView& view = state().view;
    EXPECT_EQ(view.rowsPerColumn, g.rowsPerColumn);
    EXPECT_EQ(view.commandRow, g.commandRow);

    // A set, because the last page can overlap the one before: with 200 rows PgDn goes from top
    // row 162 to 178, and rows 178 to 184 are shown twice.
    std::set<std::string> seen;
    for (;;) {
        std::set<std::string> page = entriesShown();
        seen.insert(page.begin(), page.end());
        // False means the top row did not move, so the last page has been seen; without this the
        // loop would not end.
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

// The entries run down the columns, as many rows a column as the count
// needs for six columns: 7 fill four columns of two rows, 37 run down seven
// rows, the 37th on row 2 of the sixth column.
TEST_F(ListingPage, EntriesRunDownTheColumns) {
    const std::pair<int, std::vector<std::string>> cases[] = {
        {7, {names({1, 3, 5, 7}), names({2, 4, 6}), "", "C:\\WORK>"}},
        {37,
         {
             names({1, 8, 15, 22, 29, 36}),
             names({2, 9, 16, 23, 30, 37}),
             names({3, 10, 17, 24, 31}),
             names({4, 11, 18, 25, 32}),
             names({5, 12, 19, 26, 33}),
             names({6, 13, 20, 27, 34}),
             names({7, 14, 21, 28, 35}),
             "",
             "C:\\WORK>",
         }},
    };
    // Each pair is copied, since expected is padded below to the 25 rows that screen() returns.
    for (auto [entries, expected] : cases) {
        memory::reset(25);
        fillEntries(entries);
        showFirstPage();
        expected.resize(25, "");
        EXPECT_EQ(screen(), expected) << entries << " entries";
    }
}

// 139 entries need 24 rows a column, one more than a page: the first page
// shows rows 1 to 23 with the down mark, one Down shows rows 2 to 24 with
// the up mark.
TEST_F(ListingPage, OneRowMoreThanAPageScrollsByOneWithItsMarks) {
    fillEntries(139);
    showFirstPage();
    std::vector<std::string> first = {
        names({1, 25, 49, 73, 97, 121}),
        names({2, 26, 50, 74, 98, 122}),
        names({3, 27, 51, 75, 99, 123}),
        names({4, 28, 52, 76, 100, 124}),
        names({5, 29, 53, 77, 101, 125}),
        names({6, 30, 54, 78, 102, 126}),
        names({7, 31, 55, 79, 103, 127}),
        names({8, 32, 56, 80, 104, 128}),
        names({9, 33, 57, 81, 105, 129}),
        names({10, 34, 58, 82, 106, 130}),
        names({11, 35, 59, 83, 107, 131}),
        names({12, 36, 60, 84, 108, 132}),
        names({13, 37, 61, 85, 109, 133}),
        names({14, 38, 62, 86, 110, 134}),
        names({15, 39, 63, 87, 111, 135}),
        names({16, 40, 64, 88, 112, 136}),
        names({17, 41, 65, 89, 113, 137}),
        names({18, 42, 66, 90, 114, 138}),
        names({19, 43, 67, 91, 115, 139}),
        names({20, 44, 68, 92, 116}),
        names({21, 45, 69, 93, 117}),
        names({22, 46, 70, 94, 118}),
        withMark(names({23, 47, 71, 95, 119}), kDown),
        "C:\\WORK>",
        "",
    };
    EXPECT_EQ(screen(), first);
    EXPECT_EQ(memory::cellAttribute(23, 79), 0x1E);

    ASSERT_TRUE(scrollListing(state().view, scanDown));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    // Everything moves up one row: rows 2 to 22 of the first page are rows 1
    // to 21 now, the marks trade places and row 24 of the columns comes in.
    std::vector<std::string> second(first.begin() + 1, first.end());
    // Dropping the first row left the command row at index 22; inserting there pushes it back to
    // index 23, row 24 of the screen. The new row has five names because the sixth column holds
    // only 139 - 5 * 24 = 19.
    second.insert(second.begin() + 22, names({24, 48, 72, 96, 120}));
    second[0] = withMark(second[0], kUp);
    // Written again without its mark, which was copied along from row 23 of the first page.
    second[21] = names({23, 47, 71, 95, 119});
    EXPECT_EQ(screen(), second);
    EXPECT_EQ(memory::cellAttribute(1, 79), 0x1E);
}

// The last top row is 200 - 23 + 1 = 178, and neighbours in a row are 200 entries apart. Row 23 is
// expected without a mark, as nothing follows it.
TEST_F(ListingPage, TheLastPageOfTwelveHundredShowsRows178To200) {
    fillEntries(1200);
    showFirstPage();
    ASSERT_TRUE(scrollListing(state().view, scanEnd));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    std::vector<std::string> shown = screen();
    EXPECT_EQ(shown[0], withMark(names({178, 378, 578, 778, 978, 1178}), kUp));
    EXPECT_EQ(shown[22], names({200, 400, 600, 800, 1000, 1200}));
    EXPECT_EQ(shown[23], "C:\\WORK>");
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

// 132 entries make 22 rows, the largest listing that still leaves a blank row: the command row is
// then 22 + 2 = 24.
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
    // Nine characters of prompt and eight of line fill columns 1 to 17, which leaves the cursor at
    // 18. Attribute 7 is expected although the prompt's own screenAttribute is 0x1E.
    for (int16_t column = 1; column <= 17; ++column)
        EXPECT_EQ(memory::cellAttribute(24, column), 7);
    // An exact match, so it also shows that the entries and the scroll mark do not pass through
    // the console.
    EXPECT_EQ(memory::consoleOutput(), "C:\\WORK> copy a b");
    EXPECT_EQ(memory::cursor().row, 24);
    EXPECT_EQ(memory::cursor().column, 18);
    EXPECT_TRUE(memory::cursorVisible());
}

TEST_F(ListingPage, APromptAndLinePastColumnEightyContinueOnTheNextRow) {
    state().line.text = text(std::string(80, 'x'));
    showFirstPage();
    // The prompt takes 9 of the 80 columns, so 71 of the 80 characters fit here and 9 go on to row
    // 4.
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + std::string(71, 'x'));
    EXPECT_EQ(memory::rowTrimmed(4), std::string(9, 'x'));
}

TEST_F(ListingPage, ARedrawStartsFromAClearScreen) {
    fillEntries(139);
    showFirstPage();
    // Row 25 lies below the command row, where drawing a page writes nothing in this case; only a
    // clear can remove the text.
    memory::setRow(25, "left over");
    ASSERT_TRUE(scrollListing(state().view, scanDown));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    EXPECT_EQ(memory::rowTrimmed(25), "");
    EXPECT_EQ(cells(23, 79, 1), " ");
    ASSERT_TRUE(scrollListing(state().view, scanUp));
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    EXPECT_EQ(cells(1, 79, 1), " ");
    EXPECT_EQ(memory::cellCharacter(23, 79), kDown);
    // One clear for each of the three pages drawn; scrolling by itself adds none.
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
    // Set after the view is started, since starting puts it on the first page. This reaches any
    // top row without sending the keys that lead there.
    state().view.topRow = s.topRow;
    // The result must be true exactly when the top row moved, as callers use it to decide whether
    // there is a new page to draw.
    EXPECT_EQ(scrollListing(state().view, s.key), s.expectedTop != s.topRow);
    EXPECT_EQ(state().view.topRow, s.expectedTop);
}

// PgUp and PgDn move by 23 rows and stop at the limits: from 154 PgDn reaches 177, from 155
// exactly 178, and from 170 it is held at 178 instead of 193. PgUp from 20 would give -3 and is
// held at 1.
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
