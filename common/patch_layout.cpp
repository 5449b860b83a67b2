/*
 * Moves the ten rules between a table in memory and their fixed places in the image. Reading and
 * writing use the same position functions, so a table of four-character texts survives the round
 * trip. A default image is zeros first, then the header, then the rules.
 */
#include "common/patch_layout.h"

namespace {

struct DefaultRule {
    char typeText[kTypeTextLength + 1];
    uint8_t colour;
};

constexpr DefaultRule kDefaults[kRuleCount] = {
    {".COM", 13}, {".EXE", 13}, {".BAT", 13}, {".BAS", 9},  {".PAS", 9},
    {".DOC", 10}, {".TXT", 10}, {"READ", 10}, {".LZH", 14}, {".ZIP", 14},
};

constexpr char kHeader[] = "vesk rule image: the file types and colours of vesk.\r\n"
                           "Change them with vesk-mod; keep this file exactly 9030 bytes long.\r\n"
                           "\x1a";

} // namespace

void setDefaultRules(FileTypeTable& table) {
    for (int16_t k = 0; k < kRuleCount; ++k) {
        table.rules[k].typeText.clear();
        // Append adds at the end and drops what exceeds the capacity, so without this a text
        // already four long would keep its old characters.
        table.rules[k].typeText.append(kDefaults[k].typeText);
        table.rules[k].colour = kDefaults[k].colour;
    }
}

void readRules(const uint8_t* image, FileTypeTable& table) {
    for (int16_t k = 1; k <= kRuleCount; ++k) {
        FileTypeRule& rule = table.rules[k - 1];
        // Positions count from 1 and the array from 0: rule 1 has its colour at position 141,
        // which is image[140].
        rule.colour = image[colourPosition(k) - 1];
        rule.typeText.clear();
        for (int16_t c = 0; c < kTypeTextLength; ++c)
            rule.typeText.append(image[typeTextPosition(k) - 1 + c]);
    }
}

void writeRules(const FileTypeTable& table, uint8_t* image) {
    for (int16_t k = 1; k <= kRuleCount; ++k) {
        const FileTypeRule& rule = table.rules[k - 1];
        image[colourPosition(k) - 1] = static_cast<uint8_t>(rule.colour);
        // A text shorter than four is filled up with zero bytes, since at() gives 0 past its end.
        for (int16_t c = 0; c < kTypeTextLength; ++c)
            image[typeTextPosition(k) - 1 + c] = rule.typeText.at(static_cast<int16_t>(c + 1));
    }
}

void buildDefaultImage(uint8_t* image) {
    for (int16_t i = 0; i < kImageSize; ++i)
        image[i] = 0;
    // The header ends before the first colour byte at 141.
    for (int16_t i = 0; kHeader[i] != '\0' && i < colourPosition(1) - 1; ++i)
        image[i] = static_cast<uint8_t>(kHeader[i]);
    FileTypeTable table;
    setDefaultRules(table);
    writeRules(table, image);
}
