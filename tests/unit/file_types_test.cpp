#include "lister/file_types.h"
#include "lister/scan.h"
#include "platform/memory/memory_backend.h"
#include "tests/support/test_support.h"
#include "tests/unit/colour_by_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using test_support::str;
using test_support::text;

FileTypeTable defaults() {
    FileTypeTable table;
    setDefaultRules(table);
    return table;
}

void setRule(FileTypeTable& table, int k, const char* typeText, int16_t colour) {
    std::memcpy(table.rules[k - 1].typeText.bytes, typeText, 4);
    table.rules[k - 1].colour = colour;
}

int16_t colourOfName(const FileTypeTable& table, const char* name) {
    return colourByRules(table, formatDisplayText(text(name)));
}

TEST(ColourFor, TheFirstRuleThatOccursAnywhereDecides) {
    FileTypeTable table = defaults();
    const struct {
        const char* name;
        int16_t colour;
    } cases[] = {
        {"COMMAND.COM", 13},
        {"SETUP.EXE", 13},
        {"GO.BAT", 13},
        {"DEMO.BAS", 9},
        {"UNIT.PAS", 9},
        {"NOTES.DOC", 10},
        {"README.TXT", 10}, // rule 7 before rule 8
        {"README.COM", 13}, // rule 1 before rule 8
        {"XREAD.ZIP", 10},  // rule 8 before rule 10
        {"README", 10},
        {"DATA.LZH", 14},
        {"ALL.ZIP", 14},
        {"PROG.CO", 7},
        {"LETTER.DO", 7},
        {"CONFIG.SYS", 7},
        // Letters match in either case, as names keep theirs on POSIX.
        {"notes.txt", 10},
        {"Setup.Exe", 13},
        {"readme.md", 10},
        {"main.cpp", 7},
        {"x.txtold", 10},
        {"prog.co", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourOfName(table, c.name), c.colour) << c.name;
}

TEST(ColourFor, RulesAreAnyFourBytes) {
    FileTypeTable table = defaults();
    setRule(table, 1, ".com", 12);   // a rule typed in lower case matches too
    setRule(table, 2, "    ", 255);  // four blanks in a row
    setRule(table, 4, "\x84.TX", 4); // only a to z fold: not the PC's other letters
    EXPECT_EQ(colourOfName(table, "COMMAND.COM"), 12);
    EXPECT_EQ(colourOfName(table, "command.com"), 12);
    EXPECT_EQ(colourOfName(table, "NOTESAB\x84.TXT"), 4);
    EXPECT_EQ(colourOfName(table, "NOTESAB\x8E.TXT"), 10);
    EXPECT_EQ(colourOfName(table, "AB.TXT"), 255); // short name part: blanks
    EXPECT_EQ(colourOfName(table, "README"), 255);
    EXPECT_EQ(colourOfName(table, "AUTOEXEC.BAT"), 13);
    EXPECT_EQ(colourOfName(table, "LONGNAME.EXE"), 7);
}

// Rules and texts from a few characters, so that rules share first
// characters, overlap and run past the end of a text: the colour is always
// that of the first rule found anywhere in the text, letters in either case.
TEST(ColourFor, AgreesWithASearchRuleByRule) {
    std::mt19937 random(2024);
    const char alphabet[] = {'.', 'a', 'A', 'b', 'B', ' ', '\x84', '\x8E'};
    auto pick = [&] { return static_cast<uint8_t>(alphabet[random() % sizeof alphabet]); };
    for (int run = 0; run < 3000; ++run) {
        FileTypeTable table;
        for (int16_t k = 0; k < kRuleCount; ++k) {
            TypeText& type = table.rules[k].typeText;
            type.clear();
            // Mostly four characters, as the image holds them; shorter ones too.
            const int16_t count = random() % 4 == 0 ? static_cast<int16_t>(random() % 4) : 4;
            for (int16_t j = 0; j < count; ++j)
                type.append(pick());
            table.rules[k].colour = static_cast<int16_t>(k + 20);
        }
        DisplayText shown;
        const int count = run % 5 == 0 ? static_cast<int>(random() % 13) : 12;
        for (int i = 0; i < count; ++i)
            shown.append(pick());
        int16_t expected = 7;
        for (int16_t k = kRuleCount - 1; k >= 0; --k)
            if (shown.findIgnoringCase(table.rules[k].typeText) != 0)
                expected = table.rules[k].colour;
        ASSERT_EQ(colourByRules(table, shown), expected) << "run " << run << " " << str(shown);
    }
}

TEST(LoadFileTypes, TakesTheRulesOfTheOwnImage) {
    memory::reset();
    std::vector<uint8_t> image(kImageSize);
    buildDefaultImage(image.data());
    FileTypeTable patched = defaults();
    setRule(patched, 3, ".CPP", 255);
    setRule(patched, 10, "\x01\x02\x03\x04", 0);
    writeRules(patched, image.data());
    memory::setOwnImage(image);

    FileTypeTable table;
    loadFileTypes(table);
    for (int k = 0; k < kRuleCount; ++k) {
        EXPECT_EQ(std::memcmp(table.rules[k].typeText.bytes, patched.rules[k].typeText.bytes, 4), 0)
            << k;
        EXPECT_EQ(table.rules[k].colour, patched.rules[k].colour) << k;
    }
    EXPECT_EQ(colourOfName(table, "MAIN.CPP"), 255);
}

TEST(LoadFileTypes, AMissingOrWrongSizedImageGivesTheDefaults) {
    std::vector<uint8_t> patchedImage(kImageSize);
    buildDefaultImage(patchedImage.data());
    patchedImage[colourPosition(1) - 1] = 1;
    std::vector<uint8_t> shortImage(patchedImage.begin(), patchedImage.end() - 1);
    std::vector<uint8_t> longImage(patchedImage);
    longImage.push_back(0);

    FileTypeTable expected = defaults();
    for (const auto& image : {std::vector<uint8_t>{}, shortImage, longImage}) {
        memory::reset();
        memory::setOwnImage(image);
        FileTypeTable table;
        setRule(table, 1, "XXXX", 3); // whatever was there is replaced
        loadFileTypes(table);
        for (int k = 0; k < kRuleCount; ++k) {
            EXPECT_EQ(
                std::memcmp(table.rules[k].typeText.bytes, expected.rules[k].typeText.bytes, 4), 0)
                << image.size() << " " << k;
            EXPECT_EQ(table.rules[k].colour, expected.rules[k].colour) << image.size() << " " << k;
        }
    }
}

} // namespace
