#include "modifier_fixture.h"

#include <sys/stat.h>
#include <utime.h>

namespace modifier_test {
namespace {

using ModifierChange = ModifierRun;

TEST_F(ModifierChange, QuittingAtOnceRewritesTheFileWithItsOwnContent) {
    std::vector<uint8_t> image = noisyImage();
    writeFile("vesk.com", image);
    utimbuf old{946684800, 946684800}; // 2000-01-01
    ASSERT_EQ(utime("vesk.com", &old), 0);
    memory::pushText("999\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readFile("vesk.com"), image);
    struct stat after {};
    ASSERT_EQ(stat("vesk.com", &after), 0);
    EXPECT_GT(after.st_mtime, old.modtime);
    EXPECT_EQ(names(), std::set<std::string>{"vesk.com"});
}

// Only the rule's five bytes change, and only when 999 is entered.
TEST_F(ModifierChange, ChangedRulesAreWrittenBackOnQuit) {
    std::vector<uint8_t> image = noisyImage();
    writeFile("vesk.com", image);
    memory::pushText("7\r.CPP\r12\r");
    memory::pushText("65538\r\x01\xfe\r254\r"); // rule 2, any byte values
    memory::pushText("999\r");
    ASSERT_EQ(run(), 0);
    std::vector<uint8_t> expected = image;
    std::copy_n(".CPP", 4, expected.begin() + typeTextPosition(7) - 1);
    expected[colourPosition(7) - 1] = 12;
    std::copy_n("\x01\xfe"
                "XE",
                4, expected.begin() + typeTextPosition(2) - 1);
    expected[colourPosition(2) - 1] = 254;
    EXPECT_EQ(readFile("vesk.com"), expected);
}

TEST_F(ModifierChange, OnlyColoursTwoTo254AreTaken) {
    struct Case {
        const char* typed;
        int colour;
    } cases[] = {{"1", 9}, {"2", 2},     {"254", 254}, {"255", 9},   {"-3", 9},
                 {"", 9},  {"&H0E", 14}, {"256", 9},   {"65546", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        memory::reset();
        writeFile("vesk.com", noisyImage());
        memory::pushText("4\rZ\r");
        memory::pushText(c.typed);
        memory::pushText("\r999\r");
        ASSERT_EQ(run(), 0);
        std::vector<uint8_t> after = readFile("vesk.com");
        EXPECT_EQ(colourIn(after, 4), c.colour);
        // The type text just edited stays changed either way.
        EXPECT_EQ(typeTextIn(after, 4), "ZBAS");
    }
}

TEST_F(ModifierChange, EnteringAShownRuleAgainShowsTheChange) {
    writeFile("vesk.com", noisyImage());
    memory::pushText("10\r.ARJ\r3\r");
    ASSERT_EQ(run(), kNotEnded);
    EXPECT_EQ(memory::clearCount(), 2);
    EXPECT_EQ(memory::rowTrimmed(16), "10  - .ARJ     Color number: 3");
    EXPECT_EQ(memory::cellAttribute(16, 7), 3);
}

// Leaving any way but 999 leaves the file as it was.
TEST_F(ModifierChange, InputEndingLeavesTheFileUnchanged) {
    // The last one ends unfinished exactly at column 80, where the echo
    // leaves the cursor at column 1 just as Enter would.
    const std::string scripts[] = {"1\rX\r\r", "1\rX\r5\r999", "1\rXY",
                                   "1\rX\r5\r999" + std::string(46, ' ')};
    for (const std::string& script : scripts) {
        SCOPED_TRACE(script);
        memory::reset();
        std::vector<uint8_t> image = noisyImage();
        writeFile("vesk.com", image);
        memory::pushText(script);
        // Gone for good: every later poll finds the same.
        memory::pushInputEnded();
        memory::pushInputEnded();
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(readFile("vesk.com"), image);
    }
}

} // namespace
} // namespace modifier_test
