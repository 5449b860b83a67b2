// The Windows console as the PC screen and keyboard: the window of the
// active screen buffer is the screen, its cells kept in a CellScreen and
// drawn with WriteConsoleOutputW where they changed.
#pragma once

#include "platform/cells/cell_screen.h"

#include <vector>
#include <windows.h>

namespace windows {

struct ConsoleSession {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;
    // As the program found them, put back for a command and at the end.
    DWORD startInputMode = 0;
    DWORD startOutputMode = 0;
    WORD startAttributes = 0x07;
    CONSOLE_CURSOR_INFO startCursor = {25, TRUE};
    cells::CellScreen screen;
    // The console's window as last seen, where the PC screen's first cell
    // lies in the buffer (the window's top left corner, unless the window
    // changed size), and what the console shows there now (rows x 80), so
    // that a render writes only what changed.
    SMALL_RECT window = {0, 0, 79, 24};
    COORD origin = {0, 0};
    SHORT bufferRows = 25;
    std::vector<CHAR_INFO> shown;
    // A key held down arrives once with a repeat count.
    KEY_EVENT_RECORD repeating = {};
    WORD repeatsLeft = 0;
};

ConsoleSession& console();

// The window where it is now, read into the cells, the shown copy and the
// cursor: at the start and after every command. False without a console.
bool readWindowBack();
// After the window or the buffer changed size: the same PC screen drawn
// again in full where the window's top is now.
void followWindow();
// Draws what changed since the last render, then places the cursor.
void renderChanges();
// Vesk's own input mode: keys one by one, no echo, no line editing, Ctrl-C
// as a key, window size events.
void setOwnModes();
// The modes and cursor the program found.
void restoreStartModes();

// Around a command: the console as the command expects it (the modes the
// program found, the screen drawn, the cursor where the logic left it), then
// vesk's modes again and the window read back where the command left it.
void handConsoleToCommand();
void takeConsoleBack();

} // namespace windows
