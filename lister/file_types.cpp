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

namespace {

// Whether `type`, in upper case, stands anywhere in `upper`: each start is
// looked at by its first character alone, since most do not begin it.
bool holds(const DisplayText& upper, const TypeText& type) {
    if (type.count == 0)
        return true;
    if (type.count > upper.count)
        return false;
    const uint8_t first = TypeText::folded(type.bytes[0], true);
    const uint8_t* start = upper.bytes;
    const uint8_t* last = upper.bytes + upper.count - type.count;
    for (; start <= last; ++start) {
        if (*start != first)
            continue;
        int16_t i = static_cast<int16_t>(start - upper.bytes);
        int16_t j = 1;
        while (j < type.count && upper.bytes[i + j] == TypeText::folded(type.bytes[j], true))
            ++j;
        if (j == type.count)
            return true;
    }
    return false;
}

} // namespace

int16_t colourFor(const FileTypeTable& table, const DisplayText& text) {
    // Letters in either case: POSIX names keep theirs. The text is put in
    // upper case once for all ten rules.
    DisplayText upper = text;
    upper.upperCase();
    for (int16_t k = 0; k < kRuleCount; ++k)
        if (holds(upper, table.rules[k].typeText))
            return table.rules[k].colour;
    return 7;
}
