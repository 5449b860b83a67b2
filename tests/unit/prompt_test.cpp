#include "lister/prompt.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::str;

// A start screen whose cursor is on row 10, below `row`.
CapturedPrompt captureFrom(const std::string& row, uint8_t attribute = 7) {
    memory::reset();
    memory::setRow(9, row, attribute);
    memory::setCursor(10, 1);
    CapturedPrompt prompt;
    capturePrompt(prompt);
    return prompt;
}

struct CaptureCase {
    const char* row;
    const char* promptText;
    int16_t drivePosition;
};

TEST(CapturePrompt, TakesTheRowUpToItsFirstPromptEnd) {
    const CaptureCase cases[] = {
        {"C:\\>vesk", "C:\\> ", 1},                     // the root: P is 5
        {"C:\\WORK>vesk *.TXT", "C:\\WORK> ", 1},       // what was typed is left out
        {"LABEL: C:\\DOS>vesk", "LABEL: C:\\DOS> ", 8}, // seven characters first
        {"c:\\dos>vesk", "c:\\dos> ", 0},               // lower-case drive letter
        {"C>vesk", "C> ", 0},                           // no ":\"
        {":\\X>vesk", ":\\X> ", 0},                     // ":\" in column 1
        {"1:\\X>vesk", "1:\\X> ", 0},                   // not a letter
        {"C:\\A D:\\B>vesk", "C:\\A D:\\B> ", 1},       // the first ":\" decides
        {"x:\\A D:\\B>vesk", "x:\\A D:\\B> ", 0},       // ... even when it fails
        {"C:\\>>vesk", "C:\\> ", 1},                    // two ">": up to the first
        {">vesk", "> ", 0},                             // ">" in column 1: P is 2
        {"  [C:\\ ]  >", "  [C:\\ ]  > ", 4},           // blanks are part of it
    };
    for (const CaptureCase& c : cases) {
        CapturedPrompt prompt = captureFrom(c.row);
        EXPECT_EQ(str(prompt.promptText), c.promptText) << c.row;
        EXPECT_EQ(prompt.drivePosition, c.drivePosition) << c.row;
    }
}

TEST(CapturePrompt, KeepsTheAttributeOfTheRowsFirstCell) {
    memory::reset();
    memory::setRow(9, "C:\\>vesk", 0x1E);
    memory::setCell(9, 2, ':', 0x4F); // only column 1 counts
    memory::setCursor(10, 5);
    CapturedPrompt prompt;
    capturePrompt(prompt);
    EXPECT_EQ(prompt.screenAttribute, 0x1E);
    EXPECT_EQ(str(prompt.promptText), "C:\\> ");
}

TEST(CapturePrompt, APromptEndInTheLastColumnIsStillFound) {
    std::string row(79, '-');
    row += '>';
    CapturedPrompt prompt = captureFrom(row, 0x17);
    EXPECT_EQ(str(prompt.promptText), row + " ");
    EXPECT_EQ(prompt.screenAttribute, 0x17);
}

// Without a row to read back, the prompt is the one DOS shows by default.
TEST(CapturePrompt, FallsBackToTheCurrentDirectory) {
    struct {
        const char* why;
        int16_t cursorRow;
        std::string rowAbove;
    } cases[] = {
        {"no prompt end in 80 columns", 10, std::string(80, 'x')},
        {"a blank row", 10, ""},
        {"the cursor on row 1", 1, ""},
    };
    for (const auto& c : cases) {
        memory::reset();
        memory::setCurrentDirectory("C:\\HOME\\ANN");
        if (c.cursorRow > 1)
            memory::setRow(static_cast<int16_t>(c.cursorRow - 1), c.rowAbove, 0x1E);
        memory::setRow(1, "D:\\>", 0x1E); // never read when the cursor is on row 1
        memory::setCursor(c.cursorRow, 1);
        CapturedPrompt prompt;
        capturePrompt(prompt);
        EXPECT_EQ(str(prompt.promptText), "C:\\HOME\\ANN> ") << c.why;
        EXPECT_EQ(prompt.drivePosition, 1) << c.why;
        EXPECT_EQ(prompt.screenAttribute, 7) << c.why;
    }
}

TEST(RebuildPrompt, KeepsWhatStandsBeforeTheDriveLetter) {
    CapturedPrompt prompt = captureFrom("LABEL: C:\\DOS>vesk", 0x1E);
    memory::setCurrentDirectory("C:\\WORK\\SRC");
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "LABEL: C:\\WORK\\SRC> ");
    EXPECT_EQ(prompt.drivePosition, 8);
    EXPECT_EQ(prompt.screenAttribute, 0x1E);

    // A shorter directory makes a shorter prompt, so P follows it.
    memory::setCurrentDirectory("C:\\");
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "LABEL: C:\\> ");
}

TEST(RebuildPrompt, AnUnreadableDirectoryLeavesThePromptNamingTheLastOneKnown) {
    CapturedPrompt prompt = captureFrom("LABEL: C:\\DOS>vesk");
    memory::setCurrentDirectory("C:\\WORK\\GONE");
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "LABEL: C:\\WORK\\GONE> ");
    memory::failCurrentDirectory(true);
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "LABEL: C:\\WORK\\GONE> ");
    EXPECT_EQ(prompt.drivePosition, 8);

    // A later rebuild works as usual.
    memory::failCurrentDirectory(false);
    memory::setCurrentDirectory("C:\\WORK");
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "LABEL: C:\\WORK> ");
}

TEST(RebuildPrompt, APromptWithoutDriveLetterStaysAsItWas) {
    CapturedPrompt prompt = captureFrom("c:\\dos>vesk");
    memory::setCurrentDirectory("C:\\WORK");
    rebuildPrompt(prompt);
    EXPECT_EQ(str(prompt.promptText), "c:\\dos> ");
}

} // namespace
