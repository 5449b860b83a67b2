#include "platform/host/cp437.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
    std::set<uint32_t> seen;
    // Starts at 1 because code 0 gives 0x20 just as code 32 does: the insert below would fail, and
    // one code point cannot come back as both.
    for (int code = 1; code < 256; ++code) {
        uint32_t cp = host::cp437ToUnicode(static_cast<uint8_t>(code));
        EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << "code " << code << " would be a control byte";
        EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " shares a glyph";
        EXPECT_EQ(host::unicodeToCp437(cp), code);
    }
    EXPECT_EQ(host::cp437ToUnicode(0), 0x20u); // NUL shows as a blank
}

TEST(Cp437, KnownGlyphs) {
    struct {
        uint8_t code;
        uint32_t cp;
    } glyphs[] = {{1, 0x263A},   {24, 0x2191},  {25, 0x2193},  {26, 0x2192},
                  {27, 0x2190},  {127, 0x2302}, {130, 0x00E9}, {179, 0x2502},
                  {196, 0x2500}, {219, 0x2588}, {225, 0x00DF}, {255, 0x00A0}};
    for (const auto& g : glyphs)
        EXPECT_EQ(host::cp437ToUnicode(g.code), g.cp) << int(g.code);
    EXPECT_EQ(host::unicodeToCp437(0x20AC), -1); // euro sign
    EXPECT_EQ(host::unicodeToCp437(0x1B), 0x1B); // control codes are PC codes too
}

TEST(Cp437, AsciiStandInsArePrintable) {
    for (int code = 0; code < 256; ++code) {
        char c = host::cp437ToAscii(static_cast<uint8_t>(code));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << code;
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(c, code);
        }
    }
    EXPECT_EQ(host::cp437ToAscii(130), 'e');
    EXPECT_EQ(host::cp437ToAscii(179), '|');
    EXPECT_EQ(host::cp437ToAscii(196), '-');
    EXPECT_EQ(host::cp437ToAscii(218), '+');
}

TEST(Cp437, LocaleTextToCp437) {
    EXPECT_EQ(host::localeToCp437("caf\xc3\xa9 \xe2\x82\xac \xff"), "caf\x82 ? ?");
}
