// Raw mode, signals and the bytes that go to the terminal.
#include "platform/host/fatal_signals.h"
#include "platform/host/temporary_files.h"
#include "platform/posix/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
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
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gHungUp = 0;
volatile sig_atomic_t gContinued = 0;
volatile sig_atomic_t gPastesBracketed = 0;

constexpr char kBracketPastes[] = "\x1b[?2004h";
constexpr char kPlainPastes[] = "\x1b[?2004l";

void writeRaw(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(STDOUT_FILENO, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return;
        } else {
            return; // the terminal is gone: nothing more can be shown
        }
    }
}

void install(int signal, void (*handler)(int), int flags) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

void onResize(int) {
    gResized = 1;
}
void onHangUp(int) {
    gHungUp = 1;
}
void onBrokenPipe(int) {} // a write then fails with EPIPE, and output is dropped

// Every fatal signal is held while this runs, so that any number of them
// still end the command and remove the files; then the default action is
// back and the signal ends the process, so the exit status tells the truth.
void onFatal(int signal) {
    int saved = errno;
    endRunningCommand(signal);
    host::removeTemporaries();
    restoreTerminal();
    install(signal, SIG_DFL, 0);
    ::raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    errno = saved;
}

// Each fatal signal's handler in one call, the old action read in the same
// call where an ignored one must stay ignored. Those are held meanwhile: one
// that comes before SIG_IGN is back is dropped as it would have been, and
// any other waits for its handler.
void installFatalHandlers() {
    struct sigaction action = {};
    action.sa_handler = onFatal;
    host::fatalSignalSet(action.sa_mask);
    sigset_t kept, before;
    sigemptyset(&kept);
    for (const host::FatalSignal& fatal : host::kFatalSignals)
        if (fatal.keptIgnored)
            sigaddset(&kept, fatal.number);
    sigprocmask(SIG_BLOCK, &kept, &before);
    for (const host::FatalSignal& fatal : host::kFatalSignals) {
        struct sigaction previous;
        if (sigaction(fatal.number, &action, fatal.keptIgnored ? &previous : nullptr) == 0 &&
            fatal.keptIgnored && previous.sa_handler == SIG_IGN)
            sigaction(fatal.number, &previous, nullptr);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void onStop(int) {
    int saved = errno;
    const bool wasRaw = gRawOn != 0;
    restoreTerminal();
    install(SIGTSTP, SIG_DFL, 0);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(SIGTSTP);
    // Continued.
    install(SIGTSTP, onStop, SA_RESTART);
    if (wasRaw && gSavedValid) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw);
        gRawOn = 1;
    }
    gContinued = 1;
    errno = saved;
}

void onContinue(int) {
    int saved = errno;
    if (gRawOn)
        tcsetattr(STDIN_FILENO, TCSADRAIN, &gRaw);
    gContinued = 1;
    errno = saved;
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
    const int wanted = std::max(rows, kScreenRowsAtLeast);
    if (wanted != m.rows) {
        m.cells.resize(static_cast<size_t>(wanted) * kColumns, Cell{});
        m.rows = wanted;
        m.cursorRow = std::min(m.cursorRow, wanted);
    }
    s.terminal.cells.resize(static_cast<size_t>(std::min(rows, m.rows)) * kColumns, Cell{});
    s.terminal.cursorRow = s.terminal.cursorColumn = 0;
    m.changed = true;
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
    install(SIGHUP, onHangUp, 0);
    install(SIGPIPE, onBrokenPipe, SA_RESTART);
    // A size, and a stop with its mode to give back, belong to a terminal:
    // without one the usual actions are right.
    if (s.inputIsTerminal || s.outputIsTerminal) {
        install(SIGWINCH, onResize, SA_RESTART);
        install(SIGCONT, onContinue, SA_RESTART);
        install(SIGTSTP, onStop, SA_RESTART);
    }
    installFatalHandlers();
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

bool terminalHungUp() {
    return gHungUp != 0;
}

void noteSignals(sigset_t& set) {
    sigemptyset(&set);
    for (int signal : {SIGWINCH, SIGHUP, SIGCONT, SIGTSTP})
        sigaddset(&set, signal);
}

bool signalsNoted() {
    return gResized != 0 || gHungUp != 0 || gContinued != 0;
}

void takeSignals() {
    finishStartScreen();
    reapStartQuestion();
    TerminalSession& s = session();
    if (gHungUp)
        s.inputEnded = true;
    if (gContinued) {
        gContinued = 0;
        gResized = 0;
        // Whatever ran meanwhile may have drawn over the screen, or resized it.
        takeTerminalSize();
        s.terminal.repaintAll = true;
        s.terminal.attribute = -1;
        s.terminal.cursorShown = -1;
        bracketPastes(); // the shell may have turned it off
    }
    if (gResized) {
        gResized = 0;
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
    takeSignals();
    TerminalSession& s = session();
    ScreenModel& m = s.screen;
    Frame frame;
    frame.rows = m.rows;
    frame.cells = m.cells.data();
    const CursorPosition cursor = m.shownCursor();
    frame.cursorRow = cursor.row;
    frame.cursorColumn = cursor.column;
    frame.cursorVisible = m.cursorVisible;
    frame.scrolls = m.scrolls;
    frame.cleared = m.cleared;
    std::string out;
    renderFrame(frame, s.terminal, s.options, out);
    m.scrolls = 0;
    m.cleared = false;
    m.changed = false;
    return out;
}

} // namespace

void render() {
    writeOut(frameBytes());
}

void renderIfChanged() {
    takeSignals();
    if (session().screen.changed || session().terminal.repaintAll)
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
        s.pending.clear();
        s.pendingTaken = 0;
        s.inPaste = false;
        s.markerSeen = 0;
        s.skippingSequence = false;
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
    m.scrolls = 0;
    m.cleared = false;
    m.changed = true;
    copyTopRows(m, t.rows, t.cells);
    t.firstRow = firstRow;
    t.untrusted = true;
    // Past the blank the terminal's cursor is placed anew.
    t.cursorRow = known && !wrapProbed ? row : 0;
    t.cursorColumn = known && !wrapProbed ? column : 0;
    t.attribute = -1;
    t.cursorShown = -1;
}

} // namespace posix
