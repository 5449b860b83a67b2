#include "common/patch_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string typeText(const FileTypeRule& r) {
    return std::string(reinterpret_cast<const char*>(r.typeText.bytes), 4);
}

const char* kDefaultTexts[] = {".COM", ".EXE", ".BAT", ".BAS", ".PAS",
                               ".DOC", ".TXT", "READ", ".LZH", ".ZIP"};
const int kDefaultColours[] = {13, 13, 13, 9, 9, 10, 10, 10, 14, 14};

TEST(PatchLayout, PositionsOfTheTenRules) {
    EXPECT_EQ(colourPosition(1), 141);
    EXPECT_EQ(colourPosition(10), 195);
    EXPECT_EQ(typeTextPosition(1), 7785);
    EXPECT_EQ(typeTextPosition(10), 7857);
}

// The image the build writes beside the programs.
TEST(PatchLayout, TheBuiltImageHoldsTheDefaults) {
    std::ifstream in(VESK_BUILD_DIR "/vesk.com", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(image.size(), 9030u);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(image[static_cast<size_t>(134 + 6 * k)], kDefaultColours[k - 1]) << k;
        EXPECT_EQ(std::memcmp(&image[static_cast<size_t>(7776 + 8 * k)], kDefaultTexts[k - 1], 4),
                  0)
            << k;
    }
}

TEST(PatchLayout, RulesReadBackFromAPatchedImage) {
    std::vector<uint8_t> image(kImageSize);
    buildDefaultImage(image.data());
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

TEST(PatchLayout, WritingRulesChangesOnlyTheirFiftyBytes) {
    std::vector<uint8_t> image(kImageSize);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> before = image;
    FileTypeTable table;
    setDefaultRules(table);
    writeRules(table, image.data());
    int changedOutside = 0;
    for (int i = 1; i <= kImageSize; ++i) {
        bool ruleByte = false;
        for (int k = 1; k <= 10; ++k)
            ruleByte = ruleByte || i == colourPosition(static_cast<int16_t>(k)) ||
                       (i >= typeTextPosition(static_cast<int16_t>(k)) &&
                        i < typeTextPosition(static_cast<int16_t>(k)) + 4);
        if (!ruleByte && image[static_cast<size_t>(i - 1)] != before[static_cast<size_t>(i - 1)])
            ++changedOutside;
    }
    EXPECT_EQ(changedOutside, 0);
    FileTypeTable back;
    readRules(image.data(), back);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(typeText(back.rules[k]), kDefaultTexts[k]);
        EXPECT_EQ(back.rules[k].colour, kDefaultColours[k]);
    }
}

} // namespace
