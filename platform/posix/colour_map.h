// PC attributes against the SGR states a terminal shows them with. PC
// colour order is black, blue, green, cyan, red, magenta, brown, light
// grey; ANSI swaps blue with red and cyan with brown.
#pragma once

#include <cstdint>

namespace posix {

// The other numbering's number for colour 0-7 (higher bits are ignored).
// The map is its own inverse, so it serves both ways.
inline int swapColourNumbering(int colour) {
    static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[colour & 7];
}

// An SGR state: colours in ANSI numbers, 8-15 the bright ones, -1 the
// terminal's default; and the text attributes.
struct SgrStyle {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
};

// How a terminal of `colours` (16: bright foregrounds are colours 8-15; 8:
// bold plus colours 0-7; 0: none, shown as a monochrome adapter would)
// shows PC attribute `attribute`.
SgrStyle styleOfAttribute(int attribute, int colours);

// The PC attribute a style shows: default colours are light grey on black,
// bold brightens the foreground, reverse swaps the two; underline is lost.
uint8_t attributeOfStyle(const SgrStyle& style);

} // namespace posix
