// What the parts of the POSIX backend need of each other: the cells the
// program writes, the terminal they are shown on, the keyboard behind it,
// and handing the terminal to a command and back.
#pragma once

#include "platform/posix/keyboard.h"
#include "platform/posix/render.h"

#include <chrono>
#include <signal.h>
#include <string>
#include <vector>

namespace posix {

constexpr int kMinimumRows = 24;
// The screen has the PC's 25 rows at least; a 24-row terminal shows a
// window of them that follows the cursor.
constexpr int kScreenRowsAtLeast = 25;

// The program's screen: what readCell gives and what a render shows.
using ScreenModel = cells::CellScreen;

// The first rows of the screen, as many as a terminal of `terminalRows`
// shows (rows x 80), copied into `into`.
void copyTopRows(const ScreenModel& screen, int terminalRows, cells::CellRows& into);

struct TerminalSession {
    ScreenModel screen;
    TerminalState terminal;
    RenderOptions options;
    bool inputIsTerminal = false;
    bool outputIsTerminal = false;
    // No more keyboard bytes can come (the end of input, a hang-up).
    bool inputEnded = false;
    // The terminal has answered once, so it answers: its answer is worth
    // waiting longer for.
    bool answersReports = false;
};

TerminalSession& session();

// terminal_io.cpp
// Raw mode on, signal handlers in place; the size is read.
void setUpTerminal();
// The terminal's size in rows and columns (80 x 25 when output is not one).
void terminalSize(int& rows, int& columns);
// The user's settings back, colours reset, cursor shown. Safe in a signal
// handler and harmless when repeated.
void restoreTerminal();
void enterRawMode();
// Writes every byte, retrying after interruptions; gives up on an error.
void writeOut(const std::string& bytes);
// Sends what changed (after a resize: everything) in one write.
void render();
void renderIfChanged();
// The start screen into the model first (which may wait up to a second for
// tmux's answer), then the signals seen since the last look: a resize is
// applied to the screen, a hang-up ends the input.
void takeSignalsOnceStarted();
// Before a child process: everything rendered, the terminal as the user had
// it (cooked mode, cursor shown, the real cursor where vesk's cursor is).
void suspendTerminal();
// After it: raw mode again, the cursor position asked from the terminal;
// the cells under the child's output are treated as unknown, not repainted.
void resumeTerminal();
// Raw mode as it is now, and on again after a stop when the user's mode
// was saved. Async-signal-safe.
bool rawModeOn();
void resumeRawMode();

// signal_handlers.cpp
// The handlers of every signal vesk catches; those of a resize, a stop and
// a continue only `forATerminal`.
void installSignalHandlers(bool forATerminal);
// The terminal hung up (safe to ask at any time, also while a child runs).
bool terminalHungUp();
// The signals whose handlers only leave a note for takeSignalsOnceStarted,
// and whether one has been left and not yet taken.
void noteSignals(sigset_t& set);
bool signalsNoted();
// A continue (or a resize) noted since the last look, the note taken.
bool takeContinued();
bool takeResized();

// child_process.cpp
// Ends the command that runs, if any, as a hang-up would (the shell's
// group and the terminal's foreground group get SIGHUP, then `signal`),
// and takes the terminal back from it. Async-signal-safe: for the
// fatal-signal handler.
void endRunningCommand(int signal);

// start_screen.cpp
// Inside tmux, a tmux client started before the terminal is set up, so
// that its own start runs beside the program's; it is asked once the
// cursor is known. With `readAhead`, the program's first search is read
// while its answer is awaited (host::readAheadFirstSearch).
void startTmuxQuestion(bool readAhead);
// The cursor and the row above it as the terminal shows them at start.
// tmux's answer may still be on its way: finishStartScreen takes it.
void captureStartScreen();
// The start screen into the model, once: before anything reads, changes or
// shows it. Nothing to do after the first time.
void finishStartScreen();
// The tmux client whose answer was taken, reaped once it has gone (one
// still on its way out when the program ends is left to finish).
void reapStartQuestion();

} // namespace posix
