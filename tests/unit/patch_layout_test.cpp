/*
 * Pins down where the ten rules lie in the vesk.com image and checks that they survive being
 * written and read. The expected positions and defaults are spelled out here as plain tables, so a
 * change in the layout functions shows up against fixed numbers. Positions count from 1, while the
 * vectors and the rules array count from 0, hence the - 1 at each access.
 */
#include "common/patch_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The text is four bytes wide and its length is passed explicitly, so no terminator is needed.
std::string typeText(const FileTypeRule& r) {
    return std::string(reinterpret_cast<const char*>(r.typeText.bytes), 4);
}

const char* kDefaultTexts[] = {".COM", ".EXE", ".BAT", ".BAS", ".PAS",
                               ".DOC", ".TXT", "READ", ".LZH", ".ZIP"};
const int kDefaultColours[] = {13, 13, 13, 9, 9, 10, 10, 10, 14, 14};

// Where each rule's colour byte and type text lie in the image, counted
// from 1.
const int kColourPositions[] = {141, 147, 153, 159, 165, 171, 177, 183, 189, 195};
const int kTypeTextPositions[] = {7785, 7793, 7801, 7809, 7817, 7825, 7833, 7841, 7849, 7857};

// Colour bytes are 6 apart and type texts 8 apart: rule 10 has its colour at 141 + 9 * 6 = 195 and
// its text at 7785 + 9 * 8 = 7857.
TEST(PatchLayout, PositionsOfTheTenRules) {
    for (int16_t k = 1; k <= 10; ++k) {
        EXPECT_EQ(colourPosition(k), kColourPositions[k - 1]) << k;
        EXPECT_EQ(typeTextPosition(k), kTypeTextPositions[k - 1]) << k;
    }
}

// The image the build writes beside the programs.
TEST(PatchLayout, TheBuiltImageHoldsTheDefaults) {
    std::ifstream in(VESK_BUILD_DIR "/vesk.com", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    // This has to stop the test on a wrong size, because the loop below reads as far as position
    // 7860 without checking.
    ASSERT_EQ(image.size(), 9030u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(image[static_cast<size_t>(kColourPositions[k] - 1)], kDefaultColours[k]) << k;
        EXPECT_EQ(std::memcmp(&image[static_cast<size_t>(kTypeTextPositions[k] - 1)],
                              kDefaultTexts[k], 4),
                  0)
            << k;
    }
}

TEST(PatchLayout, RulesReadBackFromAPatchedImage) {
    std::vector<uint8_t> image(kImageSize);
    buildDefaultImage(image.data());
    // The patches come after buildDefaultImage, which would otherwise put the defaults back over
    // them. Rules 9 and 10 are left alone, so .ZIP must still be read for the last one.
    image[colourPosition(7) - 1] = 255;
    std::memcpy(&image[typeTextPosition(7) - 1], ".CPP", 4);
    image[colourPosition(1) - 1] = 0;
    FileTypeTable table;
    readRules(image.data(), table);
    EXPECT_EQ(table.rules[6].colour, 255); // a byte, never negative
    EXPECT_EQ(typeText(table.rules[6]), ".CPP");
    EXPECT_EQ(table.rules[0].colour, 0);
    EXPECT_EQ(typeText(table.rules[9]), ".ZIP");
}

// Ten rules of one colour byte and four text bytes make the fifty.
TEST(PatchLayout, WritingRulesChangesOnlyTheirFiftyBytes) {
    std::vector<uint8_t> image(kImageSize);
    // Neighbouring bytes differ by 7, modulo 256, so the background is not one repeated value that
    // a stray write could easily match.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> before = image;
    FileTypeTable table;
    setDefaultRules(table);
    writeRules(table, image.data());
    int changedOutside = 0;
    for (int i = 1; i <= kImageSize; ++i) {
        bool ruleByte = false;
        // For rule 7 this accepts position 177 and positions 7833 to 7836.
        for (int k = 1; k <= 10; ++k)
            ruleByte = ruleByte || i == colourPosition(static_cast<int16_t>(k)) ||
                       (i >= typeTextPosition(static_cast<int16_t>(k)) &&
                        i < typeTextPosition(static_cast<int16_t>(k)) + 4);
        if (!ruleByte && image[static_cast<size_t>(i - 1)] != before[static_cast<size_t>(i - 1)])
            ++changedOutside;
    }
    EXPECT_EQ(changedOutside, 0);
    FileTypeTable back;
    // Reading the rules back proves that they were written at all; a writeRules that did nothing
    // would also leave the outside bytes unchanged.
    readRules(image.data(), back);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(typeText(back.rules[k]), kDefaultTexts[k]);
        EXPECT_EQ(back.rules[k].colour, kDefaultColours[k]);
    }
}

} // namespace
