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
    uint16_t shorterThanTwo = 0;
    index.inEveryText = 0;
    for (int16_t k = 0; k < kRuleCount; ++k) {
        const TypeText& type = table.rules[k].typeText;
        TypeText& upper = index.upper[k];
        upper.clear();
        for (int16_t j = 0; j < type.count; ++j)
            upper.append(TypeText::folded(type.bytes[j], true));
        if (upper.count < 2)
            shorterThanTwo = static_cast<uint16_t>(shorterThanTwo | 1u << k);
        if (upper.count == 0)
            index.inEveryText = static_cast<uint16_t>(index.inEveryText | 1u << k);
        index.colour[k] = table.rules[k].colour;
    }
    for (int16_t c = 0; c < 256; ++c) {
        index.firstIs[c] = 0;
        index.secondIs[c] = shorterThanTwo;
    }
    for (int16_t k = 0; k < kRuleCount; ++k) {
        const TypeText& upper = index.upper[k];
        if (upper.count >= 1)
            index.firstIs[upper.bytes[0]] =
                static_cast<uint16_t>(index.firstIs[upper.bytes[0]] | 1u << k);
        if (upper.count >= 2)
            index.secondIs[upper.bytes[1]] =
                static_cast<uint16_t>(index.secondIs[upper.bytes[1]] | 1u << k);
    }
}

int16_t colourFor(const RuleIndex& index, const DisplayText& text) {
    // Letters in either case: POSIX names keep theirs. The text is put in
    // upper case once for all ten rules; a start of it is tried only for the
    // rules that begin with its first two characters and come before the
    // first rule found so far.
    uint8_t upper[kDisplayTextLength + 1];
    const int16_t count = text.count;
    for (int16_t i = 0; i < count; ++i)
        upper[i] = TypeText::folded(text.bytes[i], true);
    upper[count] = 0; // beyond the last start: only rules shorter than two fit there
    uint16_t found = index.inEveryText;
    for (int16_t s = 0; s < count; ++s) {
        // The rules before the lowest one found (all of them while none is).
        const uint16_t before = static_cast<uint16_t>((found & (0u - found)) - 1u);
        uint16_t candidates =
            static_cast<uint16_t>(index.firstIs[upper[s]] & index.secondIs[upper[s + 1]] & before);
        for (int16_t k = 0; candidates != 0;
             ++k, candidates = static_cast<uint16_t>(candidates >> 1)) {
            const TypeText& type = index.upper[k];
            if ((candidates & 1u) == 0 || type.count > count - s)
                continue;
            int16_t j = 2;
            while (j < type.count && upper[s + j] == type.bytes[j])
                ++j;
            if (j >= type.count) {
                found = static_cast<uint16_t>(found | 1u << k);
                break; // the lowest of the candidates here
            }
        }
    }
    for (int16_t k = 0; k < kRuleCount; ++k)
        if ((found & 1u << k) != 0)
            return index.colour[k];
    return 7;
}

int16_t colourFor(const FileTypeTable& table, const DisplayText& text) {
    RuleIndex index;
    indexRules(table, index);
    return colourFor(index, text);
}
