/*
 * Pins down the rules of the byte text type through small literal cases: positions start at 1, a
 * result of 0 means nothing is there, and edits outside the text or past its capacity leave it as
 * it was. Each test builds its own text and compares it as a string through str, so the tests
 * share no state and can run in any order.
 */
#include "common/text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_support::str;
using test_support::text;

TEST(Text, PositionsCountFromOneAndOutsideIsZero) {
    Text t = textOf("ab");
    EXPECT_EQ(t.at(1), 'a');
    EXPECT_EQ(t.at(2), 'b');
    EXPECT_EQ(t.at(0), 0);
    EXPECT_EQ(t.at(3), 0);
}

TEST(Text, EditingKeepsTheRestInPlace) {
    Text t = textOf("acd");
    t.insert(2, 'b');
    EXPECT_EQ(str(t), "abcd");
    t.insert(5, 'e'); // just past the end appends
    EXPECT_EQ(str(t), "abcde");
    // The text holds five characters here, so 6 would be the last position accepted; erase(9)
    // below is likewise ignored.
    t.insert(7, 'x'); // beyond that is refused
    t.erase(1);
    t.erase(9);
    EXPECT_EQ(str(t), "bcde");
    EXPECT_EQ(str(leftOf(t, 2)), "bc");
    EXPECT_EQ(str(leftOf(t, 9)), "bcde");
    EXPECT_EQ(str(midOf(t, 2)), "cde");
    EXPECT_EQ(str(midOf(t, 2, 2)), "cd");
    EXPECT_EQ(str(midOf(t, 7)), "");
}

TEST(Text, DecimalsAppendWithTheirSign) {
    struct Case {
        int16_t n;
        const char* digits;
    };
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{255, "255"}, Case{32767, "32767"},
                          Case{-1, "-1"}, Case{-32768, "-32768"}}) {
        Text t = textOf("=");
        appendDecimal(t, c.n);
        EXPECT_EQ(str(t), std::string("=") + c.digits) << c.n;
    }
    FixedText<3> full = {};
    appendDecimal(full, 12345);
    EXPECT_EQ(str(full), "123"); // cut at the capacity like any append
}

TEST(Text, CapacityIsNeverExceeded) {
    FixedText<4> t;
    t.append("abcdef");
    EXPECT_EQ(str(t), "abcd");
    // A full text refuses the insert instead of pushing its last character out, which would give
    // "zabc".
    t.insert(1, 'z');
    EXPECT_EQ(str(t), "abcd");
}

TEST(Text, FindIsPlainByteComparison) {
    Text t = textOf("README  .TXT");
    EXPECT_EQ(t.find(textOf(".TXT")), 9);
    EXPECT_EQ(t.find(textOf(".txt")), 0);
    EXPECT_EQ(t.find(textOf("")), 1);
    EXPECT_EQ(t.find(textOf("README  .TXTX")), 0);
    EXPECT_EQ(t.find(static_cast<uint8_t>('.')), 9);
}

TEST(Text, UpperCaseChangesOnlyAToZ) {
    // Braces and @ are the neighbours of z and A in ASCII, so a range check off by one shows here.
    Text t = textOf("az{}\x82@Zq");
    t.upperCase();
    EXPECT_EQ(str(t), "AZ{}\x82@ZQ");
}

TEST(Text, TrimRemovesOnlyTrailingBlanks) {
    Text t = textOf("  a b  ");
    t.trimTrailingBlanks();
    EXPECT_EQ(str(t), "  a b");
}

// The result is exactly -1, 0 or 1. As signed bytes, 80h would sort below 7Fh and the fifth case
// would fail.
TEST(Text, CompareIsUnsignedWithShorterFirst) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"AB", "AB", 0},       {"AB", "ABC", -1},          {"ABC", "AB", 1}, {"", "A", -1},
        {"A\x80", "A\x7f", 1}, {"README ", "README.", -1}, {"A+", "A.", -1}, {"A;", "A.", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareTexts(textOf(c.a), textOf(c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_TRUE(sameText(textOf("shell"), "shell"));
    EXPECT_FALSE(sameText(textOf("shell "), "shell"));
    EXPECT_FALSE(sameText(textOf("shel"), "shell"));
}

} // namespace
