// Editing the command line through the key loop: the line, the cursor and
// what the command row shows. The prompt "C:\WORK> " puts the line's first
// character in column 10.
#include "lister_ui_fixture.h"

namespace ui_test {
namespace {

// Backspace and Esc arrive as the characters 8 and 27, the other editing keys as scan codes.
const Key kLeft = ext(scanLeft), kRight = ext(scanRight), kDel = ext(scanDel), kIns = ext(scanIns),
          kBackspace = ch(8), kEsc = ch(27);

// Characters that reach column 79, leaving the cursor in column 80.
const std::string kToColumn79(70, 'a');

// One script of keys, typed on an empty line in insert mode, and what it must leave. The cursor
// column is 10 plus the characters before the cursor, so "dir" ends at 13. Trimming also takes the
// prompt's own blank when the line is empty.
struct Edit {
    const char* name;
    std::vector<Key> keys;
    std::string text;
    int16_t cursorColumn;
    std::string commandRow; // trimmed
};

void PrintTo(const Edit& e, std::ostream* out) {
    *out << e.name;
}

// The TEST_F cases below share this fixture but have no parameter, so they must not call GetParam.
class Editing : public ListerScreen, public ::testing::WithParamInterface<Edit> {};

TEST_P(Editing, ChangesTheLineInPlace) {
    const Edit& e = GetParam();
    showFirstPage();
    // The script has to run out: none of these keys may end the key loop.
    ASSERT_EQ(runKeys(e.keys), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), e.text);
    EXPECT_EQ(state().line.cursorColumn, e.cursorColumn);
    EXPECT_EQ(memory::rowTrimmed(3), e.commandRow);
    // The key loop puts the cursor where the line says, visible.
    EXPECT_EQ(memory::cursor().row, 3);
    EXPECT_EQ(memory::cursor().column, e.cursorColumn);
    EXPECT_TRUE(memory::cursorVisible());
    // Editing never redraws the page.
    EXPECT_EQ(memory::clearCount(), 1);
}

// InsertInside: "cpy" leaves the cursor in column 13, two Lefts bring it to 11, on the p; the o
// goes in there and the cursor moves to 12. OverwriteInside takes three Lefts from 14 to 11, on
// the x, and Ins makes the o replace it. In column 80 the modes differ: after 70 a's and an X the
// cursor stands on the X, where insert mode refuses the Y and overwrite mode puts it in the X's
// place.
INSTANTIATE_TEST_SUITE_P(
    Keys, Editing,
    ::testing::Values(
        Edit{"AppendInInsertMode", typed("dir"), "dir", 13, "C:\\WORK> dir"},
        Edit{"AppendInOverwriteMode", std::vector<Key>{kIns} + typed("dir"), "dir", 13,
             "C:\\WORK> dir"},
        Edit{"InsertInside", typed("cpy") + std::vector<Key>{kLeft, kLeft} + typed("o"), "copy", 12,
             "C:\\WORK> copy"},
        Edit{"OverwriteInside",
             typed("cxpy") + std::vector<Key>{kLeft, kLeft, kLeft, kIns} + typed("o"), "copy", 12,
             "C:\\WORK> copy"},
        Edit{"LeftStopsAtTheFirstCharacter", typed("ab") + repeated(kLeft, 5), "ab", 10,
             "C:\\WORK> ab"},
        Edit{"RightStopsJustPastTheEnd",
             typed("ab") + std::vector<Key>{kLeft, kLeft} + repeated(kRight, 5), "ab", 12,
             "C:\\WORK> ab"},
        Edit{"BackspaceAtTheEndRemovesTheLastCharacter",
             typed("dirx") + std::vector<Key>{kBackspace}, "dir", 13, "C:\\WORK> dir"},
        Edit{"BackspaceInsideRemovesTheOneBefore",
             typed("diir") + std::vector<Key>{kLeft, kBackspace}, "dir", 12, "C:\\WORK> dir"},
        Edit{"BackspaceAtTheFirstCharacterDoesNothing",
             typed("dir") + repeated(kLeft, 3) + std::vector<Key>{kBackspace}, "dir", 10,
             "C:\\WORK> dir"},
        Edit{"DelAtTheEndDoesNothing", typed("dir") + std::vector<Key>{kDel}, "dir", 13,
             "C:\\WORK> dir"},
        Edit{"DelOnTheLastCharacterLeavesTheCursorPastTheNewEnd",
             typed("dirx") + std::vector<Key>{kLeft, kDel}, "dir", 13, "C:\\WORK> dir"},
        Edit{"DelInsideKeepsTheCursor", typed("diir") + std::vector<Key>{kLeft, kLeft, kDel}, "dir",
             12, "C:\\WORK> dir"},
        Edit{"EscClearsTheLine", typed("dir") + std::vector<Key>{kLeft, kEsc}, "", 10, "C:\\WORK>"},
        Edit{"EditingAfterEsc", typed("dir") + std::vector<Key>{kEsc} + typed("ver"), "ver", 13,
             "C:\\WORK> ver"},
        Edit{"InsTwiceKeepsInsertMode",
             typed("ab") + std::vector<Key>{kLeft, kIns, kIns} + typed("x"), "axb", 12,
             "C:\\WORK> axb"},
        // The cursor in column 80 just past the end: the character goes into
        // column 80 and the cursor stays there, now on it.
        Edit{"AppendInColumn80", typed(kToColumn79 + "X"), kToColumn79 + "X", 80,
             "C:\\WORK> " + kToColumn79 + "X"},
        Edit{"InsertRefusedInColumn80", typed(kToColumn79 + "XY"), kToColumn79 + "X", 80,
             "C:\\WORK> " + kToColumn79 + "X"},
        Edit{"OverwriteInColumn80", std::vector<Key>{kIns} + typed(kToColumn79 + "XY"),
             kToColumn79 + "Y", 80, "C:\\WORK> " + kToColumn79 + "Y"},
        Edit{"RightStopsAtColumn80",
             typed(kToColumn79 + "X") + std::vector<Key>{kLeft, kRight, kRight}, kToColumn79 + "X",
             80, "C:\\WORK> " + kToColumn79 + "X"}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

TEST_F(Editing, KeysOutsideTheTablesChangeNothing) {
    showFirstPage();
    std::vector<Key> keys = typed("ab");
    // 31 and 123 lie just outside the accepted characters, the blank (32) to z (122). 8 and 27 are
    // left out because they do edit the line.
    for (uint8_t c : {1, 9, 10, 26, 31, 123, 124, 125, 126, 127, 128, 200, 255})
        keys.push_back(ch(c));
    for (uint8_t scan : {59, 68, 133, 15, 1})
        keys.push_back(ext(scan));
    ASSERT_EQ(runKeys(keys), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), "ab");
    EXPECT_EQ(state().line.cursorColumn, 12);
    EXPECT_EQ(memory::consoleOutput(), "C:\\WORK> ab");
}

TEST_F(Editing, TheFirstAndLastAcceptedCharacters) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed(" z!")), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), " z!");
}

TEST_F(Editing, OnAnEmptyLineTheEditingKeysPrintNothing) {
    showFirstPage();
    std::string drawn = memory::consoleOutput();
    // The second Ins undoes the first, so insert mode is on again at the end.
    ASSERT_EQ(runKeys({kLeft, kRight, kBackspace, kDel, kEsc, kIns, kIns}), kScriptRanOut);
    EXPECT_EQ(memory::consoleOutput(), drawn);
    EXPECT_EQ(state().line.cursorColumn, 10);
    EXPECT_TRUE(state().line.insertMode);
}

TEST_F(Editing, AnAppendPrintsOnlyTheNewCharacterAndAnEditReprintsTheLine) {
    showFirstPage();
    std::string drawn = memory::consoleOutput();
    ASSERT_EQ(runKeys(typed("dr") + std::vector<Key>{kLeft} + typed("i")), kScriptRanOut);
    // The d and the r are appended and printed alone. Left prints nothing, and the i put between
    // them prints all of "dir" again.
    EXPECT_EQ(memory::consoleOutput(), drawn + "d" + "r" + "dir");
}

TEST_F(Editing, InsertingIntoAFullRowContinuesOnTheNextRow) {
    showFirstPage();
    // 71 characters reach column 80; three more inserted at the start push
    // the end onto row 4, while the cursor stays on row 3.
    ASSERT_EQ(runKeys(typed(kToColumn79 + "X") + repeated(kLeft, 69) + typed("123")),
              kScriptRanOut);
    // From column 80, 69 Lefts reach column 11, so 123 goes in after the first a and the cursor
    // ends at 14. Row 3 has room for 71 of the 74 characters after the prompt; the last three go
    // to row 4.
    EXPECT_EQ(str(state().line.text), "a123" + std::string(69, 'a') + "X");
    EXPECT_EQ(state().line.cursorColumn, 14);
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> a123" + std::string(67, 'a'));
    EXPECT_EQ(memory::rowTrimmed(4), "aaX");
    EXPECT_EQ(memory::cursor().row, 3);
}

TEST_F(Editing, TheCursorNeverPassesColumn80WhileInserting) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed(kToColumn79) + repeated(kLeft, 5) + typed("123456789")), kScriptRanOut);
    // Five inserts bring the cursor to 80, where further inserts are refused.
    EXPECT_EQ(str(state().line.text), std::string(65, 'a') + "12345" + std::string(5, 'a'));
    // Five Lefts from 80 reach column 75, with 65 a's before it. The digits 1 to 5 fill columns 75
    // to 79; 6 to 9 are dropped.
    EXPECT_EQ(state().line.cursorColumn, 80);
}

TEST_F(Editing, EscBlanksALineThatRanOntoTheNextRow) {
    showFirstPage();
    // The same keys as in the test of the full row leave "aaX" on row 4, which Esc has to blank
    // too.
    ASSERT_EQ(runKeys(typed(kToColumn79 + "X") + repeated(kLeft, 69) + typed("123") +
                      std::vector<Key>{kEsc}),
              kScriptRanOut);
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK>");
    EXPECT_EQ(memory::rowTrimmed(4), "");
    EXPECT_EQ(str(state().line.text), "");
    EXPECT_EQ(state().line.cursorColumn, 10);
}

// Ins switches to overwriting, and the second loop starts on the same state without setting the
// mode back.
TEST_F(Editing, InsertModeOutlivesAKeyLoop) {
    showFirstPage();
    ASSERT_EQ(runKeys({kIns}), kScriptRanOut);
    ASSERT_EQ(runKeys({}), kScriptRanOut); // a new listing's key loop
    EXPECT_FALSE(state().line.insertMode);
}

TEST_F(Editing, TheLineStopsGrowingAtTheCapacityOfAText) {
    showFirstPage();
    // Insert at the first position again and again: the cursor moves on to
    // column 80, then Left brings it back for more.
    std::vector<Key> keys = typed("x");
    // Left stops at column 10, so 80 of them are enough from anywhere. The 69 b's then move the
    // cursor to 79 at most, so the column never refuses one. In all 277 characters are offered;
    // the x typed first must still be the last one, which shows that a full text refuses an insert
    // instead of losing its end.
    for (int round = 0; round < 4; ++round)
        keys = keys + repeated(kLeft, 80) + typed(std::string(69, 'b'));
    ASSERT_EQ(runKeys(keys), kScriptRanOut);
    EXPECT_EQ(state().line.text.length(), Text::capacity());
    EXPECT_EQ(state().line.text.at(Text::capacity()), 'x');
}

// With 140 entries the command row is 24: inserting inside the line grows
// it onto row 25, but never into its last cell, whose printing would scroll
// the listing and the prompt up a row.
TEST_F(Editing, TheLineStopsShortOfTheScreensLastCell) {
    fillEntries(140);
    showFirstPage();
    ASSERT_EQ(state().view.commandRow, 24);
    const std::string firstRow = memory::rowText(1);
    // Inserts take the cursor to column 80; Left brings it back for more.
    ASSERT_EQ(runKeys(typed(kToColumn79 + "X") + repeated(kLeft, 69) + typed(std::string(69, 'b')) +
                      repeated(kLeft, 80) + typed(std::string(30, 'c'))),
              kScriptRanOut);
    // Row 24 from column 10 and row 25 to column 79.
    EXPECT_EQ(state().line.text.length(), 71 + 79);
    EXPECT_EQ(memory::rowText(1), firstRow);
    EXPECT_EQ(memory::rowText(24).substr(0, 9), "C:\\WORK> ");
    EXPECT_EQ(memory::rowText(25).substr(78), "X ");
    EXPECT_EQ(memory::cursor().row, 24);
}

} // namespace
} // namespace ui_test
