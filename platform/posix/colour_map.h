// PC colour numbers against ANSI ones: PC order is black, blue, green, cyan,
// red, magenta, brown, light grey; ANSI swaps blue with red and cyan with
// brown. The map is its own inverse, so it serves both ways.
#pragma once

namespace posix {

// The other numbering's number for colour 0-7 (higher bits are ignored).
inline int swapColourNumbering(int colour) {
    static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[colour & 7];
}

} // namespace posix
