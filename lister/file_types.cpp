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

int16_t colourFor(const FileTypeTable& table, const DisplayText& text) {
    // Letters in either case: POSIX names keep theirs.
    for (int16_t k = 0; k < kRuleCount; ++k)
        if (text.findIgnoringCase(table.rules[k].typeText) > 0)
            return table.rules[k].colour;
    return 7;
}
