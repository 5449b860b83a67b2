#include "modifier/edit_field.h"

#include "platform/dos.h"
#include "platform/screen.h"

void editField(Text& text, int16_t attribute) {
    if (text.empty())
        return;
    CursorPosition start = readCursor();
    showCursor();
    int16_t i = 1;
    for (;;) {
        placeCursor(start.row, static_cast<int16_t>(start.column + i - 1));
        writeAt(text, start.row, start.column, attribute);
        KeyEvent key = awaitKey();
        if (key.kind == keyInputEnded)
            endProgram(0);
        if (key.kind == keyExtended) {
            if (key.code == scanLeft && i > 1)
                --i;
            else if (key.code == scanRight && i < text.length())
                ++i;
            continue;
        }
        if (key.code == charBackspace) {
            if (i > 1)
                --i;
        } else if (key.code == charEnter || key.code == charEscape) {
            return;
        } else {
            text.set(i, key.code);
            if (i < text.length())
                ++i;
        }
    }
}
