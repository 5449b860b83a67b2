// The listing put in order by display text.
#pragma once

#include "lister/records.h"

inline uint32_t fourCharacters(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The order of the sort: byte order, a text that begins a longer one first.
// Texts of the scan have 12 characters: compared as three numbers of four,
// in a loop that an optimising build unrolls and a small one keeps small.
inline int compareDisplayTexts(const DisplayText& a, const DisplayText& b) {
    if (a.count != kDisplayTextLength || b.count != kDisplayTextLength)
        return compareTexts(a, b);
    for (int16_t k = 0; k < kDisplayTextLength; k += 4) {
        uint32_t x = fourCharacters(a.bytes + k), y = fourCharacters(b.bytes + k);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The listing put in order by an in-place quicksort without recursion;
// entries of the same text may end in any order.
void sortEntries(EntryTable& table);
