// The listing put in order by display text.
#pragma once

#include "lister/records.h"

inline uint32_t fourCharacters(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The order of the sort: byte order, a text that begins a longer one first.
// Texts of the scan have 12 characters: compared as three numbers of four.
inline int compareDisplayTexts(const DisplayText& a, const DisplayText& b) {
    if (a.count != kDisplayTextLength || b.count != kDisplayTextLength)
        return compareTexts(a, b);
    uint32_t x = fourCharacters(a.bytes), y = fourCharacters(b.bytes);
    if (x == y) {
        x = fourCharacters(a.bytes + 4);
        y = fourCharacters(b.bytes + 4);
    }
    if (x == y) {
        x = fourCharacters(a.bytes + 8);
        y = fourCharacters(b.bytes + 8);
    }
    return x == y ? 0 : x < y ? -1 : 1;
}

// The listing put in order by an in-place quicksort without recursion;
// entries of the same text may end in any order.
void sortEntries(EntryTable& table);
