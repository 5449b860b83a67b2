// Bringing a terminal up to date with the backend's cells: the bytes that
// make the terminal show them, computed against what it was sent before.
#pragma once

#include "platform/cells/cell_screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace posix {

using cells::Cell;
using cells::kColumns;

// What the program wants shown: rows x 80 cells, row-major. A terminal
// with fewer rows shows a window of them that follows the cursor.
struct Frame {
    int rows = 25;
    const Cell* cells = nullptr;
    int cursorRow = 1; // 1-based; clamped to the screen when drawn
    int cursorColumn = 1;
    bool cursorVisible = true;
    // Console output scrolled the screen up this many rows since the last
    // render: the terminal scrolls too, so what is on it moves along.
    int scrolls = 0;
    // The screen was cleared since the last render.
    bool cleared = false;
};

// What the terminal shows, as far as it is known.
struct TerminalState {
    int rows = 25; // the terminal's own size
    int columns = kColumns;
    cells::CellRows cells; // its rows (at most the frame's) x 80: the last cells sent
    int firstRow = 1;      // the frame row shown on its top row
    // Its contents are not what `cells` says (at start, after a child
    // process): cells are sent only when they change, and a clear of the
    // screen is sent to the terminal as a real clear.
    bool untrusted = true;
    bool repaintAll =
        false; // clear and send every cell (resize; also when `cells` is not the frame's size)
    int cursorRow = 0; // 0: unknown
    int cursorColumn = 0;
    int attribute = -1;   // the attribute the terminal draws in; -1 unknown
    int cursorShown = -1; // -1 unknown
};

// What the terminal is sent. The defaults are ANSI terminals with 16
// colours; terminfo narrows them (terminal_capabilities.h).
struct RenderOptions {
    bool utf8 = true;        // glyphs as UTF-8, else ASCII stand-ins
    bool monochrome = false; // NO_COLOR, or no colours: bold, underline, reverse, blink only
    // 16: bright foregrounds are colours 8-15; 8: bold plus colours 0-7.
    int colours = 16;
    // SGR parameters that give ANSI colour n as foreground and background.
    std::array<std::string, 16> foreground = {"30", "31", "32", "33", "34", "35", "36", "37",
                                              "90", "91", "92", "93", "94", "95", "96", "97"};
    std::array<std::string, 8> background = {"40", "41", "42", "43", "44", "45", "46", "47"};
    // The terminal has SGR 1, 4, 5 and 7 (and their ends).
    bool bold = true, underline = true, blink = true, reverse = true;
    // It hides and shows the cursor with ESC [ ? 25 l / h.
    bool cursorVisibility = true;
    // It moves the cursor forward with ESC [ n C.
    bool cursorForward = true;
};

// What the terminal shows stops being known (at start, after a command or a
// stop): its colours, whether its cursor shows, and whether its contents are
// what `cells` says (untrusted). Its first `knownCells` cells stay as `cells`
// says; every one after them is sent again. Where its cursor is, the caller
// says.
void forget(TerminalState& terminal, size_t knownCells);

// Appends to `out` what brings the terminal to `frame`, and records it in
// `terminal`.
void renderFrame(const Frame& frame, TerminalState& terminal, const RenderOptions& options,
                 std::string& out);

// The SGR parameters that switch the terminal from attribute `from`
// (-1: unknown state, reset first) to `to`; "" when nothing changes.
std::string sgrParameters(int from, int to, const RenderOptions& options);

// The terminal's text attributes back to its defaults, cursor shown.
constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

} // namespace posix
