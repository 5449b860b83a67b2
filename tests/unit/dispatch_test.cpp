// What an entered line does, given straight to the dispatcher.
#include "lister_ui_fixture.h"

#include <cctype>

namespace ui_test {
namespace {

using test_support::kPause;

// Runs one line through dispatchLine under the scripted keyboard and keeps two results: how the
// run stopped, which dispatch returns, and the dispatcher's answer in outcome_. The assignment
// happens only if dispatchLine returns, so a test has to assert kLeftKeyLoop before it trusts
// outcome_.
class Dispatch : public ListerScreen {
  protected:
    // A line as the key loop hands it over: still in the command line.
    int dispatch(const std::string& line) {
        // The refusal cases check that the line is still there afterwards, so the state must hold
        // it as well as the argument.
        state().line.text = text(line);
        return stopOf(memory::runScripted([&] { outcome_ = dispatchLine(state(), text(line)); }));
    }
};

// ---- The recolour command

const char* const kNames[] = {"COMMAND .COM", "NOTES   .TXT", "README  .TXT", "TXTFILE .DOC",
                              "SETUP   .EXE"};

// One expected colour for each entry of kNames, in that order; an entry that does not hold the
// pattern keeps its 7.
struct Recolour {
    std::string line;
    std::vector<int> colours; // empty: refused, nothing changes
};

// GoogleTest finds this by argument-dependent lookup and prints the entered line for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const Recolour& r, std::ostream* out) {
    *out << '"' << r.line << '"';
}

class RecolourCommand : public Dispatch, public ::testing::WithParamInterface<Recolour> {
  protected:
    // Every entry starts in colour 7, so any other value afterwards comes from the command. The
    // page drawn here is the first screen clear, which the counts in the test include.
    void SetUp() override {
        Dispatch::SetUp();
        EntryTable& table = state().entryTable;
        table.entryCount = 5;
        for (int i = 0; i < 5; ++i) {
            table.entries[i].displayText = textCopy<kDisplayTextLength>(text(kNames[i]));
            table.entries[i].colour = 7;
        }
        showFirstPage();
    }
};

// A refused line and an accepted one both answer keepEditing, so the outcome cannot tell them
// apart. The colours, the line and the number of screen clears do.
TEST_P(RecolourCommand, ColoursTheEntriesHoldingThePattern) {
    const Recolour& r = GetParam();
    ASSERT_EQ(dispatch(r.line), kLeftKeyLoop);
    EXPECT_EQ(outcome_, keepEditing);
    EXPECT_EQ(state().view.topRow, 1);
    std::vector<int> colours;
    for (int i = 0; i < 5; ++i)
        colours.push_back(state().entryTable.entries[i].colour);
    // An accepted line whose pattern matches nothing does not come here: it lists five 7s, and its
    // line is still emptied and its page redrawn.
    if (r.colours.empty()) {
        EXPECT_EQ(colours, std::vector<int>(5, 7));
        EXPECT_EQ(str(state().line.text), r.line);
        EXPECT_EQ(memory::clearCount(), 1);
        EXPECT_EQ(memory::consoleOutput(), "C:\\WORK> "); // nothing printed since the page
        return;
    }
    EXPECT_EQ(colours, r.colours);
    // The line is emptied and the page redrawn in the new colours.
    EXPECT_EQ(str(state().line.text), "");
    // One clear from the page SetUp drew and one from the redraw.
    EXPECT_EQ(memory::clearCount(), 2);
    // A display text is 12 characters wide and one column separates it from the next, so entries
    // start 13 columns apart and all five share row 1.
    const int16_t firstColumns[] = {1, 14, 27, 40, 53};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(memory::cellAttribute(1, firstColumns[i]), r.colours[i]);
    EXPECT_EQ(memory::rowTrimmed(3), "C:\\WORK>");
}

// The value is read after the ">" and must lie in 1 to 255; the pattern starts at the sixth
// character, whatever the fifth is. ">014 .TXT" gives 14 and ".TXT", while ">14 .TXT" gives 14 and
// "TXT", which also matches TXTFILE .DOC. With no pattern every entry is coloured, and "&H"
// introduces a hexadecimal value, so &HE is 14 too.
INSTANTIATE_TEST_SUITE_P(
    Lines, RecolourCommand,
    ::testing::Values(
        Recolour{">014 .TXT", {7, 14, 14, 7, 7}},
        // The blank ends the digits; the point is the skipped fifth character.
        Recolour{">14 .TXT", {7, 14, 14, 14, 7}}, Recolour{">014", {14, 14, 14, 14, 14}},
        Recolour{">014 ", {14, 14, 14, 14, 14}}, Recolour{"> 14 .TXT", {7, 14, 14, 7, 7}},
        Recolour{">&HE .TXT", {7, 14, 14, 7, 7}}, Recolour{">014 .txt", {7, 14, 14, 7, 7}},
        Recolour{">255 SETUP", {7, 7, 7, 7, 255}}, Recolour{">1   COM", {1, 7, 7, 7, 7}},
        Recolour{">014 XYZ", {7, 7, 7, 7, 7}},
        // Refused values.
        Recolour{">000 .TXT", {}}, Recolour{">256 .TXT", {}}, Recolour{">-12 .TXT", {}},
        Recolour{">abc .TXT", {}}, Recolour{">", {}}, Recolour{">0", {}}));

TEST_F(Dispatch, ARecolourMatchesLettersInEitherCaseAndKeepsTheTexts) {
    // The last name has the byte 0x84 where the pattern has an "o", so it must not match; the
    // escape ends at the "t", which is no hexadecimal digit.
    const char* const names[] = {"notes   .txt", "NOTES   .TXT", "Main    .Cpp", "n\x84tes  .txt"};
    EntryTable& table = state().entryTable;
    table.entryCount = 4;
    for (int i = 0; i < 4; ++i)
        table.entries[i] = {textCopy<kDisplayTextLength>(text(names[i])), kLightGrey};
    showFirstPage();
    dispatch(">014 NoTeS");
    std::vector<int> colours;
    for (int i = 0; i < 4; ++i) {
        colours.push_back(table.entries[i].colour);
        // Case is ignored for the comparison alone: the stored text must not come back folded to
        // capitals.
        EXPECT_EQ(str(table.entries[i].displayText), names[i]);
    }
    EXPECT_EQ(colours, (std::vector<int>{14, 14, 7, 7}));
    EXPECT_EQ(cells(1, 1, 12), "notes   .txt");
}

// The placeholder shown for an empty listing is coloured like any entry when the command has no
// pattern.
TEST_F(Dispatch, ARecolourOfTheLoneNoFilesEntry) {
    EntryTable& table = state().entryTable;
    table.entries[0].displayText = textCopy<kDisplayTextLength>(text("No Files."));
    table.entries[0].colour = 0x1E;
    showFirstPage();
    dispatch(">014");
    EXPECT_EQ(table.entries[0].colour, 14);
    EXPECT_EQ(memory::cellAttribute(1, 1), 14);
}

// The dispatcher is called without the key loop, so the test scrolls and draws the second page
// itself before it enters the command.
TEST_F(Dispatch, ARecolourRedrawsThePageThatWasShowing) {
    fillEntries(1200);
    showFirstPage();
    scrollListing(state().view, scanPgDn);
    drawListingPage(state().view, state().entryTable, state().prompt, state().line);
    dispatch(">014 E0030");
    // With listing row 24 at the top, screen row 7 shows listing row 24 + 7 - 1 = 30, whose first
    // column holds entry 30.
    EXPECT_EQ(state().view.topRow, 24);
    EXPECT_EQ(cells(7, 1, 12), entryName(30));
    EXPECT_EQ(memory::cellAttribute(7, 1), 14);
    EXPECT_EQ(memory::cellCharacter(1, 79), 24);
    // Index 1029 is entry 1030, whose name also ends in 030; it keeps its colour because the
    // pattern includes the leading digit.
    EXPECT_EQ(state().entryTable.entries[1029].colour, entryColour(1030));
}

// ---- Commands and the step after them

// The command starts in C:\WORK; `movesTo` is where it leaves the directory
// ("" it stays), `status` its exit status.
struct Command {
    // The text before the drive letter counts too: a rebuilt prompt keeps it, as the LABEL case
    // shows.
    std::string prompt; // as captured
    std::string line;
    std::string commandRun;
    std::string movesTo;
    uint8_t status;
    std::string promptAfter;
    bool pause;
};

void PrintTo(const Command& c, std::ostream* out) {
    *out << '"' << c.line << "\" at \"" << c.prompt << "\" to \"" << c.movesTo << "\" status "
         << int(c.status);
}

class AfterCommand : public Dispatch, public ::testing::WithParamInterface<Command> {};

// In the tables below the pause is left out only where three things hold together: the prompt has
// a drive letter, the line is a cd or a bare drive such as "D:", and the status is 0. Rebuilding
// the prompt is decided apart from that, by whether the directory differs afterwards, so "cd sub;
// false" both rebuilds and pauses.
TEST_P(AfterCommand, RebuildsThePromptWhereTheDirectoryChangedAndPausesUnlessACdWorked) {
    const Command& c = GetParam();
    state().prompt = CapturedPrompt{};
    state().prompt.promptText = text(c.prompt);
    // The index of the colon counted from 0 equals the position of the letter before it counted
    // from 1: in "C:\WORK> " both are 1. A prompt without a capital drive letter gets 0, which
    // stands for none.
    std::size_t colon = c.prompt.find(":\\");
    bool drive = colon != std::string::npos && colon > 0 && std::isupper(c.prompt[colon - 1]);
    state().prompt.drivePosition = drive ? static_cast<int16_t>(colon) : 0;
    memory::setCurrentDirectory("C:\\WORK");
    memory::setCommandStatus(c.status);
    showFirstPage();
    std::string drawn = memory::consoleOutput();
    std::string printedBeforeCommand = "?";
    // Runs in place of the real command, so it can record what was printed before the command
    // started and then leave the directory where the case wants it.
    memory::onRunCommand([&](const std::string&) {
        printedBeforeCommand = memory::consoleOutput().substr(drawn.size());
        // "?" makes reading the current directory fail, as after the directory has been removed.
        if (c.movesTo == "?")
            memory::failCurrentDirectory(true);
        else if (!c.movesTo.empty())
            memory::setCurrentDirectory(c.movesTo);
    });
    // Two keys are queued so that the number left tells whether a pause took one, and that it took
    // no more than one.
    memory::pushKeys({ch('k'), ch('z')});

    ASSERT_EQ(dispatch(c.line), kLeftKeyLoop);
    EXPECT_EQ(outcome_, relistSameSpecs);
    EXPECT_EQ(memory::commandsRun(), std::vector<std::string>{c.commandRun});
    EXPECT_EQ(printedBeforeCommand, "\r\n");
    EXPECT_EQ(str(state().prompt.promptText), c.promptAfter);
    std::string after = memory::consoleOutput().substr(drawn.size());
    if (c.pause) {
        EXPECT_EQ(after, std::string("\r\n") + kPause);
        EXPECT_EQ(memory::pendingKeys(), 1u); // one key, whichever, ends the pause
    } else {
        EXPECT_EQ(after, "\r\n");
        EXPECT_EQ(memory::pendingKeys(), 2u);
    }
}

const char* const kDrive = "C:\\WORK> ";
const char* const kSub = "C:\\WORK\\SUB> ";

// The directory reads the same afterwards or cannot be read, so each prompt must come out
// unchanged. "shell" alone runs an empty command, but with a blank after it the line is passed on
// as typed. Likewise "D: " and "D:\" are not bare drives and pause even with status 0.
INSTANTIATE_TEST_SUITE_P(
    DirectoryStays, AfterCommand,
    ::testing::Values(Command{kDrive, "shell", "", "", 0, kDrive, true},
                      // The keywords take either letter case.
                      Command{kDrive, "SHELL", "", "", 0, kDrive, true},
                      Command{kDrive, "sHeLl", "", "", 0, kDrive, true},
                      Command{kDrive, "shell ", "shell ", "", 0, kDrive, true},
                      Command{kDrive, "dir", "dir", "", 0, kDrive, true},
                      Command{kDrive, "dir", "dir", "", 1, kDrive, true},
                      Command{kDrive, "   ", "   ", "", 0, kDrive, true},
                      Command{kDrive, "cd", "cd", "", 0, kDrive, false},
                      Command{kDrive, "CD sub", "CD sub", "", 0, kDrive, false},
                      Command{kDrive, "cD", "cD", "", 0, kDrive, false},
                      Command{kDrive, "Cx", "Cx", "", 0, kDrive, true},
                      Command{kDrive, "D: ", "D: ", "", 0, kDrive, true},
                      Command{kDrive, "D:\\", "D:\\", "", 0, kDrive, true},
                      // A directory line that failed: the message stays readable.
                      Command{kDrive, "cd /nonexistent", "cd /nonexistent", "", 1, kDrive, true},
                      Command{kDrive, "D:", "D:", "", 2, kDrive, true},
                      Command{"work> ", "cd sub", "cd sub", "", 0, "work> ", true},
                      // Removed under vesk: the prompt goes on naming it.
                      Command{kDrive, "cd .", "cd .", "?", 0, kDrive, false},
                      Command{kDrive, "rmdir ../WORK", "rmdir ../WORK", "?", 0, kDrive, true},
                      Command{"work> ", "rmdir ../WORK", "rmdir ../WORK", "?", 0, "work> ", true},
                      Command{"> ", "cd sub", "cd sub", "", 1, "> ", true}));

// The rebuilt prompt is the old text up to the drive letter, then the new directory and "> ". A
// lower-case letter, as in "c:\work> ", does not count as a drive, so that prompt is replaced by
// the default one.
INSTANTIATE_TEST_SUITE_P(
    DirectoryChanges, AfterCommand,
    ::testing::Values(
        Command{kDrive, "cd sub", "cd sub", "C:\\WORK\\SUB", 0, kSub, false},
        Command{kDrive, "cd..", "cd..", "C:\\", 0, "C:\\> ", false},
        Command{kDrive, "D:", "D:", "D:\\", 0, "D:\\> ", false},
        Command{kDrive, "a:", "a:", "A:\\", 0, "A:\\> ", false},
        // Any other line that leaves another directory rebuilds
        // the prompt too, and still pauses.
        Command{kDrive, "pushd sub", "pushd sub", "C:\\WORK\\SUB", 0, kSub, true},
        Command{kDrive, "true && cd sub", "true && cd sub", "C:\\WORK\\SUB", 0, kSub, true},
        Command{kDrive, "CD sub", "CD sub", "C:\\WORK\\SUB", 0, kSub, false},
        Command{kDrive, "shell", "", "C:\\WORK\\SUB", 0, kSub, true},
        Command{kDrive, "cd sub; false", "cd sub; false", "C:\\WORK\\SUB", 1, kSub, true},
        Command{"LABEL C:\\WORK> ", "cd sub", "cd sub", "C:\\WORK\\SUB", 0, "LABEL C:\\WORK\\SUB> ",
                false},
        // A prompt without a drive letter cannot be rebuilt; the
        // default one of the new directory takes its place.
        Command{"ann@host ~/src> ", "cd sub", "cd sub", "C:\\WORK\\SUB", 0, kSub, true},
        Command{"c:\\work> ", "shell", "", "C:\\WORK\\SUB", 0, kSub, true},
        Command{"> ", "pushd sub", "pushd sub", "C:\\WORK\\SUB", 0, kSub, true}));

// Empty polls must not end the pause, while an extended key must end it just as a character does.
// One key left over means the two empty polls and the key itself were taken.
TEST_F(Dispatch, APauseWaitsThroughEmptyPollsForAnyKey) {
    for (Key last : {ch(13), ch(' '), ext(scanDown), ext(59)}) {
        // Clears the keys and output of the round before, which would otherwise upset the count.
        memory::reset(25);
        memory::pushKeys({{keyNone, 0}, {keyNone, 0}, last, ch('n')});
        ASSERT_EQ(dispatch("dir"), kLeftKeyLoop);
        EXPECT_EQ(memory::pendingKeys(), 1u);
    }
}

// The result is 0 and not kLeftKeyLoop: the program ended inside the pause, after the command had
// already run.
TEST_F(Dispatch, AKeyboardGoneDuringThePauseEndsTheProgram) {
    memory::pushKeys({{keyInputEnded, 0}});
    EXPECT_EQ(dispatch("dir"), 0);
    EXPECT_EQ(memory::commandsRun(), std::vector<std::string>{"dir"});
}

TEST_F(Dispatch, AnEmptyLineEndsTheProgramWithOneLineEndBeforeTheBanner) {
    showFirstPage();
    std::string drawn = memory::consoleOutput();
    EXPECT_EQ(dispatch(""), 0);
    // Seven characters are one line end and the first five blanks of the banner; a second line end
    // would take the place of blanks here.
    EXPECT_EQ(memory::consoleOutput().substr(drawn.size(), 7), "\r\n     ");
    EXPECT_TRUE(memory::commandsRun().empty());
}

// ---- The re-list command

struct Relist {
    std::string line;
    std::string specText;
};

void PrintTo(const Relist& r, std::ostream* out) {
    *out << '"' << r.line << '"';
}

class RelistCommand : public Dispatch, public ::testing::WithParamInterface<Relist> {};

// The old specs are set first, so a case that expects an empty text proves they were replaced and
// not merely left unset.
TEST_P(RelistCommand, TakesTheSpecsAfterTheKeyword) {
    const Relist& r = GetParam();
    state().specText = text("OLD");
    memory::pushKeys({ch('k')});
    ASSERT_EQ(dispatch(r.line), kLeftKeyLoop);
    EXPECT_EQ(outcome_, relistNewSpecs);
    EXPECT_EQ(str(state().specText), r.specText);
    EXPECT_TRUE(memory::commandsRun().empty());
    EXPECT_EQ(memory::consoleOutput(), "\r\n"); // no pause
    EXPECT_EQ(memory::pendingKeys(), 1u);
}

// The keyword alone means "*.*". Otherwise the character after it is skipped whatever it is, so
// "VESK*.TXT" loses its star and "VESKx" leaves nothing. Leading blanks are dropped too, but
// trailing ones stay, and "VESK " gives an empty text, not the default.
INSTANTIATE_TEST_SUITE_P(Lines, RelistCommand,
                         ::testing::Values(Relist{"VESK", "*.*"}, Relist{"vesk", "*.*"},
                                           Relist{"VeSk", "*.*"},
                                           Relist{"VESK *.TXT B:*.EXE", "*.TXT B:*.EXE"},
                                           Relist{"VESK    *.TXT", "*.TXT"},
                                           Relist{"VESK*.TXT", ".TXT"}, Relist{"VESKx", ""},
                                           Relist{"vesk *.c ", "*.c "}, Relist{"VESK ", ""}));

// The keyword must be the first four characters, so a leading blank or a different fourth letter
// makes the line an ordinary command. Such a command pauses, and the queued key is there to end
// that pause.
TEST_F(Dispatch, LinesThatOnlyLookLikeTheKeywordAreCommands) {
    for (const char* line : {"VES", " VESK", "VEST *.*"}) {
        memory::reset(25);
        memory::pushKeys({ch('k')});
        ASSERT_EQ(dispatch(line), kLeftKeyLoop);
        EXPECT_EQ(outcome_, relistSameSpecs);
        EXPECT_EQ(memory::commandsRun(), std::vector<std::string>{line});
    }
}

} // namespace
} // namespace ui_test
