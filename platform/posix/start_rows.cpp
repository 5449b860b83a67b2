/*
 * Turns one captured line of terminal text into a row of exactly 80 cells. The scan goes through
 * the bytes once: each SGR parameter list updates a running style, and each character takes its
 * attribute from the style as it stands at that point. The style starts from its defaults on every
 * call, so no colour carries over from one line to the next. Other escape sequences and control
 * bytes are skipped and take up no cell.
 */
#include "platform/posix/start_rows.h"

#include "platform/host/cp437.h"
#include "platform/posix/colour_map.h"

namespace posix {

namespace {

// Follows an SGR sequence's parameters. A number longer than any SGR code
// is no code (-1), as a cursor report with numbers too long for a screen is
// no report.
void applySgr(SgrStyle& style, const std::string& params) {
    constexpr int kLongestNumber = 5;
    std::vector<int> codes;
    int value = 0;
    int digits = 0;
    // The added ';' ends the last number too, and turns an empty list into a single code 0, so ESC
    // [ m resets the style.
    for (char c : params + ";") {
        if (c >= '0' && c <= '9') {
            // Digits past the fifth are counted but not added, so value stays at most 99999 and
            // cannot overflow.
            if (++digits <= kLongestNumber)
                value = value * 10 + (c - '0');
        } else {
            codes.push_back(digits > kLongestNumber ? -1 : value);
            value = 0;
            digits = 0;
        }
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        int c = codes[i];
        if (c == 0)
            style = SgrStyle{};
        else if (c == 1)
            style.bold = true;
        else if (c == 22)
            style.bold = false;
        else if (c == 5 || c == 6)
            style.blink = true;
        else if (c == 25)
            style.blink = false;
        else if (c == 7)
            style.reverse = true;
        else if (c == 27)
            style.reverse = false;
        else if (c >= 30 && c <= 37)
            style.foreground = c - 30;
        else if (c == 39)
            style.foreground = -1;
        else if (c >= 40 && c <= 47)
            style.background = c - 40;
        else if (c == 49)
            style.background = -1;
        else if (c >= 90 && c <= 97)
            style.foreground = c - 90 + 8;
        else if (c >= 100 && c <= 107)
            style.background = c - 100 + 8;
        else if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
            // Only colours 0-15 are kept; a higher one, as in 38;5;196, becomes the default
            // colour.
            int colour = codes[i + 2] < 16 ? codes[i + 2] : -1;
            (c == 38 ? style.foreground : style.background) = colour;
            // Steps over the operands, or 38;5;1 would also switch on blink and bold.
            i += 2;
        } else if ((c == 38 || c == 48) && i + 4 < codes.size() && codes[i + 1] == 2) {
            (c == 38 ? style.foreground : style.background) = -1;
            i += 4;
        }
    }
}

} // namespace

std::vector<Cell> cellsFromCapture(const std::string& line) {
    std::vector<Cell> row;
    SgrStyle style;
    const auto* b = reinterpret_cast<const uint8_t*>(line.data());
    const size_t n = line.size();
    size_t i = 0;
    while (i < n && row.size() < static_cast<size_t>(kColumns)) {
        if (b[i] == 0x1B && i + 1 < n && b[i + 1] == '[') {
            size_t end = i + 2;
            while (end < n && !(b[end] >= 0x40 && b[end] <= 0x7E))
                ++end;
            if (end < n && b[end] == 'm')
                applySgr(style, line.substr(i + 2, end - i - 2));
            // For a sequence cut off before its final byte this is n + 1, which ends the scan.
            i = end + 1;
            continue;
        }
        if (b[i] == 0x1B && i + 1 < n && b[i + 1] == ']') { // a string, up to BEL or ST
            size_t end = i + 2;
            while (end < n && b[end] != 0x07 &&
                   !(b[end] == 0x1B && end + 1 < n && b[end + 1] == '\\'))
                ++end;
            i = end < n && b[end] == 0x07 ? end + 1 : end + 2;
            continue;
        }
        if (b[i] < 0x20 || b[i] == 0x7F) {
            ++i;
            continue;
        }
        int length = 1;
        long cp = host::nextUtf8(b + i, n - i, length);
        int code = cp < 0 ? -1 : host::unicodeToCp437(static_cast<uint32_t>(cp));
        row.push_back(Cell{static_cast<uint8_t>(code < 0 ? '?' : code), attributeOfStyle(style)});
        i += static_cast<size_t>(length);
    }
    // The loop stops at kColumns, so this only pads and never cuts.
    row.resize(kColumns, Cell{});
    return row;
}

} // namespace posix
