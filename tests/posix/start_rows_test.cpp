#include "platform/posix/start_rows.h"

#include <gtest/gtest.h>

#include <string>

using posix::Cell;

namespace {

std::string text(const std::vector<Cell>& row) {
    std::string s;
    for (const Cell& c : row)
        s += static_cast<char>(c.character);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

TEST(StartRows, TmuxCaptureGivesCharactersAndAttributes) {
    // As tmux prints a row: colours as separate SGRs, default colours as none.
    std::vector<Cell> row = posix::cellsFromCapture(
        "\x1b[1m\x1b[32m\x1b[44mC:\\WORK>\x1b[0mvesk \xe2\x94\x82\xe2\x82\xac\x1b[7mR\x1b[0m"
        "\x1b[95m\x1b[5mB\x1b[38;5;9mN");
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(text(row), "C:\\WORK>vesk \xb3?RBN");
    EXPECT_EQ(row[0].attribute, 0x1A); // bold green on blue
    EXPECT_EQ(row[7].attribute, 0x1A);
    EXPECT_EQ(row[8].attribute, 0x07);  // default colours
    EXPECT_EQ(row[15].attribute, 0x70); // reverse
    EXPECT_EQ(row[16].attribute, 0x8D); // bright magenta, blinking
    EXPECT_EQ(row[17].attribute, 0x8C); // palette colour 9: bright red
    EXPECT_EQ(row[18].attribute, 0x07); // past the text: blanks in 7
    EXPECT_EQ(row[79].character, ' ');
}

TEST(StartRows, CaptureNumbersTooLongForAnSgrCodeAreNoCode) {
    // Each one alone is ignored; the codes beside it still count.
    std::vector<Cell> row =
        posix::cellsFromCapture("\x1b[99999999999999mA\x1b[1;99999999999999999999;44mB\x1b[0m"
                                "\x1b[38;5;99999999999mC\x1b[00031mD");
    EXPECT_EQ(text(row), "ABCD");
    EXPECT_EQ(row[0].attribute, 0x07);
    EXPECT_EQ(row[1].attribute, 0x1F); // bold on blue
    EXPECT_EQ(row[2].attribute, 0x07); // no palette colour: the default
    EXPECT_EQ(row[3].attribute, 0x04); // five digits are still a number
}

TEST(StartRows, CaptureNeverReadsPastColumn80) {
    std::vector<Cell> row = posix::cellsFromCapture(std::string(100, 'x') + ">");
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(text(row), std::string(80, 'x'));
}

} // namespace
