/*
 * Turns a PC attribute into the style for a terminal of no, 8 or 16 colours, and a style back into
 * an attribute.
 */
#include "platform/posix/colour_map.h"

#include "common/attribute.h"

namespace posix {

namespace {

constexpr int kBlack = 0;
constexpr int kBright = 8;
constexpr int kBlinkBit = 0x80;

// ANSI colour n as a PC colour; the default stands in for -1.
int pcColour(int colour, int fallback) {
    return colour < 0 ? fallback : (swapColourNumbering(colour) | (colour & kBright));
}

} // namespace

SgrStyle styleOfAttribute(int attribute, int colours) {
    const int fg = attribute & 15, bg = (attribute >> 4) & 7;
    SgrStyle s;
    s.blink = (attribute & kBlinkBit) != 0;
    if (colours == 0) {
        // How a monochrome adapter shows an attribute.
        s.bold = (fg & kBright) != 0;
        s.underline = (fg & 7) == 1;
        s.reverse = bg == kLightGrey;
    } else if (colours >= 16) {
        // Attribute 0x1E has foreground 14, which becomes 8 + 3 = 11, and background 1, which
        // becomes 4.
        s.foreground = (fg & kBright) + swapColourNumbering(fg);
        s.background = swapColourNumbering(bg);
    } else {
        s.foreground = swapColourNumbering(fg);
        s.background = swapColourNumbering(bg);
        s.bold = (fg & kBright) != 0;
    }
    return s;
}

uint8_t attributeOfStyle(const SgrStyle& style) {
    int fg = pcColour(style.foreground, kLightGrey);
    int bg = pcColour(style.background, kBlack);
    // Swapped before bold is applied, so bold brightens the colour that ends up in front.
    if (style.reverse) {
        int t = fg;
        fg = bg;
        bg = t;
    }
    if (style.bold)
        fg |= kBright;
    // The background keeps three bits, as bit 7 means blink; a bright background becomes its dark
    // one.
    return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (style.blink ? kBlinkBit : 0));
}

} // namespace posix
