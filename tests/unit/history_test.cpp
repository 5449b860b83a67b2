// The recall list: what is recorded, what each recall key shows and how the
// command row is rewritten. The prompt "C:\WORK> " puts the line in column 10.
#include "lister_ui_fixture.h"

namespace ui_test {
namespace {

// Drives recording and recall directly, with no key loop in between; the tests then read the run
// state and the screen rows that the calls changed.
class History : public ListerScreen {
  protected:
    void SetUp() override {
        ListerScreen::SetUp();
        // The page must be up first: recallLine draws into its command row, which the tests expect
        // in row 3.
        showFirstPage();
    }
    // After this the next recall shows the slot at position without stepping; later ones step from
    // there.
    void enter(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            cancelRecall(history()); // Enter is not a recall key
            recordLine(history(), text(line));
        }
    }
    // Besides replacing the line text, recallLine rewrites the command row and sets cursorColumn,
    // so tests can check both afterwards.
    std::string recall(RecallDirection direction) {
        recallLine(history(), direction, state().line, state().prompt, state().view);
        return str(state().line.text);
    }
    CommandHistory& history() { return state().history; }
};

TEST_F(History, BeforeAnythingIsEnteredEveryRecallShowsAnEmptyLine) {
    // The x's fill columns 10 to 80, so the recall shows both that it blanks and where it stops.
    memory::setRow(3, "C:\\WORK> " + std::string(71, 'x'));
    EXPECT_EQ(recall(recallBack), "");
    EXPECT_EQ(history().position, 0);
    EXPECT_EQ(recall(recallBack), "");
    EXPECT_EQ(history().position, 0);
    EXPECT_EQ(recall(recallForward), "");
    // With nothing stored, forward goes from slot 0 to slot 1 and then stays there; both slots are
    // empty.
    EXPECT_EQ(history().position, 1);
    EXPECT_EQ(recall(recallForward), "");
    EXPECT_EQ(history().position, 1);
    // Blanked up to column 78; columns 79 and 80 keep what they had.
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + std::string(69, ' ') + "xx");
    EXPECT_EQ(state().line.cursorColumn, 10);
}

// keys and shown run in parallel: each shown line is the one expected after the key at the same
// index.
struct Recall {
    std::vector<std::string> entered;
    std::vector<RecallDirection> keys;
    std::vector<std::string> shown;
};

class RecallKeys : public History, public ::testing::WithParamInterface<Recall> {};

TEST_P(RecallKeys, StepAndWrapOverTheEnteredLines) {
    const Recall& r = GetParam();
    enter(r.entered);
    std::vector<std::string> shown;
    for (RecallDirection d : r.keys)
        shown.push_back(recall(d));
    EXPECT_EQ(shown, r.shown);
}

// With A, B, C in slots 1 to 3, going back shows slots 3, 2, 1 and wraps to 3; going forward shows
// 3, then wraps to 1.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RecallKeys,
    ::testing::Values(
        Recall{{"A", "B"}, {recallBack, recallBack, recallBack}, {"B", "A", "B"}},
        Recall{{"A", "B"}, {recallBack, recallForward}, {"B", "A"}},
        // The first Alt-J after Enter shows the line just entered, as Alt-U would.
        Recall{{"A", "B"}, {recallForward}, {"B"}},
        Recall{{"A", "B", "C"}, {recallForward, recallForward, recallForward}, {"C", "A", "B"}},
        Recall{{"A", "B", "C"},
               {recallBack, recallBack, recallBack, recallBack},
               {"C", "B", "A", "C"}}));

// The line is entered while the older "ver" is recalled; stored tells whether it becomes a fourth
// entry.
struct ReEnter {
    std::string line;
    bool stored;
};

class ReEnteringAnOlderLine : public History, public ::testing::WithParamInterface<ReEnter> {};

// Case and leading blanks count as differences. A match leaves position on the recalled slot 2,
// while a stored line moves it to the new slot 4.
TEST_P(ReEnteringAnOlderLine, StoresItOnlyWhenItDiffersBeyondTrailingBlanks) {
    const ReEnter& r = GetParam();
    enter({"dir", "ver", "cls"});
    recall(recallBack);
    ASSERT_EQ(recall(recallBack), "ver");
    enter({r.line});
    if (r.stored) {
        EXPECT_EQ(history().count, 4);
        EXPECT_EQ(history().position, 4);
        EXPECT_EQ(str(history().entries[4]), r.line);
    } else {
        EXPECT_EQ(history().count, 3);
        EXPECT_EQ(history().position, 2);
        // The next recall starts from that line, then moves on.
        EXPECT_EQ(recall(recallBack), "ver");
        EXPECT_EQ(recall(recallBack), "dir");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ReEnteringAnOlderLine,
                         ::testing::Values(ReEnter{"ver", false}, ReEnter{"ver   ", false},
                                           ReEnter{"VER", true}, ReEnter{" ver", true},
                                           ReEnter{"ver x", true}));

// The recalled "ver" is in the last slot here, so matching it does not prevent storing, as it does
// for an older line. The list ends as dir, ver, ver, ver.
TEST_F(History, EnteringTheNewestLineAgainStoresASecondCopy) {
    enter({"dir", "ver"});
    recall(recallBack);
    enter({"ver"});
    enter({"ver"});
    EXPECT_EQ(history().count, 4);
    EXPECT_EQ(str(history().entries[3]), "ver");
    EXPECT_EQ(str(history().entries[4]), "ver");
}

TEST_F(History, LinesAreKeptAsEnteredTrailingBlanksIncluded) {
    enter({"dir  "});
    EXPECT_EQ(recall(recallBack), "dir  ");
    // The two trailing blanks count: 10 + 5 = 15.
    EXPECT_EQ(state().line.cursorColumn, 15);
}

TEST_F(History, TheTwentyFirstLineDropsTheOldest) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 21; ++i)
        lines.push_back("line " + std::to_string(i));
    enter(lines);
    EXPECT_EQ(history().count, 20);
    EXPECT_EQ(history().position, 20);
    // Lines occupy slots 1 to 20 and slot 0 stays empty. After the drop, slot k holds line k + 1.
    EXPECT_EQ(str(history().entries[0]), "");
    EXPECT_EQ(str(history().entries[1]), "line 2");
    EXPECT_EQ(str(history().entries[19]), "line 20");
    EXPECT_EQ(str(history().entries[20]), "line 21");
    EXPECT_EQ(recall(recallForward), "line 21");
    EXPECT_EQ(recall(recallForward), "line 2");
}

TEST_F(History, AShorterLineBlanksWhatALongerOneLeftUpToColumn78) {
    enter({std::string(71, 'x'), "ab"});
    EXPECT_EQ(recall(recallBack), "ab");
    // This recall puts x's up to column 80. The next wraps to "ab" in columns 10 and 11, leaving
    // columns 12 to 78, 67 in all, to blank.
    EXPECT_EQ(recall(recallBack), std::string(71, 'x'));
    EXPECT_EQ(recall(recallBack), "ab");
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> ab" + std::string(67, ' ') + "xx");
    EXPECT_EQ(state().line.cursorColumn, 12);
    EXPECT_EQ(memory::clearCount(), 1); // the page is not redrawn
}

// From column 10, 70 characters end past the blanking limit of 78, so the console gets the text
// alone and the x in column 80 survives.
TEST_F(History, ALineEndingInColumn79PrintsNoBlanks) {
    enter({std::string(70, 'a')});
    memory::setRow(3, "C:\\WORK> " + std::string(71, 'x'));
    std::string before = memory::consoleOutput();
    recall(recallBack);
    EXPECT_EQ(memory::consoleOutput(), before + std::string(70, 'a'));
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + std::string(70, 'a') + "x");
    EXPECT_EQ(state().line.cursorColumn, 80);
}

// The 71 characters fill the row to column 80. The cursor column is 10 + 71 = 81, not wrapped to
// column 1, and the y's show that blanking below also stops at column 78.
TEST_F(History, ALineReachingColumn80BlanksTheRowBelowAndLeavesTheCursorPastIt) {
    enter({std::string(71, 'a')});
    memory::setRow(4, std::string(80, 'y'));
    recall(recallBack);
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + std::string(71, 'a'));
    EXPECT_EQ(memory::rowText(4), std::string(78, ' ') + "yy");
    EXPECT_EQ(state().line.cursorColumn, 81);
}

} // namespace
} // namespace ui_test
