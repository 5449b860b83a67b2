/*
 * Walks the text once with a 1-based index, choosing hexadecimal or decimal by the first character
 * that is not blank.
 */
#include "common/parse_integer.h"

namespace {

int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int16_t parseInteger(const Text& text) {
    int16_t i = 1;
    // Past the end at() gives 0, so a text of blanks alone ends this loop.
    while (text.at(i) == ' ')
        ++i;
    // Unsigned 16-bit arithmetic gives the modulo-65536 wrap for free.
    uint16_t value = 0;
    if (text.at(i) == '&') {
        // Steps over the "&" and the character after it unseen: "&H1F" gives 31.
        for (i += 2; i <= text.length(); ++i) {
            int d = hexDigit(text.at(i));
            if (d < 0)
                break;
            value = static_cast<uint16_t>(value * 16u + static_cast<unsigned>(d));
        }
        return static_cast<int16_t>(value);
    }
    bool negative = false;
    if (text.at(i) == '-') {
        negative = true;
        ++i;
    }
    for (; i <= text.length(); ++i) {
        uint8_t c = text.at(i);
        if (c < '0' || c > '9')
            break;
        value = static_cast<uint16_t>(value * 10u + (c - '0'));
    }
    // Negating unsigned keeps the extreme value: "-32768" stays 32768 here and becomes -32768 in
    // the cast.
    if (negative)
        value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}
