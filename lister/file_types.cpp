#include "lister/file_types.h"

#include "platform/dos.h"

void loadFileTypes(FileTypeTable& table) {
    // Only needed while the rules are read, once at start.
    uint8_t imageBuffer[kImageSize];
    if (loadOwnImage(imageBuffer, static_cast<uint16_t>(kImageSize)))
        readRules(imageBuffer, table);
    else
        setDefaultRules(table);
}

void indexRules(const FileTypeTable& table, RuleIndex& index) {
    for (int16_t c = 0; c < 256; ++c)
        index.starts[c] = false;
    index.firstEmpty = kRuleCount;
    for (int16_t k = kRuleCount - 1; k >= 0; --k) {
        const TypeText& type = table.rules[k].typeText;
        uint32_t word = 0, mask = 0;
        for (int16_t j = type.count - 1; j >= 0; --j) {
            word = word << 8 | upperLetter(type.bytes[j]);
            mask = mask << 8 | 0xFFu;
        }
        index.word[k] = word;
        index.mask[k] = mask;
        index.length[k] = type.count;
        index.colour[k] = table.rules[k].colour;
        if (type.count == 0)
            index.firstEmpty = k;
        else {
            const uint8_t first = static_cast<uint8_t>(word & 0xFFu);
            index.starts[first] = true;
            if (first >= 'A' && first <= 'Z')
                index.starts[first - 'A' + 'a'] = true;
        }
    }
}

int16_t colourFor(const RuleIndex& index, const DisplayText& text) {
    // Letters in either case: POSIX names keep theirs. The text in upper
    // case, with room for a word read at each of its starts.
    uint8_t upper[kDisplayTextLength + kTypeTextLength - 1] = {};
    const int16_t count = text.count;
    for (int16_t i = 0; i < count; ++i)
        upper[i] = upperLetter(text.bytes[i]);
    int16_t best = index.firstEmpty;
    for (int16_t s = 0; s < count; ++s) {
        if (!index.starts[upper[s]])
            continue;
        const uint32_t word = upper[s] | upper[s + 1] << 8 | upper[s + 2] << 16 |
                              static_cast<uint32_t>(upper[s + 3]) << 24;
        // Only a rule before the best one found so far can do better.
        for (int16_t k = 0; k < best; ++k)
            if (index.length[k] <= count - s && (word & index.mask[k]) == index.word[k]) {
                best = k;
                break;
            }
    }
    return best < kRuleCount ? index.colour[best] : static_cast<int16_t>(kLightGrey);
}
