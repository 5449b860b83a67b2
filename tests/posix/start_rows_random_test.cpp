// Random bytes as a captured row: whatever a pane holds, the parser gives
// exactly one row of 80 cells and no undefined behaviour (the sanitizer
// build runs this too).
#include "platform/posix/start_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(StartRowsRandom, AnyCaptureGivesEightyCells) {
    std::mt19937 random(4242);
    // Sequence-heavy: SGRs with long numbers, strings cut short, UTF-8 leads.
    const char common[] = {'\x1b', '[',  ']', ';', 'm', '9',    '9',    '3',    '8',    '5',
                           '\x07', '\\', 'A', '>', ' ', '\xc3', '\xe2', '\xf0', '\x80', '\x7f'};
    for (int run = 0; run < 3000; ++run) {
        std::string line(static_cast<size_t>(random() % 120), ' ');
        for (char& c : line)
            c = random() % 3 ? common[random() % sizeof common] : static_cast<char>(random());
        ASSERT_EQ(posix::cellsFromCapture(line).size(), 80u) << "run " << run;
    }
}

TEST(StartRowsRandom, AnySgrLeavesTheTextAfterIt) {
    std::mt19937 random(777);
    const char parameters[] = "0123456789;;99999";
    for (int run = 0; run < 2000; ++run) {
        std::string sgr = "\x1b[";
        for (size_t n = random() % 40; n > 0; --n)
            sgr += parameters[random() % (sizeof parameters - 1)];
        std::vector<posix::Cell> row = posix::cellsFromCapture(sgr + "m>X");
        ASSERT_EQ(row[0].character, '>') << sgr.substr(1);
        ASSERT_EQ(row[1].character, 'X') << sgr.substr(1);
        ASSERT_EQ(row[0].attribute, row[1].attribute) << sgr.substr(1);
    }
}

} // namespace
