// Raw mode, the terminal's size, and the bytes that go to the terminal.
#include "platform/host/whole_io.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace posix {

namespace {

struct termios gSaved;
struct termios gRaw;
volatile sig_atomic_t gSavedValid = 0;
volatile sig_atomic_t gRawOn = 0;
volatile sig_atomic_t gStarted = 0;
volatile sig_atomic_t gDrawn = 0; // something sent since the last restore
volatile sig_atomic_t gPastesBracketed = 0;

constexpr char kBracketPastes[] = "\x1b[?2004h";
constexpr char kPlainPastes[] = "\x1b[?2004l";

// A terminal that is gone is given up on: nothing more can be shown.
void writeRaw(const char* bytes, size_t count) {
    host::writeFully(STDOUT_FILENO, bytes, count);
}

void restoreAtExit() {
    restoreTerminal();
}

} // namespace

void terminalSize(int& rows, int& columns) {
    rows = 25;
    columns = kColumns;
    if (!session().outputIsTerminal)
        return;
    struct winsize size = {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows = size.ws_row;
        columns = size.ws_col;
    } else {
        rows = kMinimumRows; // a terminal that does not say: assume the usual
    }
}

namespace {

// The terminal's size as it is now: the screen gains or loses rows at the
// bottom, the cursor stays on it, and the terminal's cells keep in step.
void takeTerminalSize() {
    TerminalSession& s = session();
    int rows = 0, columns = 0;
    terminalSize(rows, columns);
    s.terminal.rows = rows;
    s.terminal.columns = columns;
    ScreenModel& m = s.screen;
    m.resize(std::max(rows, kScreenRowsAtLeast));
    s.terminal.cells.resize(static_cast<size_t>(std::min(rows, m.rows)) * kColumns, Cell{});
    s.terminal.cursorRow = s.terminal.cursorColumn = 0;
}

} // namespace

namespace {

// Pasted text comes marked while vesk has the terminal, so that a paste is
// typed, never run; a command and the shell after vesk get it plain.
void bracketPastes() {
    if (gRawOn && session().outputIsTerminal) {
        writeRaw(kBracketPastes, sizeof kBracketPastes - 1);
        gPastesBracketed = 1;
    }
}

} // namespace

void enterRawMode() {
    if (!gSavedValid)
        return;
    gRaw = gSaved;
    gRaw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IXON | IXOFF);
    gRaw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    gRaw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    gRaw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    gRaw.c_cflag |= CS8;
    gRaw.c_cc[VMIN] = 1;
    gRaw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw) == 0)
        gRawOn = 1;
    bracketPastes();
}

bool rawModeOn() {
    return gRawOn != 0;
}

void resumeRawMode() {
    if (gSavedValid) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw);
        gRawOn = 1;
    }
}

void restoreTerminal() {
    if (!gStarted)
        return;
    if (gDrawn) {
        writeRaw(kResetSequence, sizeof kResetSequence - 1);
        gDrawn = 0;
    }
    if (gPastesBracketed) {
        writeRaw(kPlainPastes, sizeof kPlainPastes - 1);
        gPastesBracketed = 0;
    }
    if (gSavedValid && gRawOn) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &gSaved);
        gRawOn = 0;
    }
}

void setUpTerminal() {
    TerminalSession& s = session();
    if (s.inputIsTerminal && tcgetattr(STDIN_FILENO, &gSaved) == 0)
        gSavedValid = 1;
    installSignalHandlers(s.inputIsTerminal || s.outputIsTerminal);
    gStarted = 1;
    std::atexit(restoreAtExit);
    enterRawMode();
}

void writeOut(const std::string& bytes) {
    if (bytes.empty())
        return;
    gDrawn = 1;
    writeRaw(bytes.data(), bytes.size());
}

void takeSignalsOnceStarted() {
    finishStartScreen();
    reapStartQuestion();
    TerminalSession& s = session();
    if (terminalHungUp())
        s.inputEnded = true;
    if (takeContinued()) {
        // Whatever ran meanwhile may have drawn over the screen, or resized it.
        takeTerminalSize();
        forget(s.terminal, 0);
        s.terminal.repaintAll = true;
        bracketPastes(); // the shell may have turned it off
    }
    if (takeResized()) {
        takeTerminalSize();
        // What a command left on the terminal stays until the program
        // clears the screen; what the program drew is drawn again.
        if (!s.terminal.untrusted)
            s.terminal.repaintAll = true;
    }
}

namespace {

// What the terminal needs to show the screen as it is now.
std::string frameBytes() {
    takeSignalsOnceStarted();
    TerminalSession& s = session();
    ScreenModel& m = s.screen;
    Frame frame;
    frame.rows = m.rows;
    frame.cells = m.cells.data();
    const CursorPosition cursor = m.shownCursor();
    frame.cursorRow = cursor.row;
    frame.cursorColumn = cursor.column;
    frame.cursorVisible = m.cursorVisible;
    const cells::Damage damage = m.takeDamage();
    frame.scrolls = damage.scrolls;
    frame.cleared = damage.cleared;
    std::string out;
    renderFrame(frame, s.terminal, s.options, out);
    return out;
}

} // namespace

void render() {
    writeOut(frameBytes());
}

void renderIfChanged() {
    takeSignalsOnceStarted();
    if (session().screen.damage.changed || session().terminal.repaintAll)
        render();
}

// The last frame and the reset go in one write. The marks are cleared only
// once it is out, so a signal meanwhile still resets the terminal.
void suspendTerminal() {
    std::string out = frameBytes();
    if (gStarted) {
        if (gDrawn || !out.empty())
            out += kResetSequence;
        if (gPastesBracketed)
            out += kPlainPastes;
    }
    writeOut(out);
    gDrawn = 0;
    gPastesBracketed = 0;
    restoreTerminal();
}

void resumeTerminal() {
    enterRawMode();
    TerminalSession& s = session();
    // What was typed or pasted while the command ran was meant for it: left
    // there, the pause would take its first key and the rest would be run.
    if (s.inputIsTerminal) {
        tcflush(STDIN_FILENO, TCIFLUSH);
        KeyboardInput& k = keyboardInput();
        k.pending.clear();
        k.pendingTaken = 0;
        k.inPaste = false;
        k.markerSeen = 0;
        k.skippingSequence = false;
    }
    ScreenModel& m = s.screen;
    // A resize while the command ran went to the command, not to us.
    takeTerminalSize();
    int row = 0, column = 0;
    bool known = askCursorPosition(row, column);
    bool wrapProbed = false;
    // In the last column the terminal may hold a wrap for the next
    // character, where the PC has already gone to the next row. A blank
    // tells: it lands there, or in the last column, and is overwritten next.
    if (known && column >= s.terminal.columns) {
        writeOut(" ");
        int after = 0, next = 0;
        if (askCursorPosition(after, next) && next < column) {
            row = after;
            column = next - 1;
        }
        wrapProbed = true;
    }
    // What the command printed stays: the cells are taken as blank on both
    // sides, so only what the program writes from now on is sent, and its
    // next clear of the screen reaches the terminal.
    cells::fillCells(m.cells, Cell{});
    TerminalState& t = s.terminal;
    // The terminal's rows stand for the screen's rows from the window's top.
    const int firstRow = std::max(1, std::min(t.firstRow, m.rows - t.rows + 1));
    m.cursorRow = known ? std::min(row + firstRow - 1, m.rows) : m.rows;
    // Past column 80 (a wider terminal) it stands where the PC's cursor
    // would after that much output: on the row below.
    m.cursorColumn = known ? column : 1;
    m.damage = cells::Damage{};
    copyTopRows(m, t.rows, t.cells);
    forget(t, t.cells.size());
    t.firstRow = firstRow;
    // Past the blank the terminal's cursor is placed anew.
    t.cursorRow = known && !wrapProbed ? row : 0;
    t.cursorColumn = known && !wrapProbed ? column : 0;
}

} // namespace posix
