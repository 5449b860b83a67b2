// Texts as DOS takes names: ending in a zero byte. Internal to platform/dos.
#pragma once

#include "common/text.h"

struct Asciiz {
    char bytes[256];
};

inline Asciiz asciizOf(const Text& text) {
    Asciiz a;
    int16_t n = text.length();
    for (int16_t i = 0; i < n; ++i)
        a.bytes[i] = static_cast<char>(text.bytes[i]);
    a.bytes[n] = '\0';
    return a;
}

// The text of a zero-ended name, at most `limit` bytes.
inline Text textOfAsciiz(const char* s, int16_t limit) {
    Text t;
    for (int16_t i = 0; i < limit && s[i] != '\0'; ++i)
        t.append(static_cast<uint8_t>(s[i]));
    return t;
}
