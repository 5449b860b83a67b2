#include "lister/driver.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::kPause;
using test_support::str;

constexpr int kScriptRanOut = -1;
constexpr uint8_t kEnter = 13;

// vesk started at "C:\WORK>" in a temporary directory, run in-process.
class Driver : public test_support::InTemporaryDirectory {
  protected:
    void SetUp() override {
        InTemporaryDirectory::SetUp();
        restart();
    }

    // A fresh start screen and run state; the files stay.
    void restart() {
        memory::reset(25);
        memory::setRow(24, "C:\\WORK>vesk", 0x1E);
        memory::setCursor(25, 1);
        state_ = std::make_unique<RunState>();
    }

    // The exit code, or kScriptRanOut when the program wanted more keys.
    int run() {
        return memory::runScripted([&] { runProgram(*state_); }).exitCode;
    }

    void makeFiles(int count, const char* format) {
        for (int n = 1; n <= count; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, format, n);
            makeFile(name);
        }
    }

    // The screen row that holds the command row, 0 when there is none.
    int16_t rowStarting(const std::string& start) {
        for (int16_t row = 1; row <= 25; ++row)
            if (memory::rowText(row).rfind(start, 0) == 0)
                return row;
        return 0;
    }

    std::unique_ptr<RunState> state_;
};

TEST_F(Driver, StartsWithTheCommandTailAndTheCapturedPrompt) {
    makeFile("B.TXT");
    makeFile("A.COM");
    makeFile("README");
    makeFile("BIN.EXE");
    makeDirectory("SUB");
    const struct {
        const char* tail;
        const char* specText;
        const char* firstRow;
    } cases[] = {
        {"", "", "A       .COM B       .TXT BIN     .EXE README"},
        {"  \t *.txt", "*.txt", "B       .TXT"}, // blanks before the first spec go
        {" B*.* readme", "B*.* readme", "B       .TXT BIN     .EXE README"},
    };
    for (const auto& c : cases) {
        restart();
        memory::setCommandTail(c.tail);
        memory::pushCharacter(kEnter); // an empty line leaves
        EXPECT_EQ(run(), 0) << c.tail;
        EXPECT_EQ(str(state_->specText), c.specText) << c.tail;
        EXPECT_EQ(memory::rowTrimmed(1), c.firstRow) << c.tail;
        // The prompt was read before the first clear of the screen.
        EXPECT_EQ(memory::rowText(3).substr(0, 9), "C:\\WORK> ") << c.tail;
        EXPECT_TRUE(state_->line.insertMode);
        EXPECT_TRUE(memory::cursorVisible());
    }
    EXPECT_EQ(memory::cellAttribute(1, 14), 13); // BIN.EXE in its type's colour
}

TEST_F(Driver, TheRulesComeFromTheOwnImage) {
    makeFile("NOTES.TXT");
    std::vector<uint8_t> image(kImageSize);
    buildDefaultImage(image.data());
    image[colourPosition(7) - 1] = 0x4E; // .TXT
    memory::setOwnImage(image);
    memory::pushCharacter(kEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(memory::cellAttribute(1, 1), 0x4E);
}

TEST_F(Driver, NothingFoundShowsNoFilesInThePromptsAttribute) {
    memory::pushCharacter(kEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(memory::rowTrimmed(1), "No Files.");
    EXPECT_EQ(memory::cellAttribute(1, 1), 0x1E);
}

// The exit path: a line end and two banner lines right below the command
// row, the listing left on the screen, exit code 0.
TEST_F(Driver, LeavesWithTheBannerBelowTheCommandRow) {
    // A short listing, and one whose command row is row 24: the banner
    // lines then scroll the screen up by two rows.
    const struct {
        int files;
        int16_t commandRow;
    } cases[] = {{3, 3}, {200, 22}};
    for (const auto& [files, expectedRow] : cases) {
        restart();
        makeFiles(files, "F%04d.DAT");
        memory::pushText("x");
        memory::pushCharacter(27); // Esc: the line is empty again
        memory::pushCharacter(kEnter);
        EXPECT_EQ(run(), 0) << files;
        int16_t commandRow = rowStarting("C:\\WORK> ");
        ASSERT_EQ(commandRow, expectedRow) << files;
        EXPECT_EQ(memory::rowTrimmed(commandRow), "C:\\WORK>") << files;
        std::string banner1 = memory::rowText(static_cast<int16_t>(commandRow + 1));
        std::string banner2 = memory::rowText(static_cast<int16_t>(commandRow + 2));
        EXPECT_EQ(banner1.substr(0, 10), "     vesk ") << files;
        EXPECT_EQ(banner2.substr(0, 5), "     ") << files;
        EXPECT_NE(banner2[5], ' ') << files;
        EXPECT_EQ(memory::cursor().row, commandRow + 3) << files;
        EXPECT_EQ(memory::cursor().column, 1) << files;
        EXPECT_EQ(memory::rowTrimmed(static_cast<int16_t>(commandRow + 3)), "")
            << files << ": the row scrolled in is blank";
        EXPECT_EQ(memory::rowText(static_cast<int16_t>(commandRow - 1)).substr(0, 8),
                  files == 3 ? "        " : "F0023   ")
            << files;
    }
}

// After a command the listing is read again from the start: the texts of the
// old listing are gone, the line is empty, the same specs are used.
TEST_F(Driver, AListingOfSevenAfterOneOfFifty) {
    makeFiles(50, "F%02d.TXT");
    memory::onRunCommand([this](const std::string&) {
        for (int n = 8; n <= 50; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "F%02d.TXT", n);
            std::filesystem::remove(root() / name);
        }
    });
    memory::pushText("del f*.txt");
    memory::pushCharacter(kEnter);
    memory::pushText(" "); // any key ends the pause
    memory::pushCharacter(kEnter);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(memory::commandsRun().size(), 1u);

    EXPECT_EQ(state_->entryTable.entryCount, 7);
    EXPECT_EQ(memory::rowTrimmed(1), "F01     .TXT F03     .TXT F05     .TXT F07     .TXT");
    EXPECT_EQ(memory::rowTrimmed(2), "F02     .TXT F04     .TXT F06     .TXT");
    EXPECT_EQ(memory::rowTrimmed(4), "C:\\WORK>");
    for (int16_t k = 7; k < kMaxEntries; ++k)
        EXPECT_TRUE(state_->entryTable.entries[k].displayText.empty()) << k + 1;
    EXPECT_TRUE(state_->line.text.empty());
}

// Each listing opens on its first page in the rules' colours, with an empty
// line after the (rebuilt) prompt; insert mode and the history carry over.
TEST_F(Driver, AfterACommandTheListingStartsAfreshButInsertModeAndHistoryStay) {
    makeFiles(200, "F%04d.TXT"); // 34 rows: PgDn moves the page
    memory::onRunCommand([](const std::string&) { memory::setCurrentDirectory("C:\\WORK\\SUB"); });
    memory::pushExtended(scanPgDn);
    memory::pushExtended(scanIns);
    memory::pushText(">001"); // every entry in colour 1, on the page showing
    memory::pushCharacter(kEnter);
    memory::pushText("cd sub");
    memory::pushCharacter(kEnter);
    ASSERT_EQ(run(), kScriptRanOut);

    ASSERT_EQ(memory::commandsRun(), std::vector<std::string>{"cd sub"});
    EXPECT_EQ(state_->view.topRow, 1);
    EXPECT_EQ(memory::rowText(1).substr(0, 12), "F0001   .TXT");
    EXPECT_EQ(memory::cellCharacter(1, 79), ' '); // no upward mark
    for (int16_t k = 0; k < state_->entryTable.entryCount; ++k)
        ASSERT_EQ(state_->entryTable.entries[k].colour, 10) << k + 1;
    EXPECT_EQ(memory::cellAttribute(1, 1), 10);
    // The rebuilt prompt is longer, so the line starts further right.
    EXPECT_EQ(memory::rowTrimmed(24), "C:\\WORK\\SUB>");
    EXPECT_EQ(memory::cursor().row, 24);
    EXPECT_EQ(memory::cursor().column, 14);
    EXPECT_EQ(state_->line.cursorColumn, 14);
    EXPECT_FALSE(state_->line.insertMode);
    ASSERT_EQ(state_->history.count, 2);
    EXPECT_EQ(str(state_->history.entries[1]), ">001");
    EXPECT_EQ(str(state_->history.entries[2]), "cd sub");
}

// A re-list command replaces the specs for every later listing, also those
// after ordinary commands.
TEST_F(Driver, NewSpecsLastUntilTheNextRelist) {
    makeFile("A.TXT");
    makeFile("B.COM");
    memory::setCommandTail("*.TXT");
    memory::pushText("vesk *.COM");
    memory::pushCharacter(kEnter);
    memory::pushText("echo");
    memory::pushCharacter(kEnter);
    memory::pushText(" ");
    memory::pushCharacter(kEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(memory::commandsRun(), std::vector<std::string>{"echo"});
    EXPECT_EQ(memory::rowTrimmed(1), "B       .COM");
    EXPECT_EQ(str(state_->specList.specs[0]), "*.COM");
}

// The first page clears the screen: specs left out are told before it,
// with the pause that follows a command.
TEST_F(Driver, SpecsLeftOutAreToldBeforeTheFirstPage) {
    for (int n = 1; n <= 25; ++n)
        makeFile("F" + std::to_string(n) + ".TXT");
    std::string tail;
    for (int n = 1; n <= 22; ++n)
        tail += (n > 1 ? " " : "") + ("F" + std::to_string(n) + ".TXT");
    const struct {
        std::string tail;
        int16_t argumentsLeftOut;
        std::string message; // "" when none
    } cases[] = {
        {tail, 0, "Only 20 of the 22 file specifications are listed."},
        // Arguments that did not even fit in the tail count too.
        {"F1.TXT F2.TXT", 40, "Only 2 of the 42 file specifications are listed."},
        {"F1.TXT F2.TXT", 0, ""},
        // None fitted (one long path): the listing is of "*.*", no spec of theirs.
        {"", 1, "Only 0 of the 1 file specifications are listed."},
    };
    for (const auto& c : cases) {
        restart();
        memory::setCommandTail(c.tail);
        memory::setArgumentsLeftOut(c.argumentsLeftOut);
        memory::pushCharacter('x'); // ends the pause; typed into the line otherwise
        memory::pushExtended(0x01); // an extended key no one acts on
        EXPECT_EQ(run(), kScriptRanOut) << c.tail;
        std::string console = memory::consoleOutput();
        if (c.message.empty()) {
            EXPECT_EQ(console.find("Only"), std::string::npos);
            EXPECT_EQ(str(state_->line.text), "x");
            continue;
        }
        EXPECT_EQ(console.rfind(c.message + "\r\n" + kPause, 0), 0u) << console;
        EXPECT_EQ(str(state_->line.text), "");
        EXPECT_EQ(memory::clearCount(), 1);
    }
}

TEST_F(Driver, ARelistWithMoreThanTwentySpecsTellsTheSame) {
    makeFile("A");
    std::string line = "vesk";
    for (int n = 1; n <= 21; ++n)
        line += " A";
    memory::pushText(line);
    memory::pushCharacter(kEnter);
    memory::pushCharacter(kEnter); // the pause
    memory::pushCharacter(kEnter); // an empty line leaves
    EXPECT_EQ(run(), 0);
    EXPECT_NE(memory::consoleOutput().find(
                  "\r\nOnly 20 of the 21 file specifications are listed.\r\nPress Enter"),
              std::string::npos);
    // The argument count of the start applies to the start alone.
    EXPECT_EQ(memory::consoleOutput().find("Only", memory::consoleOutput().find("Only") + 1),
              std::string::npos);
}

} // namespace
