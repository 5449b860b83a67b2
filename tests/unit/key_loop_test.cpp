// The key loop as a whole: where each key goes and when the loop ends.
#include "lister_ui_fixture.h"

namespace ui_test {
namespace {

const Key kAltU = ext(scanAltU), kAltJ = ext(scanAltJ), kEnter = ch(13);

class KeyLoop : public ListerScreen {};

struct ScrollRun {
    int entries;
    std::vector<Key> keys;
    int16_t topRow;
    int clears; // the first page's included
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter with
// it instead of its raw bytes.
void PrintTo(const ScrollRun& r, std::ostream* out) {
    *out << r.entries << " entries, " << r.keys.size() << " keys";
}

class ScrollingInTheLoop : public KeyLoop, public ::testing::WithParamInterface<ScrollRun> {};

// A redraw only when the top row moved.
TEST_P(ScrollingInTheLoop, RedrawsOnlyWhenThePageMoves) {
    const ScrollRun& r = GetParam();
    fillEntries(r.entries);
    showFirstPage();
    // kScriptRanOut means the loop still wanted a key after the last one, so no scroll key made it
    // return or end the program.
    ASSERT_EQ(runKeys(r.keys), kScriptRanOut);
    EXPECT_EQ(state().view.topRow, r.topRow);
    EXPECT_EQ(memory::clearCount(), r.clears);
}

const Key kUp = ext(scanUp), kDown = ext(scanDown), kPgUp = ext(scanPgUp), kPgDn = ext(scanPgDn),
          kHome = ext(scanHome), kEnd = ext(scanEnd);

// With 1200 entries a column has 200 rows, so the last top row is 200 - 23 + 1 = 178. In the
// second run PgDn goes to 24 and End to 178, then three keys change nothing: 1 + 2 = 3 clears. In
// the third the top row goes 178, 155, 1 and the second Home is idle: 4 clears. 138 entries fit
// one page, so no key redraws.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollingInTheLoop,
    ::testing::Values(ScrollRun{1200, {kUp, kPgUp, kHome}, 1, 1},
                      ScrollRun{1200, {kPgDn, kEnd, kEnd, kDown, kPgDn}, 178, 3},
                      ScrollRun{1200, {kEnd, kPgUp, kHome, kHome}, 1, 4},
                      ScrollRun{139, {kDown, kPgDn, kEnd, kUp, kUp, kPgUp}, 1, 3},
                      ScrollRun{138, {kUp, kDown, kPgUp, kPgDn, kHome, kEnd}, 1, 1}));

// The prompt takes 9 columns, so the line starts in column 10; "dir" leaves the cursor in 13 and
// Left moves it to 12. 300 entries make 50 rows a column, and PgDn moves the top row from 1 to 24,
// which puts entry 24 at the top left.
TEST_F(KeyLoop, ARedrawKeepsTheLineBeingTypedAndItsCursor) {
    fillEntries(300);
    showFirstPage();
    ASSERT_EQ(runKeys(typed("dir") + std::vector<Key>{ext(scanLeft), kPgDn}), kScriptRanOut);
    EXPECT_EQ(memory::rowTrimmed(24), "C:\\WORK> dir");
    EXPECT_EQ(memory::cursor().column, 12);
    EXPECT_EQ(cells(1, 1, 12), entryName(24));
}

TEST_F(KeyLoop, StartsEachListingWithAnEmptyLineAtTheStartOfTheCommandRow) {
    showFirstPage();
    // Set after the page is drawn, so only the loop's own start can empty the text and bring the
    // cursor back from column 40.
    state().line.text = text("left over");
    state().line.cursorColumn = 40;
    ASSERT_EQ(runKeys({}), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), "");
    EXPECT_EQ(memory::cursor().row, 3);
    EXPECT_EQ(memory::cursor().column, 10);
}

// `name` also becomes the test's name, so it must be unique and made of letters, digits or
// underscores. `shown` is the line's text once all keys are handled.
struct Cancel {
    const char* name;
    std::vector<Key> keys;
    std::string shown;
};

void PrintTo(const Cancel& c, std::ostream* out) {
    *out << c.name;
}

class RecallInTheLoop : public KeyLoop, public ::testing::WithParamInterface<Cancel> {};

// With "A" and "B" entered: a second recall key moves on only when nothing
// came between.
TEST_P(RecallInTheLoop, AnyOtherKeyStartsTheRecallAfresh) {
    const Cancel& c = GetParam();
    recordLine(state().history, text("A"));
    recordLine(state().history, text("B"));
    showFirstPage();
    ASSERT_EQ(runKeys(c.keys), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), c.shown);
}

// "B" was recorded last, so the first Alt-U shows "B" and a second one "A". Alt-J after Alt-U also
// gives "A": going forward from the newest line wraps round to the oldest. In the other cases the
// key in between, even one that does nothing, makes the second Alt-U start at "B" again.
INSTANTIATE_TEST_SUITE_P(
    Keys, RecallInTheLoop,
    ::testing::Values(Cancel{"BackTwice", {kAltU, kAltU}, "A"},
                      Cancel{"BackThenForward", {kAltU, kAltJ}, "A"},
                      Cancel{"IgnoredFunctionKey", {kAltU, ext(59), kAltU}, "B"},
                      Cancel{"IgnoredCharacter", {kAltU, ch('|'), kAltU}, "B"},
                      Cancel{"CursorKey", {kAltU, ext(scanLeft), kAltU}, "B"},
                      Cancel{"ScrollKeyThatDoesNotMove", {kAltU, kHome, kAltU}, "B"},
                      // Edits to a recalled line are dropped by the next recall.
                      Cancel{"EditThenRecall", {kAltU, ch('x'), kAltU}, "B"}),
    [](const ::testing::TestParamInfo<Cancel>& info) { return std::string(info.param.name); });

TEST_F(KeyLoop, EnterRecordsTheLineAndReturnsTheOutcomeOfACommand) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed("dir") + std::vector<Key>{kEnter, ch('x')}), kLeftKeyLoop);
    EXPECT_EQ(outcome_, relistSameSpecs);
    EXPECT_EQ(memory::commandsRun(), std::vector<std::string>{"dir"});
    // The first recorded line is at index 1, not 0.
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(str(state().history.entries[1]), "dir");
    EXPECT_EQ(state().line.cursorColumn, 10);
    // The 'x' queued behind Enter is gone when the loop returns, so keys typed ahead do not reach
    // the next listing's line.
    EXPECT_EQ(memory::pendingKeys(), 0u);
}

TEST_F(KeyLoop, EnterOnARelistReturnsTheNewSpecsOutcome) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed("vesk *.c") + std::vector<Key>{kEnter}), kLeftKeyLoop);
    EXPECT_EQ(outcome_, relistNewSpecs);
    EXPECT_EQ(str(state().specText), "*.c");
}

// The refused line is still recorded in the history but causes no redraw, so the clear count stays
// 1. The 'x' lands before ">000" because the cursor went back to column 10.
TEST_F(KeyLoop, ARefusedRecolourGoesOnEditingFromTheFirstCharacter) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed(">000") + std::vector<Key>{kEnter} + typed("x")), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), "x>000");
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK> x>000");
    EXPECT_EQ(memory::clearCount(), 1);
    EXPECT_EQ(str(state().history.entries[1]), ">000");
}

TEST_F(KeyLoop, ACarriedOutRecolourRedrawsWithAnEmptyLine) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed(">014") + std::vector<Key>{kEnter} + typed("v")), kScriptRanOut);
    EXPECT_EQ(memory::clearCount(), 2);
    // Entry 1 was filled with colour 1 % 15 + 1 = 2, so 14 can only come from the command.
    EXPECT_EQ(memory::cellAttribute(1, 1), 14);
    EXPECT_EQ(str(state().line.text), "v");
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK> v");
}

// Console output with the cursor past column 80 goes on at the start of
// the next row, as on the PC: nothing typed there is lost from the screen.
TEST_F(KeyLoop, TextTypedWithTheCursorPastColumn80ShowsOnTheNextRow) {
    showFirstPage();
    const std::string line = ">0" + std::string(69, 'z'); // ends in column 80
    // The 9 prompt columns and 71 characters fill row 3 exactly. 'K' is appended, which shows that
    // the recall leaves the cursor behind the last character, in column 81.
    ASSERT_EQ(runKeys(typed(line) + std::vector<Key>{kEnter, ch(27), kAltU} + typed("K")),
              kScriptRanOut);
    EXPECT_EQ(str(state().line.text), line + "K");
    EXPECT_EQ(memory::rowText(3), "C:\\WORK> " + line);
    EXPECT_EQ(memory::rowTrimmed(4), "K");
}

TEST_F(KeyLoop, APromptFillingTheRowLeavesTheLineVisibleOnTheNextRow) {
    setPrompt(std::string(78, 'P') + "> ", 0); // the line starts in column 81
    showFirstPage();
    ASSERT_EQ(runKeys(typed("d")), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), "d");
    EXPECT_EQ(memory::rowTrimmed(4), "d");
}

TEST_F(KeyLoop, EmptyPollsArePassedOver) {
    showFirstPage();
    ASSERT_EQ(runKeys({{keyNone, 0}, ch('a'), {keyNone, 0}, {keyNone, 0}, ch('b')}), kScriptRanOut);
    EXPECT_EQ(str(state().line.text), "ab");
}

TEST_F(KeyLoop, EnteringAnEmptyLineEndsTheProgram) {
    showFirstPage();
    // The result 0 is the program's exit code: the loop does not return here, so outcome_ is not
    // set.
    ASSERT_EQ(runKeys({kEnter}), 0);
    EXPECT_NE(memory::consoleOutput().find("\r\n     "), std::string::npos);
}

TEST_F(KeyLoop, AKeyboardThatIsGoneEndsTheProgramThroughItsExitPath) {
    showFirstPage();
    ASSERT_EQ(runKeys(typed("di") + std::vector<Key>{{keyInputEnded, 0}}), 0);
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK> di");
    // Only the indent and the presence of some text are checked, so the wording of the closing
    // output may change without breaking this test.
    EXPECT_EQ(memory::rowText(4).substr(0, 5), "     ");
    EXPECT_NE(memory::rowTrimmed(4), "");
}

TEST_F(KeyLoop, AwaitKeyGivesTheFirstKeyThatCame) {
    // One call skips both empty polls, takes the function key and leaves 'a' queued for the next
    // call.
    memory::pushKeys({{keyNone, 0}, {keyNone, 0}, ext(59), ch('a')});
    KeyEvent key = awaitKey();
    EXPECT_EQ(key.kind, keyExtended);
    EXPECT_EQ(key.code, 59);
    EXPECT_EQ(memory::pendingKeys(), 1u);
}

} // namespace
} // namespace ui_test
