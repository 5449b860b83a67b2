// The PC screen on the console window: read back where the window is, drawn
// there with WriteConsoleOutputW, only the cells that changed. All that is
// asked of the cells model is here.
#include "platform/host/cp437.h"
#include "platform/screen.h"
#include "platform/windows/console.h"

#include <algorithm>

namespace windows {

namespace {

constexpr int kColumns = cells::kColumns;
// ReadConsoleOutputW and WriteConsoleOutputW take at most about 64 KB in one
// call; 100 rows of 80 cells stay well below it.
constexpr int kRowsPerCall = 100;

CHAR_INFO charInfoOf(const cells::Cell& cell) {
    CHAR_INFO c;
    c.Char.UnicodeChar = static_cast<WCHAR>(host::cp437ToUnicode(cell.character));
    c.Attributes = cell.attribute;
    return c;
}

cells::Cell cellOf(const CHAR_INFO& c) {
    const int code = host::unicodeToCp437(c.Char.UnicodeChar);
    cells::Cell cell;
    // A cell never written holds 0; a character without a PC glyph shows as '?'.
    cell.character = c.Char.UnicodeChar == 0 ? ' ' : code < 0 ? '?' : static_cast<uint8_t>(code);
    // The high byte holds line-drawing flags, not colour.
    cell.attribute = static_cast<uint8_t>(c.Attributes & 0xFF);
    return cell;
}

bool sameCell(const CHAR_INFO& a, const CHAR_INFO& b) {
    return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

int windowRows(const SMALL_RECT& window) {
    return window.Bottom - window.Top + 1;
}

// The columns of the PC screen the buffer has (fewer than 80 only in a
// buffer made narrow after the start).
int columnsInBuffer(const ConsoleSession& s, SHORT bufferColumns) {
    return std::max(0, std::min(kColumns, bufferColumns - s.origin.X));
}

// The rows of the PC screen the buffer holds below the window's top.
int rowsInBuffer(const ConsoleSession& s) {
    return std::max(0, std::min(s.screen.rows, s.bufferRows - s.origin.Y));
}

COORD bufferSizeNow(const ConsoleSession& s) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(s.output, &info))
        return COORD{static_cast<SHORT>(kColumns), s.bufferRows};
    return info.dwSize;
}

// The cells of the window as the console holds them, into `into` (rows x 80).
// Rows the buffer does not have read as blanks.
void readCells(const ConsoleSession& s, int rows, int columns, std::vector<CHAR_INFO>& into) {
    CHAR_INFO blank;
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = kLightGrey;
    into.assign(static_cast<size_t>(rows) * kColumns, blank);
    if (columns <= 0)
        return;
    const int present = std::max(0, std::min(rows, s.bufferRows - s.origin.Y));
    for (int first = 0; first < present; first += kRowsPerCall) {
        const int count = std::min(kRowsPerCall, present - first);
        SMALL_RECT from = {s.origin.X, static_cast<SHORT>(s.origin.Y + first),
                           static_cast<SHORT>(s.origin.X + columns - 1),
                           static_cast<SHORT>(s.origin.Y + first + count - 1)};
        ReadConsoleOutputW(s.output, into.data() + static_cast<size_t>(first) * kColumns,
                           COORD{static_cast<SHORT>(kColumns), static_cast<SHORT>(count)},
                           COORD{0, 0}, &from);
    }
}

// Console output that scrolled the cells, as the console itself scrolls:
// the window goes down the buffer while there is room below it, leaving the
// rows above for scrolling back; at the buffer's end the buffer scrolls up,
// so that a terminal behind the console (Windows Terminal) takes the rows
// that leave into its own scrollback. The shown copy follows either way.
void followScrolls(ConsoleSession& s, int scrolls) {
    const int room = s.bufferRows - (s.origin.Y + s.screen.rows);
    const int down = std::max(0, std::min(scrolls, room));
    if (down > 0) {
        SMALL_RECT moved = s.window;
        moved.Top = static_cast<SHORT>(moved.Top + down);
        moved.Bottom = static_cast<SHORT>(moved.Bottom + down);
        if (!SetConsoleWindowInfo(s.output, TRUE, &moved))
            return;
        s.window = moved;
        s.origin.Y = static_cast<SHORT>(s.origin.Y + down);
        readCells(s, s.screen.rows, columnsInBuffer(s, bufferSizeNow(s).X), s.shown);
    }
    // More than a screen's worth is a screen's worth: the cells hold no more.
    const int up = std::min(scrolls - down, s.screen.rows);
    if (up <= 0 || s.shown.size() != static_cast<size_t>(s.screen.rows) * kColumns)
        return;
    const COORD size = bufferSizeNow(s);
    const SMALL_RECT whole = {0, 0, static_cast<SHORT>(size.X - 1), static_cast<SHORT>(size.Y - 1)};
    CHAR_INFO blank;
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = kLightGrey;
    if (!ScrollConsoleScreenBufferW(s.output, &whole, nullptr, COORD{0, static_cast<SHORT>(-up)},
                                    &blank))
        return;
    const size_t moved = static_cast<size_t>(up) * kColumns;
    s.shown.erase(s.shown.begin(), s.shown.begin() + static_cast<std::ptrdiff_t>(moved));
    s.shown.insert(s.shown.end(), moved, blank);
}

} // namespace

void followWindow() {
    ConsoleSession& s = console();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(s.output, &info))
        return;
    s.bufferRows = info.dwSize.Y;
    s.window = info.srWindow;
    // The screen keeps its rows: in a window now shorter it runs on below,
    // and it ends at the buffer's end.
    s.origin.X = info.srWindow.Left;
    s.origin.Y = static_cast<SHORT>(
        std::max(0, std::min<int>(info.srWindow.Top, s.bufferRows - s.screen.rows)));
    readCells(s, s.screen.rows, columnsInBuffer(s, info.dwSize.X), s.shown);
    s.screen.damage.changed = true;
}

bool readWindowBack() {
    ConsoleSession& s = console();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(s.output, &info))
        return false;
    s.window = info.srWindow;
    s.bufferRows = info.dwSize.Y;
    // A cursor out of sight (the window scrolled back by hand) is brought
    // into it, with the window at the cursor's row, as output would.
    const SHORT cursorY = info.dwCursorPosition.Y;
    if (cursorY < s.window.Top || cursorY > s.window.Bottom) {
        const SHORT height = static_cast<SHORT>(windowRows(s.window));
        SMALL_RECT moved = s.window;
        moved.Bottom = std::max<SHORT>(cursorY, static_cast<SHORT>(height - 1));
        moved.Top = static_cast<SHORT>(moved.Bottom - height + 1);
        if (SetConsoleWindowInfo(s.output, TRUE, &moved))
            s.window = moved;
    }
    s.origin = COORD{s.window.Left, s.window.Top};
    const int rows = windowRows(s.window);
    if (s.screen.rows != rows || s.screen.cells.size() != static_cast<size_t>(rows) * kColumns)
        s.screen.reset(rows);
    readCells(s, rows, columnsInBuffer(s, info.dwSize.X), s.shown);
    for (int row = 1; row <= rows; ++row)
        for (int column = 1; column <= kColumns; ++column)
            *s.screen.cell(row, column) =
                cellOf(s.shown[static_cast<size_t>((row - 1) * kColumns + column - 1)]);
    s.screen.cursorRow = std::clamp(cursorY - s.origin.Y + 1, 1, rows);
    s.screen.cursorColumn = std::clamp(info.dwCursorPosition.X - s.origin.X + 1, 1, kColumns);
    // What was read back is on the console already: the next render draws
    // only what the logic changes.
    s.screen.damage = cells::Damage{0, false, true};
    return true;
}

void renderChanges() {
    ConsoleSession& s = console();
    cells::CellScreen& screen = s.screen;
    const cells::Damage damage = screen.takeDamage();
    if (!damage.changed)
        return;
    if (damage.scrolls > 0)
        followScrolls(s, damage.scrolls);
    const int rows = screen.rows;
    const int columns = columnsInBuffer(s, bufferSizeNow(s).X);
    const int present = rowsInBuffer(s);
    if (s.shown.size() != static_cast<size_t>(rows) * kColumns)
        s.shown.assign(static_cast<size_t>(rows) * kColumns, CHAR_INFO{});
    // One rectangle round everything that changed: the first frame is one
    // call, a typed key a call of one cell.
    int top = rows, bottom = -1, left = columns, right = -1;
    std::vector<CHAR_INFO> drawn(static_cast<size_t>(rows) * kColumns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const size_t i = static_cast<size_t>(row * kColumns + column);
            drawn[i] = charInfoOf(*screen.cell(row + 1, column + 1));
            if (row < present && column < columns && !sameCell(drawn[i], s.shown[i])) {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    for (int first = top; first <= bottom; first += kRowsPerCall) {
        const int last = std::min(bottom, first + kRowsPerCall - 1);
        SMALL_RECT to = {
            static_cast<SHORT>(s.origin.X + left), static_cast<SHORT>(s.origin.Y + first),
            static_cast<SHORT>(s.origin.X + right), static_cast<SHORT>(s.origin.Y + last)};
        WriteConsoleOutputW(
            s.output, drawn.data() + static_cast<size_t>(first) * kColumns + left,
            COORD{static_cast<SHORT>(kColumns), static_cast<SHORT>(last - first + 1)}, COORD{0, 0},
            &to);
    }
    s.shown.swap(drawn);

    const CursorPosition at = screen.shownCursor();
    const int row = std::clamp<int>(at.row, 1, rows);
    const int column = std::clamp<int>(at.column, 1, kColumns);
    SetConsoleCursorPosition(s.output, COORD{static_cast<SHORT>(s.origin.X + column - 1),
                                             static_cast<SHORT>(s.origin.Y + row - 1)});
    CONSOLE_CURSOR_INFO cursor = s.startCursor;
    cursor.bVisible = screen.cursorVisible ? TRUE : FALSE;
    SetConsoleCursorInfo(s.output, &cursor);
}

} // namespace windows

namespace cells {

CellScreen& startedScreen() {
    return windows::console().screen;
}

CellScreen& screenWithoutWaiting() {
    return windows::console().screen;
}

} // namespace cells

void clearScreen() {
    cells::startedScreen().clear();
}

void printText(const Text& text) {
    cells::startedScreen().print(text);
}
