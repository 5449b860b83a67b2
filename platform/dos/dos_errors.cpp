#include "platform/dos/dos_errors.h"

Text dosErrorText(uint16_t code) {
    switch (code) {
    case 2:
        return textOf("File not found");
    case 3:
        return textOf("Path not found");
    case 4:
        return textOf("Too many open files");
    case 5:
        return textOf("Access denied");
    case 6:
        return textOf("Invalid handle");
    case 8:
        return textOf("Not enough memory");
    case 11:
        return textOf("Invalid program file");
    case kDiskFull:
        return textOf("Disk full");
    default:
        break;
    }
    Text text = textOf("DOS error ");
    // Codes are below 100h.
    if (code >= 100)
        text.append(static_cast<uint8_t>('0' + code / 100 % 10));
    if (code >= 10)
        text.append(static_cast<uint8_t>('0' + code / 10 % 10));
    text.append(static_cast<uint8_t>('0' + code % 10));
    return text;
}
