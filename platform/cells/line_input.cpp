#include "platform/cells/line_input.h"

namespace cells {

bool editLine(CellScreen& screen, Text& line, KeyEvent key) {
    // Only Enter gives a line, as on DOS: an unfinished one is dropped, so
    // that nothing half typed is ever taken as entered.
    if (key.kind == keyInputEnded) {
        line.clear();
        return true;
    }
    if (key.kind != keyCharacter)
        return false;
    uint8_t c = key.code;
    if (c == charEnter) {
        screen.consoleByte('\r');
        return true;
    }
    if (c == charBackspace || c == charEscape) {
        do {
            if (line.empty() || screen.cursorColumn <= 1)
                break;
            line.erase(line.length());
            // Back, blank, back: the echo of the removed character goes.
            --screen.cursorColumn;
            screen.consoleByte(' ');
            --screen.cursorColumn;
        } while (c == charEscape);
        return false;
    }
    if (c < ' ' && c != '\t')
        return false;
    if (line.length() < 254) {
        line.append(c);
        screen.consoleByte(c);
    }
    return false;
}

} // namespace cells
