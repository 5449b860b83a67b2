// The ten file-type rules and where they lie in the 9030-byte image file
// that both programs share. Positions are counted from 1.
#pragma once

#include "common/attribute.h"
#include "common/text.h"

constexpr int16_t kRuleCount = 10;
constexpr int16_t kImageSize = 9030;
constexpr int16_t kTypeTextLength = 4;

// Always four characters long.
using TypeText = FixedText<kTypeTextLength>;

struct FileTypeRule {
    TypeText typeText = {{' ', ' ', ' ', ' '}, kTypeTextLength};
    int16_t colour = kLightGrey; // attribute byte, 0 to 255
};

// rules[0] is rule 1: the index order is the matching order.
struct FileTypeTable {
    FileTypeRule rules[kRuleCount];
};

constexpr int16_t colourPosition(int16_t rule) {
    return static_cast<int16_t>(135 + 6 * rule);
}
constexpr int16_t typeTextPosition(int16_t rule) {
    return static_cast<int16_t>(7777 + 8 * rule);
}

// The two runs of the image that hold every rule byte: all the colours, then
// all the type texts. `from` is an offset counted from 0. The DOS start-up
// code, its linker scripts and the packer take their figures from here.
struct RuleWindow {
    int16_t from;
    int16_t length;
};
constexpr RuleWindow kColourWindow = {
    static_cast<int16_t>(colourPosition(1) - 1),
    static_cast<int16_t>(colourPosition(kRuleCount) - colourPosition(1) + 1)};
constexpr RuleWindow kTypeTextWindow = {
    static_cast<int16_t>(typeTextPosition(1) - 1),
    static_cast<int16_t>(typeTextPosition(kRuleCount) + kTypeTextLength - typeTextPosition(1))};

void setDefaultRules(FileTypeTable& table);
// `image` holds kImageSize bytes.
void readRules(const uint8_t* image, FileTypeTable& table);
void writeRules(const FileTypeTable& table, uint8_t* image);
// A complete image: a readable header, the default rules, zeros elsewhere.
void buildDefaultImage(uint8_t* image);
