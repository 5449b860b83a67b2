/*
 * Runs the whole modifier on a vesk.com in the test's directory and checks what it leaves on the
 * screen. Each test writes the image first, queues all the typed lines, calls run() and then looks
 * at rows, attributes, the cursor or the file. The lines must bring the program to 999 for it to
 * exit; otherwise it stops at the prompt where the keys run out, and the screen can be examined
 * there.
 */
#include "modifier_fixture.h"

#include <string>

namespace modifier_test {
namespace {

using ModifierScreen = ModifierRun;

// Row and column count from 1. Only the cells under the text are compared, so what follows it on
// the row needs a check of its own.
void expectCells(int row, int column, const std::string& text, int attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
        int16_t c = static_cast<int16_t>(column + static_cast<int>(i));
        EXPECT_EQ(memory::cellCharacter(static_cast<int16_t>(row), c),
                  static_cast<uint8_t>(text[i]))
            << "row " << row << " column " << c;
        EXPECT_EQ(memory::cellAttribute(static_cast<int16_t>(row), c), attribute)
            << "row " << row << " column " << c;
    }
}

TEST_F(ModifierScreen, HelpLinesAndTheTenRuleRows) {
    std::vector<uint8_t> image = noisyImage();
    // Colours 0 and 255 are the two ends of the byte. They show that the row is drawn in the
    // rule's own attribute even when that hides it, and that 255 is printed as an unsigned number.
    image[colourPosition(3) - 1] = 0; // black on black
    image[colourPosition(10) - 1] = 255;
    writeFile("vesk.com", image);
    memory::setRow(1, "left over from before", 0x1f);
    memory::pushText("999\r");
    ASSERT_EQ(run(), 0);

    EXPECT_EQ(memory::clearCount(), 1);
    const char* help[] = {
        "Current file types and colors are shown below.",
        "To change one, enter the number on the left margin and follow the prompts.",
        "Normally, you will want to use file extensions to identify file types,",
        "  but you can use any 4 characters, such as READ to get all README type files.",
        "For file extensions, be sure to put the `.' first. (Example: .BAT)",
    };
    for (int row = 1; row <= 5; ++row) {
        expectCells(row, 1, help[row - 1], 7);
        EXPECT_EQ(memory::rowTrimmed(static_cast<int16_t>(row)), help[row - 1]);
    }
    EXPECT_EQ(memory::rowTrimmed(6), "");

    // Rule k is on row 6 + k. The number part is six columns wide for one digit and for two, so
    // the type text starts in column 7 on all ten rows, and only from there does the rule's colour
    // apply.
    expectCells(7, 1, "1  -  ", 7);
    expectCells(7, 7, ".COM     Color number: 13", 13);
    expectCells(9, 1, "3  -  ", 7);
    expectCells(9, 7, ".BAT     Color number: 0", 0);
    expectCells(11, 7, ".PAS     Color number: 9", 9);
    expectCells(14, 7, "READ     Color number: 10", 10);
    expectCells(16, 1, "10  - ", 7);
    expectCells(16, 7, ".ZIP     Color number: 255", 255);
    // The longest rule line, the one ending in 255, has 26 characters and ends in column 32, so
    // column 40 lies beyond all of them.
    for (int row = 7; row <= 16; ++row) // nothing after the rule's line
        EXPECT_EQ(memory::cellAttribute(static_cast<int16_t>(row), 40), 7) << row;
    EXPECT_EQ(memory::rowTrimmed(17), "");

    // The prompt on row 18 with the typed line; the screen stays at the end.
    EXPECT_EQ(memory::rowTrimmed(18), "Number to change (999 to quit)?999");
    EXPECT_EQ(memory::cursor().row, 19);
    EXPECT_EQ(memory::cursor().column, 1);
}

// Anything but 1 to 10 and 999 shows the table again and changes nothing.
TEST_F(ModifierScreen, OtherNumbersShowTheTableAgain) {
    std::vector<uint8_t> image = noisyImage();
    writeFile("vesk.com", image);
    // The bare Enter and the "x" both read as 0, so they are refused like the typed 0.
    const char* lines[] = {"0\r", "11\r", "\r", "998\r", "-1\r", "x\r", "1000\r"};
    for (const char* line : lines)
        memory::pushText(line);
    memory::pushText("999\r");
    ASSERT_EQ(run(), 0);
    // One clear for the first table and one for each of the seven refused lines make 8; the
    // closing 999 adds none.
    EXPECT_EQ(memory::clearCount(), 1 + static_cast<int>(std::size(lines)));
    EXPECT_EQ(memory::consoleOutput().find("File type"), std::string::npos);
    EXPECT_EQ(readFile("vesk.com"), image);
}

// The field is drawn after "File type: " on the row below the number prompt,
// and the colour prompt follows on the next row.
TEST_F(ModifierScreen, ChangingARuleAsksForTheTypeThenTheColour) {
    writeFile("vesk.com", noisyImage());
    // The 4 selects .BAS, then X overwrites only its first character and Enter keeps the rest,
    // giving XBAS. No keys are left for the colour, so the run stops there.
    memory::pushText("4\rX\r");
    ASSERT_EQ(run(), kNotEnded); // waits at the colour prompt
    EXPECT_EQ(memory::rowTrimmed(18), "Number to change (999 to quit)?4");
    EXPECT_EQ(memory::rowTrimmed(19), "File type: XBAS");
    // "File type: " takes 11 columns, so the field starts in column 12. It is drawn in attribute
    // 7, not in the rule's colour 9.
    expectCells(19, 12, "XBAS", 7);
    EXPECT_EQ(memory::rowTrimmed(20), "Color number?");
    EXPECT_EQ(memory::cursor().row, 20);
    EXPECT_EQ(memory::cursor().column, 14);
}

} // namespace
} // namespace modifier_test
