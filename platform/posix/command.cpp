#include "platform/dos.h"
#include "platform/host/host_text.h"
#include "platform/host/locale_text.h"
#include "platform/posix/command_runner.h"
#include "platform/posix/terminal.h"
#include "platform/screen.h"

#include <algorithm>

namespace {

// On the PC a program's output takes the attribute of the cells it lands
// in; on a terminal it takes the colours last set. They are set to the
// attribute under the cursor, not left at the terminal's own defaults,
// which may be black on white.
void colourForCommand() {
    posix::TerminalSession& s = posix::session();
    const posix::ScreenModel& m = s.screen;
    const int column = std::min(std::max(m.cursorColumn, 1), posix::kColumns);
    const int row = std::min(std::max(m.cursorRow, 1), m.rows);
    const int attribute = m.cell(row, column)->attribute;
    posix::writeOut("\x1b[" + posix::sgrParameters(-1, attribute, s.options) + "m");
}

// From the cursor on, the terminal shows blanks in whatever colours the
// command left set when it scrolled: they are drawn again, in the
// attribute the cells hold, with the pause that follows.
void redrawAfterCursor() {
    posix::TerminalSession& s = posix::session();
    const posix::ScreenModel& m = s.screen;
    posix::TerminalState& t = s.terminal;
    const int row = m.cursorRow - t.firstRow + 1;
    const int column = std::min(std::max(m.cursorColumn, 1), posix::kColumns);
    if (row < 1)
        return;
    posix::forget(t, static_cast<size_t>((row - 1) * posix::kColumns + column - 1));
}

} // namespace

// The shell takes any line a text can hold.
int16_t longestCommand() {
    return Text::capacity();
}

uint8_t runCommand(const Text& command) {
    host::LocaleText locale;
    std::string line = locale.fromPc(host::bytesOf(command));
    std::string interpreter = posix::commandInterpreter();
    posix::InterpreterRun run;
    {
        // Ignored before the terminal leaves raw mode and until it is back.
        posix::CommandSignals signals;
        posix::suspendTerminal();
        colourForCommand();
        run = posix::runInterpreter(interpreter, line, signals);
        posix::resumeTerminal();
    }
    redrawAfterCursor();
    if (!run.started) {
        // The one message of the DOS services: a user must learn that
        // nothing ran, and why.
        printLine(host::textOfBytes(locale.toPc(run.failure)));
    }
    if (!run.directoryLost.empty()) {
        // A step that failed: a cd that worked is not followed, so the pause
        // that follows a failed step keeps the line on the screen.
        printLine(host::textOfBytes(locale.toPc(run.directoryLost)));
        if (run.status == 0)
            return 1;
    }
    return static_cast<uint8_t>(run.status);
}
