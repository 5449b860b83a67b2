#include "common/parse_integer.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    int16_t value;
};

class ParseIntegerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParseIntegerTest, GivesTheValue) {
    EXPECT_EQ(parseInteger(textOf(GetParam().text)), GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ParseIntegerTest,
    ::testing::Values(
        // decimal, with blanks skipped and the digits ending at the first other character
        Case{"14", 14}, Case{"014", 14}, Case{"  5", 5}, Case{" 14 .TXT", 14}, Case{"5 7", 5},
        Case{"12ab", 12}, Case{"-3", -3}, Case{"-", 0}, Case{"", 0}, Case{"abc", 0}, Case{"--3", 0},
        Case{"+3", 0},
        // wrap modulo 65536 to a signed 16-bit number
        Case{"65538", 2}, Case{"32767", 32767}, Case{"32768", -32768}, Case{"65535", -1},
        Case{"-32769", 32767},
        // hexadecimal after "&" and one skipped character
        Case{"&H0E", 14}, Case{"&HE", 14}, Case{"&he", 14}, Case{"&XFF", 255}, Case{"&H", 0},
        Case{"&", 0}, Case{"&HZ", 0}, Case{"&H1G", 1}, Case{"&HFFFF", -1}, Case{"&H10000", 0},
        Case{"  &H0E", 14}));

} // namespace
