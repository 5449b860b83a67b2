/*
 * Puts a DOS error code into words: a table of known codes is searched first, and a code it lacks
 * becomes "DOS error " and its decimal number.
 */
#include "platform/dos/dos_errors.h"

namespace {

struct ErrorWords {
    uint8_t code;
    const char* words;
};

constexpr ErrorWords kErrors[] = {
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "Access denied"},
    {6, "Invalid handle"},
    {8, "Not enough memory"},
    {11, "Invalid program file"},
    {kDiskFull, "Disk full"},
    {kFailedByHandler, "Drive not ready or write-protected"},
};

} // namespace

Text dosErrorText(uint16_t code) {
    for (const ErrorWords& e : kErrors)
        if (e.code == code)
            return textOf(e.words);
    Text text = textOf("DOS error ");
    // Codes are below 100h.
    if (code >= 100)
        text.append(static_cast<uint8_t>('0' + code / 100 % 10));
    // Zeros in front are dropped but inner ones stay: 7 gives "7", and 105 gives "105".
    if (code >= 10)
        text.append(static_cast<uint8_t>('0' + code / 10 % 10));
    text.append(static_cast<uint8_t>('0' + code % 10));
    return text;
}
